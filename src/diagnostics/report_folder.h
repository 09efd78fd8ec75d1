// Where the reports may go: an absolute path of an existing folder that does not lie on the disk
// being scanned. "On the disk" is decided by the whole disks that hold the folder's file system
// (through partitions, device-mapper and md stacks, and loop devices whose backing file is the
// image being scanned), so writing a report can never change the sectors under analysis.
#pragma once

#include <string>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"

namespace vartena::diagnostics {

enum class FolderVerdict {
  Ok,
  NotAbsolute,
  NotAFolder,      // missing, or not a directory
  OnScannedDisk,   // on the physical disk being scanned
  OnScannedVolume, // on the very logical drive being scanned
};

// volume: the logical drive chosen, or null for a physical disk. sysRoot: /sys on a live system.
FolderVerdict checkAnalysisFolder(const std::string& folder, const disk::DiskProvider& provider, disk::DiskNumber disk,
                                  const disk::MountedVolume* volume, const std::string& sysRoot = "/sys");

}  // namespace vartena::diagnostics
