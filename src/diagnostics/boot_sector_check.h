// Recognising NTFS, FAT-32 and FAT-16 boot sectors anywhere on a disk by their own fields: the
// 0xAA55 mark, the file-system name, 512 bytes per sector, sectors per cluster a power of two
// and the fields the layout needs (for NTFS the MFT inside the volume and a 1 KiB or 4 KiB FILE
// record). The geometry fields (sectors per track, heads) are not consulted: tools that format
// images write 0 there.
#pragma once

#include <cstdint>

#include "disk/le_bytes.h"

namespace vartena::diagnostics {

enum class BootKind { None, Ntfs, Fat32, Fat16 };

struct BootSectorFound {
  BootKind kind = BootKind::None;
  std::uint64_t totalSectors = 0;   // NTFS 0x28; FAT 0x20, or 0x13 where 0x20 is 0
  std::uint32_t hiddenSectors = 0;  // 0x1C
  std::uint64_t sectorsPerCluster = 0;
  std::uint16_t reservedSectors = 0;  // FAT
  std::uint32_t fatSectors = 0;       // FAT-32 0x24, FAT-16 0x16
  std::uint8_t fatCount = 0;
};

// The sector's first 512 bytes; FAT kinds only when withFat is set.
BootSectorFound checkBootSector(disk::ByteSpan sector, bool withFat);

// NTFS sectors per cluster from byte 0x0D: 1 to 128 as stored, or 2^(256 - v) for the larger
// clusters that store a negative exponent; 0 for a value that is neither.
std::uint64_t ntfsSectorsPerCluster(std::uint8_t stored);

}  // namespace vartena::diagnostics
