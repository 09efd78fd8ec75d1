// GPT partition entries as partition discovery reads them: the 128-byte entries that follow the
// protective MBR in sectors 2 to 7.
#pragma once

#include <cstdint>

#include "disk/disk_types.h"
#include "disk/le_bytes.h"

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

}  // namespace vartena::disk
