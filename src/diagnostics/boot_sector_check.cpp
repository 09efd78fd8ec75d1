/*
 * Classifies one sector in two stages: checkBootSector tests the end mark and the name text, which
 * together pick one checker, and that checker then tests the layout fields and fills in the
 * result. The kind is set only after the checker's tests have passed, so a rejected sector comes
 * back as BootKind::None.
 */
#include "diagnostics/boot_sector_check.h"

#include <bit>

namespace vartena::diagnostics {
namespace {

using disk::le16;
using disk::le32;
using disk::le64;
using disk::le8;

constexpr std::uint16_t kBytesPerSector = 512;

bool powerOfTwoUpTo128(std::uint8_t v) { return v != 0 && std::has_single_bit(v); }

BootSectorFound checkNtfs(disk::ByteSpan s) {
  BootSectorFound found;
  if (le16(s, 0x0B) != kBytesPerSector) return found;
  const std::uint64_t spc = ntfsSectorsPerCluster(le8(s, 0x0D));
  const std::uint64_t total = le64(s, 0x28);
  const std::uint64_t mftLcn = le64(s, 0x30);
  // A zero spc would divide by zero on the next line. The quotient is compared because mftLcn *
  // spc could wrap on arbitrary bytes.
  if (spc == 0 || total == 0) return found;
  if (mftLcn >= total / spc) return found;  // the MFT's first cluster lies inside the volume
  // Clusters per FILE record: a positive count of clusters or a negative power of two of bytes.
  const auto perRecord = static_cast<std::int8_t>(le8(s, 0x40));
  std::uint64_t recordBytes = 0;
  if (perRecord < 0) {
    // Bounds the shift below: the stored byte 0x80 is -128, and a shift by 128 is undefined. The
    // accepted sizes come from -10 (1024) and -12 (4096).
    if (perRecord < -31) return found;
    recordBytes = std::uint64_t{1} << -perRecord;
  } else {
    recordBytes = static_cast<std::uint64_t>(perRecord) * spc * kBytesPerSector;
  }
  if (recordBytes != 1024 && recordBytes != 4096) return found;
  found.kind = BootKind::Ntfs;
  found.totalSectors = total;
  found.hiddenSectors = le32(s, 0x1C);
  found.sectorsPerCluster = spc;
  return found;
}

// The BIOS parameter block both FAT kinds share.
bool fatCommon(disk::ByteSpan s, BootSectorFound& found) {
  if (le16(s, 0x0B) != kBytesPerSector || !powerOfTwoUpTo128(le8(s, 0x0D))) return false;
  const std::uint16_t reserved = le16(s, 0x0E);
  const std::uint8_t fats = le8(s, 0x10);
  if (reserved == 0 || fats == 0 || fats > 2) return false;
  // Filled in before the last test, so callers drop the half-set result on false.
  found.sectorsPerCluster = le8(s, 0x0D);
  found.reservedSectors = reserved;
  found.fatCount = fats;
  found.hiddenSectors = le32(s, 0x1C);
  const std::uint32_t total32 = le32(s, 0x20);
  found.totalSectors = total32 != 0 ? total32 : le16(s, 0x13);
  return found.totalSectors != 0;
}

BootSectorFound checkFat32(disk::ByteSpan s) {
  BootSectorFound found;
  // FAT-32 has no fixed root directory, so its root entry count at 0x11 is 0; checkFat16 requires
  // the opposite.
  if (!fatCommon(s, found) || le16(s, 0x11) != 0 || le32(s, 0x24) == 0) return {};
  found.kind = BootKind::Fat32;
  found.fatSectors = le32(s, 0x24);
  return found;
}

BootSectorFound checkFat16(disk::ByteSpan s) {
  BootSectorFound found;
  if (!fatCommon(s, found) || le16(s, 0x11) == 0 || le16(s, 0x16) == 0) return {};
  found.kind = BootKind::Fat16;
  found.fatSectors = le16(s, 0x16);
  return found;
}

}  // namespace

std::uint64_t ntfsSectorsPerCluster(std::uint8_t stored) {
  // A stored 8 is returned as 8, while 3 gives 0.
  if (stored >= 1 && stored <= 128) return std::has_single_bit(stored) ? stored : 0;
  // 0xF4 (4096 sectors, 2 MiB clusters) to 0xF8 (256 sectors).
  if (stored >= 0xF4 && stored <= 0xF8) return std::uint64_t{1} << (256 - stored);
  return 0;
}

BootSectorFound checkBootSector(disk::ByteSpan sector, bool withFat) {
  if (sector.size() < 512 || le16(sector, 510) != 0xAA55) return {};
  const disk::ByteSpan s = sector.first(512);
  // A sector named NTFS is not retried as FAT when checkNtfs rejects it.
  if (disk::bytesEqual(s, 3, "NTFS", 4)) return checkNtfs(s);
  if (!withFat) return {};
  if (disk::bytesEqual(s, 0x52, "FA", 2)) return checkFat32(s);
  if (disk::bytesEqual(s, 0x36, "FA", 2)) return checkFat16(s);
  return {};
}

}  // namespace vartena::diagnostics
