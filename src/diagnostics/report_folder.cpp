#include "diagnostics/report_folder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "disk/real_path.h"
#include "disk/system_disks.h"

namespace vartena::diagnostics {
namespace {


// The file a loop device reads, as sysfs names it; empty for other devices.
std::string loopBackingFile(const std::string& sysRoot, const std::string& diskName) {
  std::ifstream in(sysRoot + "/block/" + diskName + "/loop/backing_file");
  std::string line;
  std::getline(in, line);
  return line;
}

// The whole disks behind the scanned disk's path: itself, or for a block device given as a
// partition or a mapped device, the disks below it.
std::vector<std::string> scannedWholeDisks(const std::string& devicePath, const std::string& sysRoot) {
  struct stat st {};
  if (::stat(devicePath.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return {};
  std::vector<std::string> disks = disk::wholeDisksOf(major(st.st_rdev), minor(st.st_rdev), sysRoot);
  disks.push_back(disk::lastSegment(disk::resolvedPath(devicePath)));
  return disks;
}

bool under(const std::string& folder, const std::string& mountPoint) {
  if (mountPoint.empty()) return false;
  if (mountPoint == "/") return true;
  return folder == mountPoint || folder.rfind(mountPoint + "/", 0) == 0;
}

// The device name of the file system holding path ("sdb1"), from sysfs.
std::string deviceNameOf(const struct stat& st, const std::string& sysRoot) {
  return disk::lastSegment(disk::resolvedPath(sysRoot + "/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                           std::to_string(minor(st.st_dev))));
}

}  // namespace

FolderVerdict checkAnalysisFolder(const std::string& folder, const disk::DiskProvider& provider, disk::DiskNumber n,
                                  const disk::MountedVolume* volume, const std::string& sysRoot) {
  if (folder.empty() || folder.front() != '/') return FolderVerdict::NotAbsolute;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FolderVerdict::NotAFolder;
  const std::string real = disk::resolvedPath(folder);

  if (volume != nullptr) {
    const std::string node = disk::lastSegment(volume->deviceNode);
    if ((!node.empty() && node == deviceNameOf(st, sysRoot)) || under(real, volume->mountPoint))
      return FolderVerdict::OnScannedVolume;
  }

  const std::string devicePath = provider.pathOf(n);
  if (devicePath.empty()) return FolderVerdict::Ok;
  const std::string scanned = disk::resolvedPath(devicePath);
  const std::vector<std::string> scannedDisks = scannedWholeDisks(devicePath, sysRoot);
  for (const std::string& holder : disk::wholeDisksHolding(folder, sysRoot)) {
    if (!scanned.empty() && scanned == "/dev/" + holder) return FolderVerdict::OnScannedDisk;
    if (std::find(scannedDisks.begin(), scannedDisks.end(), holder) != scannedDisks.end())
      return FolderVerdict::OnScannedDisk;
    // A folder on a file system inside the image being scanned, mounted through a loop device.
    const std::string backing = loopBackingFile(sysRoot, holder);
    if (!backing.empty() && !scanned.empty() && disk::resolvedPath(backing) == scanned) return FolderVerdict::OnScannedDisk;
  }
  return FolderVerdict::Ok;
}

}  // namespace vartena::diagnostics
