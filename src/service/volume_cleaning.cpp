// The layouts of the volumes that cleaning works on, from their boot sectors.
#include "service/volume_cleaning.h"

#include <algorithm>

#include "disk/boot_sector.h"

namespace vartena::service {
namespace {

using disk::le16;
using disk::le32;
using disk::le64;
using disk::le8;

// v & (v - 1) clears the lowest set bit, so only a single-bit value leaves 0. Zero would pass that
// test too and is excluded first.
bool powerOfTwo(std::uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

std::optional<NtfsCleanLayout> ntfsCleanLayout(disk::ByteSpan boot, disk::Lba start) {
  const disk::BootSectorInfo info = disk::decodeBootSector(boot, disk::SignatureCheck::Ignored);
  if (info.kind != disk::BootKind::Ntfs) return std::nullopt;
  const std::uint32_t bps = le16(boot, 0x0B);
  if (bps < disk::kSectorSize || bps > 4096 || !powerOfTwo(bps)) return std::nullopt;
  // For example, 0xF8 means 2 to the power 256 - 248 = 8, or 256 sectors. The shift is capped at
  // 31 to stay defined; so large a cluster then fails the 2 MiB limit.
  const std::uint8_t spcByte = info.sectorsPerCluster;
  // Clusters of 64 KiB and more are written as a negative power of two.
  const std::uint64_t spc = spcByte <= 0x80 ? spcByte : std::uint64_t{1} << std::min(256 - spcByte, 31);
  if (!powerOfTwo(spc)) return std::nullopt;
  const std::uint64_t clusterBytes = spc * bps;
  if (clusterBytes > (std::uint64_t{1} << 21)) return std::nullopt;  // 2 MiB, the largest NTFS knows
  const std::uint64_t sectors = info.totalSectors;
  // Tested by division, because the product sectors * bps could itself overflow.
  if (sectors == 0 || sectors > (~std::uint64_t{0}) / bps) return std::nullopt;
  NtfsCleanLayout layout;
  layout.start = start;
  layout.volumeBytes = sectors * bps;
  layout.clusterBytes = static_cast<std::uint32_t>(clusterBytes);
  // A signed byte: positive counts clusters, negative is a power of two in bytes, so 0xF6 is -10
  // and gives 1024. Zero and values of -31 or below give sizes that the range check refuses.
  const auto perRecord = static_cast<std::int8_t>(le8(boot, 0x40));
  const std::uint64_t recordBytes =
      perRecord > 0 ? std::uint64_t(perRecord) * clusterBytes : (perRecord > -31 ? std::uint64_t{1} << -perRecord : 0);
  if (recordBytes < 1024 || recordBytes > 65536 || !powerOfTwo(recordBytes)) return std::nullopt;
  layout.recordBytes = static_cast<std::uint32_t>(recordBytes);
  layout.mftLcn = info.mftLcn;
  if (layout.mftLcn == 0 || layout.mftLcn >= layout.volumeBytes / clusterBytes) return std::nullopt;
  return layout;
}

std::optional<FatCleanLayout> fatCleanLayout(disk::ByteSpan boot, disk::Lba start) {
  const disk::BootSectorInfo info = disk::decodeBootSector(boot);
  // The layout carries its counts in sectors and has no field for their size, so only 512-byte
  // sectors are accepted.
  if (info.kind != disk::BootKind::Fat32 || le16(boot, 0x0B) != disk::kSectorSize) return std::nullopt;
  FatCleanLayout layout;
  layout.start = start;
  layout.sectorsPerCluster = info.sectorsPerCluster;
  layout.reservedSectors = info.reservedSectors;
  layout.fatCount = le8(boot, 0x10);  // the copies of the FAT before the data area
  layout.sectorsPerFat = info.fatSectors;
  layout.rootCluster = info.rootCluster;
  layout.volumeSectors = info.fatTotal16 != 0 ? info.fatTotal16 : info.fatTotal32;
  // Cluster numbers start at 2 in FAT, so a lower root cluster cannot exist.
  if (!powerOfTwo(layout.sectorsPerCluster) || layout.reservedSectors == 0 || layout.fatCount == 0 ||
      layout.sectorsPerFat == 0 || layout.rootCluster < 2)
    return std::nullopt;
  // The volume must hold at least one whole cluster of data: 32 reserved sectors and two FATs of
  // 1000 put the data at 2032, so with 8 sectors per cluster it needs 2040. The product is widened
  // to 64 bits to keep it from wrapping.
  const std::uint64_t dataStart = layout.reservedSectors + std::uint64_t{layout.fatCount} * layout.sectorsPerFat;
  if (dataStart + layout.sectorsPerCluster > layout.volumeSectors) return std::nullopt;
  return layout;
}

}  // namespace vartena::service
