/*
 * Decodes table entries from a sector buffer and sorts their type bytes into classes. The primary
 * class is the chain class plus 0x27, so a type added to the chain list is accepted in both
 * places.
 */
#include "disk/mbr.h"

namespace vartena::disk {

MbrEntry mbrEntry(ByteSpan sector, int k) {
  MbrEntry e;
  if (k < 0 || k > 3) return e;
  // Entry 3 starts at 446 + 48 = 494 and ends at 510, right where the boot signature begins.
  const std::size_t base = kMbrEntryOffset + kMbrEntrySize * static_cast<std::size_t>(k);
  e.type = le8(sector, base + 4);
  e.startLba = le32(sector, base + 8);
  e.sectorCount = le32(sector, base + 12);
  return e;
}

bool hasBootSignature(ByteSpan sector) { return inBounds(sector, 510, 2) && le16(sector, 510) == 0xAA55; }

bool isChainPartitionType(std::uint8_t type) {
  switch (type) {
    case 0x01: case 0x04: case 0x06: case 0x0E:  // FAT
    case 0x07:                                   // NTFS
    case 0x0B: case 0x0C:                        // FAT-32
      return true;
    default:
      return false;
  }
}

bool isPrimaryPartitionType(std::uint8_t type) { return isChainPartitionType(type) || type == 0x27; }

bool isExtendedType(std::uint8_t type) { return type == 0x05 || type == 0x0F; }

}  // namespace vartena::disk
