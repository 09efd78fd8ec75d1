// The layouts of the volumes that cleaning works on, from their boot sectors.
#include "service/volume_cleaning.h"

#include <bit>

namespace vartena::service {
namespace {

using disk::le16;
using disk::le32;
using disk::le64;
using disk::le8;

bool powerOfTwo(std::uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

std::optional<NtfsCleanLayout> ntfsCleanLayout(disk::ByteSpan boot, disk::Lba start) {
  if (boot.size() < disk::kSectorSize || !disk::bytesEqual(boot, 3, "NTFS", 4)) return std::nullopt;
  const std::uint32_t bps = le16(boot, 0x0B);
  if (bps < disk::kSectorSize || bps > 4096 || !powerOfTwo(bps)) return std::nullopt;
  const std::uint8_t spcByte = le8(boot, 0x0D);
  // Clusters of 64 KiB and more are written as a negative power of two.
  const std::uint64_t spc = spcByte <= 0x80 ? spcByte : std::uint64_t{1} << std::min(256 - spcByte, 31);
  if (!powerOfTwo(spc)) return std::nullopt;
  const std::uint64_t clusterBytes = spc * bps;
  if (clusterBytes > (std::uint64_t{1} << 21)) return std::nullopt;  // 2 MiB, the largest NTFS knows
  const std::uint64_t sectors = le64(boot, 0x28);
  if (sectors == 0 || sectors > (~std::uint64_t{0}) / bps) return std::nullopt;
  NtfsCleanLayout layout;
  layout.start = start;
  layout.volumeBytes = sectors * bps;
  layout.clusterBytes = static_cast<std::uint32_t>(clusterBytes);
  const auto perRecord = static_cast<std::int8_t>(le8(boot, 0x40));
  const std::uint64_t recordBytes =
      perRecord > 0 ? std::uint64_t(perRecord) * clusterBytes : (perRecord > -31 ? std::uint64_t{1} << -perRecord : 0);
  if (recordBytes < 1024 || recordBytes > 65536 || !powerOfTwo(recordBytes)) return std::nullopt;
  layout.recordBytes = static_cast<std::uint32_t>(recordBytes);
  layout.mftLcn = le64(boot, 0x30);
  if (layout.mftLcn == 0 || layout.mftLcn >= layout.volumeBytes / clusterBytes) return std::nullopt;
  return layout;
}

std::optional<FatCleanLayout> fatCleanLayout(disk::ByteSpan boot, disk::Lba start) {
  if (boot.size() < disk::kSectorSize || !disk::bytesEqual(boot, 0x52, "FAT3", 4)) return std::nullopt;
  if (le16(boot, 0x0B) != disk::kSectorSize) return std::nullopt;
  FatCleanLayout layout;
  layout.start = start;
  layout.sectorsPerCluster = le8(boot, 0x0D);
  layout.reservedSectors = le16(boot, 0x0E);
  layout.fatCount = le8(boot, 0x10);
  layout.sectorsPerFat = le32(boot, 0x24);
  layout.rootCluster = le32(boot, 0x2C);
  layout.volumeSectors = le16(boot, 0x13) != 0 ? le16(boot, 0x13) : le32(boot, 0x20);
  if (!powerOfTwo(layout.sectorsPerCluster) || layout.reservedSectors == 0 || layout.fatCount == 0 ||
      layout.sectorsPerFat == 0 || layout.rootCluster < 2)
    return std::nullopt;
  const std::uint64_t dataStart = layout.reservedSectors + std::uint64_t{layout.fatCount} * layout.sectorsPerFat;
  if (dataStart + layout.sectorsPerCluster > layout.volumeSectors) return std::nullopt;
  return layout;
}

}  // namespace vartena::service
