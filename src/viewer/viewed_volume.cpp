/*
 * Does the arithmetic between a volume's clusters, its sectors and the disk's LBAs. A volume is
 * filled from a partition slot, found either by an address or by a drive letter, and its areas are
 * then computed on demand from the stored boot values. Most results are sectors counted from the
 * volume start; end(), mftLba() and lbaOfNumber() add the start and give disk addresses. Sums and
 * products that damaged values could push past 64 bits stop at the maximum, so a later range check
 * still sees them as too large.
 */
#include "viewer/viewed_volume.h"

#include <limits>

namespace vartena::viewer {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Both helpers test against the limit before they calculate, since an unsigned result that has
// wrapped looks like a valid small number. The test for b != 0 guards the division.
std::uint64_t addSat(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }
std::uint64_t mulSat(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kMax / b ? kMax : a * b; }

}  // namespace

disk::Lba ViewedVolume::end() const { return addSat(start, sectors); }

// Only FAT-16 has a root directory area of its own; entries take 32 bytes. With 512-byte sectors,
// 512 entries fill 32 sectors and 513 entries need 33.
std::uint64_t ViewedVolume::rootDirectorySectors() const {
  if (fsKind != disk::FsKind::Fat16) return 0;
  return (std::uint64_t{rootEntries} * 32 + disk::kSectorSize - 1) / disk::kSectorSize;
}

std::optional<std::uint64_t> ViewedVolume::fatCopySector() const {
  if (fatCount < 2) return std::nullopt;
  return std::uint64_t{reservedSectors} + fatSectors;
}

// The reserved sectors, the FATs and the root directory follow one another: 1 reserved sector, 2
// FATs of 200 sectors and a root directory of 32 put the data at sector 433.
std::uint64_t ViewedVolume::dataSector() const {
  return std::uint64_t{reservedSectors} + std::uint64_t{fatCount} * fatSectors + rootDirectorySectors();
}

// On FAT-32 the root directory is an ordinary cluster chain, so its place comes from a cluster
// number; otherwise it follows the last FAT.
std::uint64_t ViewedVolume::rootSector() const {
  if (fsKind == disk::FsKind::Fat32) return clusterSector(rootCluster);
  return std::uint64_t{reservedSectors} + std::uint64_t{fatCount} * fatSectors;
}

std::uint64_t ViewedVolume::clusterSector(std::uint64_t cluster) const {
  if (fsKind == disk::FsKind::Ntfs) return mulSat(cluster, sectorsPerCluster);
  // Raising 0 and 1 to 2 keeps n - 2 from wrapping. With the data at sector 433 and 8 sectors per
  // cluster, cluster 5 starts at 433 + 3 * 8 = 457.
  const std::uint64_t n = cluster < 2 ? 2 : cluster;
  return addSat(dataSector(), mulSat(n - 2, sectorsPerCluster));
}

disk::Lba ViewedVolume::mftLba() const { return addSat(start, mulSat(mftLcn, sectorsPerCluster)); }

// The reverse of clusterSector(). With the data at sector 433 and 8 sectors per cluster, sector
// 460 lies 27 sectors into the data, which is cluster 27 / 8 + 2 = 5, sector 3.
std::optional<ViewedVolume::ClusterPlace> ViewedVolume::clusterOf(std::uint64_t sector) const {
  if (sectorsPerCluster == 0) return std::nullopt;
  if (fsKind == disk::FsKind::Ntfs)
    return ClusterPlace{sector / sectorsPerCluster, static_cast<std::uint32_t>(sector % sectorsPerCluster)};
  if (!isFat()) return std::nullopt;
  const std::uint64_t data = dataSector();
  if (sector < data) return std::nullopt;
  const std::uint64_t rel = sector - data;
  return ClusterPlace{rel / sectorsPerCluster + 2, static_cast<std::uint32_t>(rel % sectorsPerCluster)};
}

