// MBR and EBR partition entries: the four 16-byte entries at 0x1BE and the type codes that
// partition discovery reads, follows or ignores.
#pragma once

#include <cstdint>

#include "disk/le_bytes.h"

namespace vartena::disk {

constexpr std::size_t kMbrEntryOffset = 0x1BE;
constexpr std::size_t kMbrEntrySize = 16;
constexpr std::uint8_t kGptProtectiveType = 0xEE;

struct MbrEntry {
  std::uint8_t type = 0;
  std::uint32_t startLba = 0;     // relative to the table's base (0 for the MBR)
  std::uint32_t sectorCount = 0;
};

// Entry k (0 to 3) of the table in sector; an entry outside the span reads as all zeros.
MbrEntry mbrEntry(ByteSpan sector, int k);

// True when the word at 510 is 0xAA55.
bool hasBootSignature(ByteSpan sector);

// Types whose first sector is read when they stand in the MBR (FAT, NTFS, FAT-32, hidden recovery).
bool isPrimaryPartitionType(std::uint8_t type);
// Types whose first sector is read when they stand inside an extended chain (no hidden recovery).
bool isChainPartitionType(std::uint8_t type);
// 0x05 and 0x0F: an extended partition, the start of (or the link to the next EBR of) a chain.
bool isExtendedType(std::uint8_t type);

}  // namespace vartena::disk
