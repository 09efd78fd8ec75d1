// Where a volume of a disk is mounted on this machine, looked up under the machine's roots (the
// real /sys and mount table, or a test's fake ones): a partition of a block-device disk through
// sysfs and the mount table; for an image file, a FUSE file system that mounted the file itself (a
// volume that fills the image), or a loop device over the file at the volume's offset, or one of
// the loop device's partitions.
#pragma once

#include <optional>
#include <string>

#include "disk/sector_device.h"
#include "service/write_guard.h"

namespace vartena::service {

struct VolumeMount {
  std::string mountPoint;
  std::string majorMinor;  // the device the mount table names
};

// device: the disk opened (for reading); start: the volume's first sector; wholeDisk: the volume
// is the disk (its boot sector at LBA 0).
std::optional<VolumeMount> findVolumeMount(const disk::SectorDevice& device, disk::Lba start, bool wholeDisk,
                                           const MachineView& machine);

}  // namespace vartena::service