ViewedVolume volumeOfSlot(const disk::LogicalDisk& slot, disk::DiskNumber disk) {
  ViewedVolume v;
  v.disk = disk;
  v.start = slot.wholeDisk ? 0 : slot.startLba;
  // The slot's end is its last sector, hence the 1 added: 2048 to 4095 is 2048 sectors. An end
  // before the start gives an empty volume instead of a wrapped count.
  v.sectors = slot.endLba >= v.start ? slot.endLba - v.start + 1 : 0;
  v.fsKind = slot.fsKind;
  v.sectorsPerCluster = slot.sectorsPerCluster;
  v.reservedSectors = slot.reservedSectors;
  v.fatSectors = slot.fatSectors;
  // A count of 0 is a damaged boot sector: the areas are placed as for the usual two FATs.
  const std::uint8_t fats = disk::le8(slot.bootSector, 0x10);
  v.fatCount = fats == 0 ? 2 : fats;
  v.rootEntries = slot.rootEntries;
  v.rootCluster = slot.rootCluster;
  v.mftLcn = slot.mftLcn;
  v.mftMirrLcn = slot.mftMirrLcn;
  v.letter = slot.driveLetter;
  return v;
}

std::optional<ViewedVolume> volumeAt(const disk::PartitionTables& tables, disk::DiskNumber disk, disk::Lba lba) {
  // The number is checked before it is used as an index. Where slots overlap, the one earlier in
  // the table wins.
  if (!disk::validDiskNumber(disk)) return std::nullopt;
  const disk::DiskPartitions& d = tables.disks[static_cast<std::size_t>(disk)];
  for (int s = 0; s < d.slotCount && s < disk::kSlotsPerDisk; ++s) {
    const ViewedVolume v = volumeOfSlot(d.slots[static_cast<std::size_t>(s)], disk);
    if (v.sectors != 0 && v.contains(lba)) return v;
  }
  return std::nullopt;
}

std::optional<ViewedVolume> volumeOfLetter(const disk::PartitionTables& tables, char letter) {
  const disk::MountedVolume* mounted = tables.volumeOf(letter);
  if (mounted == nullptr) return std::nullopt;
  const disk::LogicalDisk* slot = tables.logicalDiskOf(mounted->diskNumber, mounted->slot);
  if (slot == nullptr) return std::nullopt;
  return volumeOfSlot(*slot, mounted->diskNumber);
}

// Each value is in the unit that lbaOfNumber() expects for the same scope, so a label's number
// leads back to its area. An $MFT at cluster 786432 with 8 sectors per cluster is 6291456 in
// sector scope.
std::vector<StartValue> startValues(const ViewedVolume& v, bool clusterScope) {
  std::vector<StartValue> values;
  switch (v.fsKind) {
    case disk::FsKind::Ntfs:
      values.push_back({"BOOT", 0});
      values.push_back({"MFT", clusterScope ? v.mftLcn : mulSat(v.mftLcn, v.sectorsPerCluster)});
      values.push_back({"MFTMirr", clusterScope ? v.mftMirrLcn : mulSat(v.mftMirrLcn, v.sectorsPerCluster)});
      // The backup boot sector is the volume's last sector.
      if (!clusterScope && v.sectors != 0) values.push_back({"BOOT_Copy", v.sectors - 1});
      break;
    case disk::FsKind::Fat32:
    case disk::FsKind::Fat16:
      if (clusterScope) {
        // FAT-16 gets no ROOT here: its root directory lies before cluster 2 and has no cluster
        // number.
        if (v.fsKind == disk::FsKind::Fat32) values.push_back({"ROOT", v.rootCluster});
        values.push_back({"DATA", 2});
        break;
      }
      values.push_back({"FAT", v.fatSector()});
      if (auto copy = v.fatCopySector()) values.push_back({"FAT_Copy", *copy});
      values.push_back({"ROOT", v.rootSector()});
      values.push_back({"DATA", v.dataSector()});
      break;
    default:
      break;
  }
  return values;
}

disk::Lba lbaOfNumber(const ViewedVolume& v, bool clusterScope, std::uint64_t n) {
  // An empty volume returns early, because sectors - 1 would wrap.
  if (v.sectors == 0) return v.start;
  const std::uint64_t last = v.sectors - 1;
  const std::uint64_t sector = clusterScope ? v.clusterSector(n) : n;
  // The sector is limited before the start is added, which also catches a saturated cluster
  // product. In a volume of 1000 sectors from 2048, sector 5000 becomes 2048 + 999 = 3047.
  return v.start + (sector > last ? last : sector);
}

// The names are all six characters wide, so they line up in a column of fixed-width text.
const char* fileSystemName(disk::FsKind kind) {
  switch (kind) {
    case disk::FsKind::Ntfs: return "  NTFS";
    case disk::FsKind::Fat32: return "FAT-32";
    case disk::FsKind::Fat16: return "FAT-16";
    default: return "??????";
  }
}

}  // namespace vartena::viewer
