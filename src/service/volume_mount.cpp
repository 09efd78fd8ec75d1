/*
 * Goes from an open device and a start sector to a mount point by finding the device node that
 * holds the volume and looking up its major:minor in the mount table. A block device leads through
 * its whole disks to a partition node. An image file is tried first as a file mounted directly,
 * then through each loop device backed by it. Nothing is cached, so each call reads the current
 * state.
 */
#include "service/volume_mount.h"

#include <charconv>
#include <fstream>

#include "disk/device_holders.h"
#include "disk/mount_info.h"

namespace vartena::service {
namespace {

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The whole text must be decimal digits: "12a", an empty line or a value too large for 64 bits
// gives nothing.
std::optional<std::uint64_t> number(const std::string& text) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<VolumeMount> mountOfNode(const MachineView& machine, const std::optional<disk::DeviceNode>& node) {
  if (!node) return std::nullopt;
  const std::string point = disk::mountPointOf(machine.mountInfo, node->majorMinor);
  if (point.empty()) return std::nullopt;
  return VolumeMount{point, node->majorMinor};
}

}  // namespace

std::optional<VolumeMount> findVolumeMount(const disk::SectorDevice& device, disk::Lba start, bool wholeDisk,
                                           const MachineView& machine) {
  const std::optional<disk::DeviceIdentity> id = device.identity();
  if (!id) return std::nullopt;
  const std::string sysBlock = machine.sysRoot + "/block";
  if (id->kind == disk::DeviceIdentity::Kind::Block) {
    for (const std::string& name : wholeDisksOfDevice(*id, machine))
      if (auto mount = mountOfNode(machine, disk::findPartitionNode(sysBlock, name, start, wholeDisk))) return mount;
    return std::nullopt;
  }
  // A mount of the file itself carries no offset, so it can only stand for a volume at sector 0.
  if (start == 0) {
    if (auto mounted = disk::firstMountOfFile(machine.mountInfo, id->fileSystem, id->inode))
      return VolumeMount{mounted->mountPoint, mounted->majorMinor};
  }
  for (const std::string& loop : disk::loopDevicesBacking(machine.sysRoot, id->fileSystem, id->inode)) {
    const std::uint64_t offset = number(firstLine(sysBlock + "/" + loop + "/loop/offset")).value_or(0);
    if (offset % disk::kSectorSize != 0 || offset / disk::kSectorSize > start) continue;
    // With offset 1048576 the loop device begins at sector 2048: a volume at 2048 is the loop
    // device itself (inLoop 0), one at 4096 is its partition at 2048.
    const disk::Lba inLoop = start - offset / disk::kSectorSize;
    if (inLoop == 0) {
      if (auto mount = mountOfNode(machine, disk::findPartitionNode(sysBlock, loop, 0, true))) return mount;
    } else if (auto mount = mountOfNode(machine, disk::findPartitionNode(sysBlock, loop, inLoop, false))) {
      return mount;
    }
  }
  return std::nullopt;
}

}  // namespace vartena::service
