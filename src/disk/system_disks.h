// The disk of the running system and the disk of the program folder: the physical disks that
// hold "/" and the program folder, found from stat() device numbers through /sys/dev/block.
// Every rule that refuses "the disk of the running system" uses them. The sysfs root is a
// parameter so that tests build a fake tree and never look at the machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/disk_types.h"

namespace vartena::disk {

// The whole-disk block device names ("sda", "nvme0n1") under the device MAJ:MIN: a partition
// gives its parent disk; a device-mapper or md device gives the disks under its slaves. Empty
// when sysfs has no such device.
std::vector<std::string> wholeDisksOf(unsigned major, unsigned minor, const std::string& sysRoot = "/sys");

// Where the data of one block device lies, as sysfs tells it (sysRoot/dev/block/MAJ:MIN).
struct DeviceNumber {
  unsigned major = 0;
  unsigned minor = 0;
  bool operator==(const DeviceNumber&) const = default;
};
struct BlockLayout {
  bool known = false;           // sysfs has the device
  std::string name;             // its kernel name ("sdb1", "loop0", "dm-2")
  bool partition = false;       // a partition of `parent`, from startSector for sectors (0: unknown)
  DeviceNumber parent;
  std::uint64_t startSector = 0;
  std::uint64_t sectors = 0;
  std::vector<DeviceNumber> slaves;  // the devices under a dm or md device
  bool loop = false;                 // a loop device over loopBackingFile, from loopOffset bytes on
  std::string loopBackingFile;       // as sysfs names it (the path it was set up with)
  std::uint64_t loopOffset = 0;
  std::uint64_t loopSizeLimit = 0;   // bytes; 0: to the end of the file
};
BlockLayout blockLayoutOf(DeviceNumber device, const std::string& sysRoot = "/sys");

// The whole disks that hold the file system of path (stat() st_dev).
std::vector<std::string> wholeDisksHolding(const std::string& path, const std::string& sysRoot = "/sys");

// The removable flag of a block device (sysRoot/dev/block/MAJ:MIN/removable); nullopt when absent.
std::optional<bool> removableFlag(unsigned major, unsigned minor, const std::string& sysRoot = "/sys");

struct SystemDisks {
  std::array<bool, kMaxDisks> system{};   // holds "/"
  std::array<bool, kMaxDisks> program{};  // holds the program folder
  bool isSystemDisk(DiskNumber n) const { return validDiskNumber(n) && system[static_cast<std::size_t>(n)]; }
  bool isProgramDisk(DiskNumber n) const { return validDiskNumber(n) && program[static_cast<std::size_t>(n)]; }
};

// Marks each disk number whose device (by its resolved /dev path) is one of diskNames.
std::array<bool, kMaxDisks> diskNumbersOf(const std::vector<std::string>& diskNames, const DiskMap& map);

// The disks of the map that hold "/" (rootPath) and the program folder.
SystemDisks findSystemDisks(const DiskMap& map, const std::string& programFolder, const std::string& sysRoot = "/sys",
                            const std::string& rootPath = "/");

}  // namespace vartena::disk
