// The source guard: a folder that receives recovered files (or a photo result) must exist, be a
// folder, and not lie on the part of the source disk being read, since writing there could
// overwrite the very sectors the data is still in. Everything is compared by device and inode
// numbers, never by paths: the folder's file system is followed down through sysfs (partition ->
// its disk and place, dm/md -> the devices under it, loop -> its backing file, itself followed
// down) and through the mount table for file systems without a block device of their own (a FUSE
// mount of an image file); the source is its block device or its image file, by st_rdev or by
// st_dev + st_ino. A hard link to the image, or any other path to it, is the same image.
#pragma once

#include <string>

#include "disk/disk_types.h"
#include "disk/result.h"
#include "disk/volume_geometry.h"

namespace vartena::recovery {

// The part of a disk being read: its image file or device node, and the sectors read from it.
struct SourceArea {
  std::string diskPath;       // empty, or a path that names nothing here (a test disk): nothing is refused
  disk::Lba startLba = 0;
  std::uint64_t sectorCount = 0;  // 0: to the end of the disk
};

// The whole disk (a photo search), or one volume of it (a tree extraction).
SourceArea wholeDiskArea(std::string diskPath);
SourceArea volumeArea(std::string diskPath, const disk::VolumeGeometry& volume);

// Where the guard looks: the live system, or a fake tree in tests.
struct GuardRoots {
  std::string sysRoot = "/sys";
  std::string mountInfoPath = "/proc/self/mountinfo";
  std::string devRoot = "/dev";  // loop device nodes, asked for their backing file's numbers
};

// AccessDenied when the folder lies on the source area; NotFound and the other errno statuses
// when it cannot be used, NotADisk when it is no folder.
[[nodiscard]] disk::Outcome checkOutputFolder(const std::string& folder, const SourceArea& source,
                                              const GuardRoots& roots = {});

// Where an extraction reads from.
struct ExtractionVolume {
  disk::DiskNumber disk = 0;
  SourceArea source;
};

}  // namespace vartena::recovery
