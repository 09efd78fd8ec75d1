/*
 * Keeps one parameter set in step with the chosen disk and turns it into a volume description.
 * Choosing a disk stores its geometry and serial and drops what was computed for the previous one.
 * volumeOf only reads the set, so it can be called at any stage, even with no disk or file system
 * known.
 */
#include "vdisk/virtual_disk_params.h"

#include <algorithm>

namespace vartena::vdisk {

void chooseDisk(VirtualDiskParams& params, disk::DiskNumber n, const disk::DiskRecord& record) {
  params.disk = n;
  params.geometry = record.geometry;
  params.serial = record.serial;
  clearComputed(params);
  // clearComputed leaves the chains alone, but they describe one disk, so a change of disk must
  // empty them here.
  params.chains = {};
}

disk::Lba clampToDisk(disk::Lba input, std::uint64_t sectors) {
  // Without this test, sectors - 1 would wrap to the largest 64-bit value.
  if (sectors == 0) return 0;
  return input >= sectors ? sectors - 1 : input;
}

void clearComputed(VirtualDiskParams& params) {
  params.mode = ParamsSource::None;
  params.volumeStart = 0;
  params.mftStart = 0;
  params.fsType = FsType::None;
  params.sectorsPerCluster = 0;
  params.mftCluster = 0;
  params.mftMirrCluster = 0;
  params.volumeSectors = 0;
  params.fat32 = {};
  params.fat16 = {};
  params.placed = false;
  params.consistent = false;
  params.mftRecordCount = 0;
  params.fragments.clear();
  params.recordsLeftOut = 0;
}

disk::VolumeGeometry volumeOf(const VirtualDiskParams& params) {
  disk::VolumeGeometry v;
  v.disk = params.disk.value_or(0);
  v.startLba = params.volumeStart;
  const std::uint64_t diskSectors = params.geometry.totalSectors;
  // A start at or past the disk's end gives 0 instead of wrapping. On a disk of 1000 sectors with
  // start 900, 100 remain, so a volumeSectors of 500 is cut to 100.
  const std::uint64_t toDiskEnd = diskSectors > params.volumeStart ? diskSectors - params.volumeStart : 0;
  v.sectorCount = params.volumeSectors != 0 ? std::min(params.volumeSectors, toDiskEnd) : toDiskEnd;
  v.sectorsPerCluster = params.sectorsPerCluster;
  v.serial = params.serial;
  switch (params.fsType) {
    case FsType::Ntfs:
      v.fsKind = disk::FsKind::Ntfs;
      v.mftLcn = params.mftCluster;
      v.mftMirrLcn = params.mftMirrCluster;
      break;
    case FsType::Fat32:
      v.fsKind = disk::FsKind::Fat32;
      v.reservedSectors = params.fat32.reservedSectors;
      v.fatSectors = params.fat32.fatSectors;
      v.rootCluster = params.fat32.rootClusterOrEntries;
      // FatValues has no field for the number of FATs, so it is fixed here.
      v.fatCount = 2;
      break;
    case FsType::Fat16:
      v.fsKind = disk::FsKind::Fat16;
      v.reservedSectors = params.fat16.reservedSectors;
      v.fatSectors = params.fat16.fatSectors;
      v.fatCount = 2;
      break;
    case FsType::None: break;
  }
  return v;
}

}  // namespace vartena::vdisk
