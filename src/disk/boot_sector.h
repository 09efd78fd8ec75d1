// NTFS and FAT boot sectors: recognition and the few fields the system uses.
#pragma once

#include <cstdint>

#include "disk/le_bytes.h"

namespace vartena::disk {

enum class BootKind { None, Ntfs, Fat32, Fat16 };

// Whether the 0xAA55 end-of-sector mark is required. MBR slots require it; GPT partitions are
// recognised by "NTFS" at byte 3 alone.
enum class SignatureCheck { Required, Ignored };

struct BootSectorInfo {
  BootKind kind = BootKind::None;
  std::uint8_t sectorsPerCluster = 0;   // 0x0D
  // NTFS 0x28; FAT 0x20 (or 0x13 when that is 0), as stored: a partition slot's size is one less.
  std::uint64_t totalSectors = 0;
  std::uint64_t mftLcn = 0;             // NTFS 0x30
  std::uint64_t mftMirrLcn = 0;         // NTFS 0x38
  std::uint16_t reservedSectors = 0;    // FAT 0x0E
  std::uint32_t fatSectors = 0;         // FAT-32 0x24, FAT-16 0x16
  std::uint32_t rootCluster = 0;        // FAT-32 0x2C, FAT-16 2
  std::uint16_t rootEntries = 0;        // FAT-16 0x11
  std::uint16_t fatTotal16 = 0;         // FAT 0x13, as stored
  std::uint32_t fatTotal32 = 0;         // FAT 0x20, as stored
};

// Recognises "NTFS" at 3, else "FAT3" at 0x52, else "FAT1" at 0x36. A span shorter than
// 512 bytes, or (with SignatureCheck::Required) without 0xAA55 at 510, is kind None; only the
// fields of the recognised kind are set, every other field stays 0.
BootSectorInfo decodeBootSector(ByteSpan sector, SignatureCheck check = SignatureCheck::Required);

}  // namespace vartena::disk
