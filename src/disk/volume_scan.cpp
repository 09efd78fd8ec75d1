/*
 * Gives drive letters to recognised slots and copies each such slot, with facts about its disk,
 * into the volume entry of that letter. In scanVolumes one running index selects both the letter
 * and the entry; fillVolume then copies the fields and looks up the device node and mount point.
 * The slots must already hold the results of the partition scan.
 */
#include "disk/volume_scan.h"

#include <filesystem>
#include <system_error>

#include "disk/mount_info.h"

namespace vartena::disk {
namespace {

// Flash media count as removable whatever their serial. An empty serial and one made only of
// spaces both count as having none.
VolumeKind volumeKindOf(const DiskRecord& record) {
  if (record.mediaKind == MediaKind::Flash) return VolumeKind::Removable;
  return record.serial.find_first_not_of(' ') == std::string::npos ? VolumeKind::FixedWithoutSerial
                                                                    : VolumeKind::FixedWithSerial;
}

// The kernel's name of a block device given by path ("/dev/sdb", or a symlink to it).
std::string kernelName(const std::string& path) {
  // The error_code form reports a failure without throwing; the last part of the given path is
  // then used as it stands.
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return ec ? std::filesystem::path(path).filename().string() : real.filename().string();
}

void fillVolume(MountedVolume& v, const DiskPartitions& disk, DiskNumber n, int s, const SystemRoots& roots) {
  const LogicalDisk& slot = disk.slots[static_cast<std::size_t>(s)];
  v.kind = volumeKindOf(disk.record);
  v.serial = disk.record.serial;
  // Pads a short serial and also cuts a long one to 20 characters.
  v.serial.resize(20, ' ');
  v.bootSector = slot.bootSector;
  v.diskNumber = n;
  v.slot = s;
  v.startLba = slot.wholeDisk ? 0 : slot.startLba;
  v.endLba = slot.endLba;
  v.fsKind = slot.fsKind;
  v.sectorsPerCluster = slot.sectorsPerCluster;
  v.reservedSectors = slot.reservedSectors;
  v.fatSectors = slot.fatSectors;
  v.rootCluster = slot.rootCluster;
  v.rootEntries = slot.rootEntries;
  v.mftLcn = slot.mftLcn;
  v.mftMirrLcn = slot.mftMirrLcn;
  // Without a block device there is no node to look up, so deviceNode and mountPoint keep the
  // values of a fresh entry.
  if (!disk.blockDevice || disk.devicePath.empty()) return;
  const auto node = findPartitionNode(roots.sysBlockDir, kernelName(disk.devicePath), v.startLba, slot.wholeDisk);
  if (!node) return;
  v.deviceNode = "/dev/" + node->name;
  v.mountPoint = mountPointOf(roots.mountInfoPath, node->majorMinor);
}

}  // namespace

void scanVolumes(PartitionTables& tables, const SystemRoots& roots) {
  tables.volumes.fill(MountedVolume{});
  int next = 0;
  for (DiskNumber n = 0; n < kMaxDisks; ++n) {
    DiskPartitions& disk = tables.disks[static_cast<std::size_t>(n)];
    for (int s = 0; s < disk.slotCount; ++s) {
      LogicalDisk& slot = disk.slots[static_cast<std::size_t>(s)];
      // Cleared before the test below, so that a slot passed over now does not keep a letter from
      // an earlier scan.
      slot.driveLetter = 0;
      // Continues instead of leaving the loop, because the slots after the last available letter
      // still need their old letters cleared.
      if (!isRecognised(slot.fsKind) || next >= kVolumeLetters) continue;
      slot.driveLetter = static_cast<char>('C' + next);
      fillVolume(tables.volumes[static_cast<std::size_t>(next)], disk, n, s, roots);
      ++next;
    }
  }
}

}  // namespace vartena::disk
