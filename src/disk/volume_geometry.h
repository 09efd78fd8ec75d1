// VolumeGeometry: a logical volume as every operation is handed it, described once: where it
// lies on its disk, which file system it holds and the boot-sector values its readers need.
// The extent is half-open: the volume's sectors are [startLba, startLba + sectorCount).
#pragma once

#include <cstdint>
#include <string>

#include "disk/disk_types.h"
#include "disk/partition_scan.h"

namespace vartena::disk {

struct VolumeGeometry {
  DiskNumber disk = 0;
  Lba startLba = 0;               // 0 for a whole-disk volume
  std::uint64_t sectorCount = 0;  // 0 when unknown
  FsKind fsKind = FsKind::None;
  std::uint32_t sectorsPerCluster = 0;
  std::uint64_t mftLcn = 0;           // NTFS: the first cluster of the MFT
  std::uint64_t mftMirrLcn = 0;       // NTFS: the first cluster of the MFT's mirror
  std::uint32_t reservedSectors = 0;  // FAT: sectors before the first FAT
  std::uint32_t fatSectors = 0;       // FAT: sectors of one FAT
  std::uint32_t fatCount = 0;         // FAT: how many FATs follow the reserved sectors
  std::uint32_t rootCluster = 0;      // FAT-32: the root directory's first cluster
  std::string serial;                 // the disk's 20-character serial (kept in the result header)

  // The first sector after the volume.
  Lba endLba() const { return startLba + sectorCount; }
  bool contains(Lba lba) const { return lba >= startLba && lba - startLba < sectorCount; }
};

// The geometry of a volume of the partition scan, whose endLba is the volume's last sector.
VolumeGeometry volumeGeometryOf(const MountedVolume& volume);

// The volume of the tables on disk that starts at start, or nullptr when there is none.
const MountedVolume* mountedVolumeAt(const PartitionTables& tables, DiskNumber disk, Lba start);

}  // namespace vartena::disk
