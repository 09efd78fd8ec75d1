#include "vdisk/virtual_disk_params.h"

namespace vartena::vdisk {

void chooseDisk(VirtualDiskParams& params, disk::DiskNumber n, const disk::DiskRecord& record) {
  params.disk = n;
  params.geometry = record.geometry;
  params.serial = record.serial;
  clearComputed(params);
}

disk::Lba clampToDisk(disk::Lba input, std::uint64_t sectors) {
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
  params.volumeSectors = 0;
  params.fat32 = {};
  params.fat16 = {};
  params.placed = false;
  params.consistent = false;
  params.mftRecordCount = 0;
  params.fragments.clear();
  params.recordsLeftOut = 0;
}

}  // namespace vartena::vdisk
