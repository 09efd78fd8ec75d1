// ViewedVolume: a logical disk, a disconnected partition or a virtual disk as the viewer counts
// in it: its sectors (start and count, end = start + count), its file system's areas and its
// clusters. The start-address dialogs, the logical and virtual panels and the FILE record's
// calculated addresses all count through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/partition_scan.h"

namespace vartena::viewer {

struct ViewedVolume {
  disk::DiskNumber disk = 0;
  disk::Lba start = 0;
  std::uint64_t sectors = 0;  // the volume's sectors: start <= lba < start + sectors
  disk::FsKind fsKind = disk::FsKind::None;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t reservedSectors = 0;
  std::uint32_t fatSectors = 0;
  std::uint32_t fatCount = 2;   // boot byte 0x10: volumes with one FAT exist
  std::uint32_t rootEntries = 0;
  std::uint32_t rootCluster = 0;
  std::uint64_t mftLcn = 0;
  std::uint64_t mftMirrLcn = 0;
  char letter = 0;  // the drive letter, 0 for none

  bool operator==(const ViewedVolume&) const = default;

  // Last + 1, saturated at the top of the LBA range.
  disk::Lba end() const;
  bool contains(disk::Lba lba) const { return lba >= start && lba < end(); }
  bool isFat() const { return fsKind == disk::FsKind::Fat32 || fsKind == disk::FsKind::Fat16; }

  // Sectors from the volume start. The FAT-16 root directory's size is rounded up to whole sectors.
  std::uint64_t rootDirectorySectors() const;
  std::uint64_t fatSector() const { return reservedSectors; }
  std::optional<std::uint64_t> fatCopySector() const;  // none on a volume with one FAT
  std::uint64_t dataSector() const;                    // cluster 2 of a FAT volume
  std::uint64_t rootSector() const;
  // Sector of a cluster: NTFS clusters count from the volume start, FAT clusters from the data
  // area with cluster numbers below 2 counting as 2. Saturates instead of wrapping.
  std::uint64_t clusterSector(std::uint64_t cluster) const;
  // The $MFT's first LBA (NTFS).
  disk::Lba mftLba() const;

  // Cluster and sector in the cluster of a sector counted from the volume start; nullopt for a FAT
  // sector before the data area or a volume without a cluster size.
  struct ClusterPlace {
    std::uint64_t cluster = 0;
    std::uint32_t sectorInCluster = 0;
  };
  std::optional<ClusterPlace> clusterOf(std::uint64_t sector) const;
};

// The volume of a partition slot (its end as the partition scan states it: the last sector).
ViewedVolume volumeOfSlot(const disk::LogicalDisk& slot, disk::DiskNumber disk);

// The first partition of the disk that holds lba (start <= lba <= its last sector), as the
// logical panel shows it.
std::optional<ViewedVolume> volumeAt(const disk::PartitionTables& tables, disk::DiskNumber disk, disk::Lba lba);

// The logical disk of a drive letter (either case), with the disk that holds it.
std::optional<ViewedVolume> volumeOfLetter(const disk::PartitionTables& tables, char letter);

// The start values of L_SC and R_SC: a label ("BOOT", "MFT", "FAT", ...) and a number in sectors
// (sector scope) or clusters (cluster scope), as the dialogs prefill them.
struct StartValue {
  const char* label;
  std::uint64_t value;
};
std::vector<StartValue> startValues(const ViewedVolume& volume, bool clusterScope);

// The LBA of a typed number: the volume's sector n (at most its last sector), or its cluster n.
// The result always lies inside the volume.
disk::Lba lbaOfNumber(const ViewedVolume& volume, bool clusterScope, std::uint64_t n);

// "  NTFS", "FAT-32", "FAT-16" or "??????".
const char* fileSystemName(disk::FsKind kind);

}  // namespace vartena::viewer
