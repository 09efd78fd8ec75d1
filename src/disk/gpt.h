// GPT partition entries as partition discovery reads them: the 128-byte entries that follow the
// protective MBR in sectors 2 to 7, and the names of the partition types the system knows.
#pragma once

#include <cstdint>
#include <string>

#include "disk/disk_types.h"
#include "disk/le_bytes.h"
#include "texts/language.h"

namespace vartena::disk {

constexpr std::size_t kGptEntrySize = 128;
constexpr std::size_t kGptEntriesOffset = 2 * kSectorSize;  // within the first 4096 bytes
constexpr int kGptMaxEntries = 24;                           // the entries lying in sectors 2 to 7

struct GptEntry {
  std::uint32_t typeFirst32 = 0;  // first four bytes of the type GUID, little-endian
  Lba firstLba = 0;               // 0x20
  Lba lastLba = 0;                // 0x28
  bool nameBeginsBa = false;      // UTF-16 name at 0x38 begins with "Ba"
};

// Entry index (0 to 23) of the table read from the first eight sectors of a disk; an entry
// that does not lie wholly inside firstSectors reads as all zeros.
GptEntry gptEntry(ByteSpan firstSectors, int index);

// The 30-character cp1251 name of a partition type chosen by its first 32 bits, or an empty
// text when the type is not one the system names.
std::string gptTypeName(std::uint32_t typeFirst32, texts::UiLanguage lang);

}  // namespace vartena::disk
