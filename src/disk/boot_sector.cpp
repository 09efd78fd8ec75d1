/*
 * Recognises a boot sector by its file system text and copies the little-endian fields of that
 * kind into a BootSectorInfo, which stays at its defaults when nothing matches.
 */
#include "disk/boot_sector.h"

namespace vartena::disk {

namespace {

constexpr std::size_t kSectorBytes = 512;

}  // namespace

BootSectorInfo decodeBootSector(ByteSpan sector, SignatureCheck check) {
  BootSectorInfo info;
  if (sector.size() < kSectorBytes) return info;
  // The length check above makes every fixed offset below valid, even when a longer span is
  // passed.
  const ByteSpan s = sector.first(kSectorBytes);
  if (check == SignatureCheck::Required && le16(s, 510) != 0xAA55) return info;

  if (bytesEqual(s, 3, "NTFS", 4)) {
    info.kind = BootKind::Ntfs;
    info.sectorsPerCluster = le8(s, 0x0D);
    info.totalSectors = le64(s, 0x28);
    info.mftLcn = le64(s, 0x30);
    info.mftMirrLcn = le64(s, 0x38);
    return info;
  }

  // Both FAT kinds share the BIOS parameter block up to 0x24.
  const auto fatCommon = [&](BootKind kind) {
    info.kind = kind;
    info.sectorsPerCluster = le8(s, 0x0D);
    info.reservedSectors = le16(s, 0x0E);
    info.fatTotal16 = le16(s, 0x13);
    info.fatTotal32 = le32(s, 0x20);
    // The 32-bit count wins when it is set. With 0 at 0x20 and 40000 at 0x13, the total is 40000.
    info.totalSectors = info.fatTotal32 != 0 ? info.fatTotal32 : info.fatTotal16;
  };
  if (bytesEqual(s, 0x52, "FAT3", 4)) {
    fatCommon(BootKind::Fat32);
    info.fatSectors = le32(s, 0x24);
    info.rootCluster = le32(s, 0x2C);
    return info;
  }
  if (bytesEqual(s, 0x36, "FAT1", 4)) {
    fatCommon(BootKind::Fat16);
    info.fatSectors = le16(s, 0x16);
    info.rootCluster = 2;
    info.rootEntries = le16(s, 0x11);
    return info;
  }
  return info;
}

}  // namespace vartena::disk
