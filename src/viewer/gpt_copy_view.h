// The GPT copy interpretation ('G'): the backup partition entry array that VP_GPT found at the
// end of a disk, its LBA in the title, one line per entry up to the last one in use: number,
// purpose by type GUID, first and last LBA and the entry's own name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "texts/language.h"
#include "viewer/sector_view.h"
#include "viewer/text_block.h"

namespace vartena::viewer {

// The backup GPT: where its entry array lies, as the backup header in the disk's last sector
// says (entry LBA at 0x48, count at 0x50, size at 0x54). A header without "EFI PART", or with an
// entry size below 128 or not a multiple of 8, an array above 1 MiB or outside the disk, gives
// the customary place: 128 entries of 128 bytes in the 32 sectors before the last one.
// nullopt when the disk is too small to hold them (fewer than 34 sectors).
struct GptCopyPlace {
  disk::Lba arrayLba = 0;
  std::uint32_t entryCount = 0;
  std::uint32_t entrySize = 0;
  std::uint32_t sectors() const;
};
inline constexpr std::uint64_t kGptCopyMaxBytes = 1 << 20;
std::optional<GptCopyPlace> gptCopyPlace(disk::ByteSpan lastSector, std::uint64_t diskSectors);

// Head: title and heading; body: one line per entry up to the last used one.
TextBlock gptCopyView(const GptCopy& copy, texts::UiLanguage lang);

}  // namespace vartena::viewer
