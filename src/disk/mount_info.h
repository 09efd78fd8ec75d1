// Linux device nodes and mount points of partitions, looked up under roots given by the caller
// (/sys/block and /proc/self/mountinfo on a live system, a temporary folder in tests).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_types.h"

namespace vartena::disk {

struct DeviceNode {
  std::string name;        // "sdb1", or the disk's own name for a volume that fills the disk
  std::string majorMinor;  // "8:17", as in the sysfs "dev" file and the mountinfo table
};

// The partition of the block device diskName whose sysfs "start" equals startLba; with
// wholeDisk, the disk itself. Nothing when sysfs has no such entry.
std::optional<DeviceNode> findPartitionNode(const std::string& sysBlockDir, const std::string& diskName, Lba startLba,
                                            bool wholeDisk);

// The first mount point of the device majorMinor in a mountinfo table, with its octal escapes
// ("\040" for a space) undone; empty when the device is not mounted.
std::string mountPointOf(const std::string& mountInfoPath, const std::string& majorMinor);

// The mount sources (the field after the file system type: a device node, an image file, or a
// name such as "tmpfs") of every mount of the device majorMinor, escapes undone.
std::vector<std::string> mountSourcesOf(const std::string& mountInfoPath, const std::string& majorMinor);

// The first line of a mountinfo table whose device is one of majorMinors: that device and its
// mount point (escapes undone). Nothing when none of them is mounted.
struct MountedDevice {
  std::string majorMinor;
  std::string mountPoint;
};
std::optional<MountedDevice> firstMountOfAny(const std::string& mountInfoPath, const std::vector<std::string>& majorMinors);

// The first line of a mountinfo table whose mount source is the regular file with this st_dev and
// st_ino: an image file that a FUSE file system (ntfs-3g, for one) has mounted itself, with no
// block device between it and the mount. Nothing when there is none.
std::optional<MountedDevice> firstMountOfFile(const std::string& mountInfoPath, std::uint64_t fileSystem,
                                              std::uint64_t inode);

}  // namespace vartena::disk
