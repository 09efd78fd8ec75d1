// Who else uses a disk: its partitions' device numbers (to look them up in the mount table), the
// holders stacked on it (device-mapper, md, LVM), and the loop devices an image file backs.
// The sysfs root is a parameter so that tests build a fake tree and never look at the machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vartena::disk {

// The "MAJ:MIN" numbers of the whole disk diskName and of each of its partitions
// (sysRoot/block/NAME/dev and sysRoot/block/NAME/PART/dev).
std::vector<std::string> deviceNumbersOfDisk(const std::string& sysRoot, const std::string& diskName);

// The devices stacked on the disk or on one of its partitions: the entries of
// sysRoot/block/NAME/holders and sysRoot/block/NAME/PART/holders ("dm-0", "md127").
std::vector<std::string> holdersOfDisk(const std::string& sysRoot, const std::string& diskName);

// The loop devices (names under sysRoot/block) whose backing file is the file with this st_dev
// and st_ino.
std::vector<std::string> loopDevicesBacking(const std::string& sysRoot, std::uint64_t fileSystem, std::uint64_t inode);

}  // namespace vartena::disk
