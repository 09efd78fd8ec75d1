// The output guard: the folder an extraction writes into must exist, be a folder and not lie on
// the logical disk being recovered (its file system must not be mounted from the volume's
// device, nor from the source image itself: a FUSE mount of the image, or a loop device over it
// at the volume's offset).
#pragma once

#include <string>

#include "disk/disk_types.h"
#include "disk/result.h"

namespace vartena::recovery {

// Where an extraction reads from, as far as the guard needs it.
struct ExtractionVolume {
  disk::DiskNumber disk = 0;
  bool virtualDisk = false;  // a virtual disk has no mounted volume to guard against
  std::string volumeDevice;  // Linux device node of the scanned volume, where one exists
  std::string diskPath;      // the source disk's image file or device, where known
  disk::Lba volumeStartLba = 0;  // the scanned volume's first sector on that disk
};

// AccessDenied when the folder lies on the volume; the errno's status when it cannot be used.
disk::Outcome checkOutputFolder(const std::string& folder, const ExtractionVolume& volume);
// The same over a given mount table and sysfs block folder (tests).
disk::Outcome checkOutputFolder(const std::string& folder, const ExtractionVolume& volume,
                                const std::string& mountInfoPath, const std::string& sysBlockDir);

}  // namespace vartena::recovery
