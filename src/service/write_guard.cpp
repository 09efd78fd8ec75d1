/*
 * Opens a disk for writing after a series of checks and wraps it in an object that carries the
 * job's writes. openForWriting compares the target with the job's other disks and runs
 * machineRefusal through a read-only open, then opens the target exclusively and repeats the
 * machine checks on that handle. Serial, size and, on request, the write mark come last. The
 * returned GuardedDisk owns the device; write() records whether table sectors were touched and
 * where the last write ended, and finish() uses both, so it belongs after the last write.
 */
#include "service/write_guard.h"

#include <algorithm>
#include <cerrno>

#include "disk/device_holders.h"
#include "disk/mount_info.h"
#include "disk/system_disks.h"

namespace vartena::service {
namespace {

using disk::DeviceIdentity;

bool intersects(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (const std::string& x : a)
    if (std::find(b.begin(), b.end(), x) != b.end()) return true;
  return false;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

GuardResult refused(WriteRefusal refusal, std::string detail = {}, int systemCode = 0) {
  GuardResult r;
  r.refusal = refusal;
  r.detail = std::move(detail);
  r.systemCode = systemCode;
  return r;
}

}  // namespace

ConfirmedDisk confirmedDisk(disk::DiskNumber number, const disk::DiskRecord& record) {
  return ConfirmedDisk{number, record.serial, record.sizeBytes};
}

GuardedDisk::GuardedDisk(std::unique_ptr<disk::SectorDevice> device, disk::DiskNumber number, disk::DiskRecord record)
    : m_device(std::move(device)), m_number(number), m_record(std::move(record)) {}

disk::TransferResult GuardedDisk::read(disk::Lba lba, disk::MutableByteSpan buffer) { return m_device->read(lba, buffer); }

std::optional<WriteFailure> GuardedDisk::write(disk::Lba lba, disk::ByteSpan data) {
  const std::uint64_t sectors = data.size() / disk::kSectorSize;
  if (data.size() % disk::kSectorSize != 0) return WriteFailure{lba, EINVAL};
  // Subtracting instead of adding keeps a huge lba from wrapping round. On a disk of 100 sectors,
  // 3 sectors at LBA 98 fail because 3 > 100 - 98.
  if (lba > sectorCount() || sectors > sectorCount() - lba) return WriteFailure{lba, ENOSPC};
  // Set before the transfer, so a write that fails halfway through the table still makes finish()
  // ask for a re-read.
  if (lba < kPartitionTableSectors) m_tableTouched = true;
  const disk::TransferResult r = m_device->write(lba, data);
  // A short transfer without a system code is reported as EIO. The division rounds down to the
  // first incomplete sector: 1300 bytes written at LBA 10 give LBA 12.
  if (!r.ok || r.bytes != data.size()) {
    const int code = r.systemCode != 0 ? r.systemCode : EIO;
    return WriteFailure{lba + r.bytes / disk::kSectorSize, code};
  }
  // The end of the latest complete write, not the highest sector reached; a failed write leaves it
  // unchanged.
  m_lastEnd = lba + sectors;
  return std::nullopt;
}

std::optional<WriteFailure> GuardedDisk::flush(disk::Lba at) {
  disk::Outcome flushed = m_device->flush();
  if (flushed) return std::nullopt;
  return WriteFailure{at, flushed.error().systemCode != 0 ? flushed.error().systemCode : EIO};
}

// The flush comes first so that the data is sent to the disk before the kernel is asked to read
// the table. A failed flush does not skip the re-read; the report carries both results.
FinishReport GuardedDisk::finish() {
  FinishReport report;
  report.flushFailure = flush(m_lastEnd);
  if (m_tableTouched) report.table = m_device->rereadPartitionTable(report.tableSystemCode);
  return report;
}

std::vector<std::string> wholeDisksOfDevice(const DeviceIdentity& identity, const MachineView& machine) {
  if (identity.kind != DeviceIdentity::Kind::Block) return {};
  return disk::wholeDisksOf(identity.major, identity.minor, machine.sysRoot);
}

// The order of the checks decides which reason is reported when several apply: system disk,
// program disk, mounts, then holders. detail is written only together with a refusal.
WriteRefusal machineRefusal(const disk::SectorDevice& device, const MachineView& machine, std::string& detail) {
  const std::optional<DeviceIdentity> identity = device.identity();
  if (!identity) return WriteRefusal::None;  // a device of this process only (tests' memory disks)
  if (identity->kind == DeviceIdentity::Kind::File) {
    const std::vector<std::string> loops =
        disk::loopDevicesBacking(machine.sysRoot, identity->fileSystem, identity->inode);
    if (!loops.empty()) {
      detail = joined(loops);
      return WriteRefusal::LoopBacking;
    }
    // A file system that mounted the image file itself (ntfs-3g over FUSE) holds no device the
    // kernel could keep busy: the mount table names the file.
    if (auto mounted = disk::firstMountOfFile(machine.mountInfo, identity->fileSystem, identity->inode)) {
      detail = mounted->mountPoint;
      return WriteRefusal::MountedPartition;
    }
    return WriteRefusal::None;
  }
  const std::vector<std::string> disks = wholeDisksOfDevice(*identity, machine);
  // Every later check works on whole-disk names. With an empty list they would all find nothing
  // and the device would pass, so an empty list is itself a refusal.
  if (disks.empty()) {
    detail = std::to_string(identity->major) + ":" + std::to_string(identity->minor);
    return WriteRefusal::UnknownDevice;
  }
  // Whole disks are compared, not partitions: if "/" is on one partition of sdb, a target that is
  // another partition of sdb is refused as well.
  if (intersects(disks, disk::wholeDisksHolding(machine.rootPath, machine.sysRoot))) {
    detail = joined(disks);
    return WriteRefusal::SystemDisk;
  }
  if (intersects(disks, disk::wholeDisksHolding(machine.programFolder, machine.sysRoot))) {
    detail = joined(disks);
    return WriteRefusal::ProgramDisk;
  }
  for (const std::string& name : disks) {
    if (auto mounted = disk::firstMountOfAny(machine.mountInfo, disk::deviceNumbersOfDisk(machine.sysRoot, name))) {
      detail = mounted->mountPoint;
      return WriteRefusal::MountedPartition;
    }
  }
  // Swap needs no check of its own: an active swap partition keeps the exclusive open busy.
  for (const std::string& name : disks) {
    if (const std::vector<std::string> holders = disk::holdersOfDisk(machine.sysRoot, name); !holders.empty()) {
      detail = joined(holders);
      return WriteRefusal::Held;
    }
  }
  return WriteRefusal::None;
}

// Each early return destroys whatever device is open at that point, so a refusal leaves nothing
// open.
GuardResult openForWriting(disk::DiskProvider& provider, const GuardRequest& request, const MachineView& machine) {
  const disk::DiskNumber n = request.target.number;
  if (!disk::validDiskNumber(n) || provider.pathOf(n).empty()) return refused(WriteRefusal::NoSuchDisk);
  auto openError = [](const disk::Error& e) {
    // EBUSY is tested before the status, so a busy device is reported as Busy whatever status
    // comes with it.
    if (e.systemCode == EBUSY) return refused(WriteRefusal::Busy, e.message, e.systemCode);
    if (e.status == disk::Status::NotFound) return refused(WriteRefusal::NoSuchDisk, e.message, e.systemCode);
    return refused(WriteRefusal::OpenFailed, e.message, e.systemCode);
  };

  // The other disks of the job, as they are now; each is closed again at once.
  std::vector<DeviceIdentity> others;
  for (const disk::DiskNumber other : request.otherDisks) {
    // Catches the same number given twice. Two numbers that lead to one device are caught below by
    // comparing identities.
    if (other == n) return refused(WriteRefusal::SameDevice, provider.pathOf(n));
    auto opened = provider.open(other, disk::OpenMode::Read);
    if (!opened) continue;  // the job itself reports a source it cannot open
    if (auto id = opened.value()->identity()) others.push_back(*id);
  }

  // A first look through a read-only open names the reason exactly (a mounted system disk would
  // only make the exclusive open answer "busy").
  std::optional<DeviceIdentity> seen;
  {
    // The probe lives only in this block, so it is closed before the exclusive open.
    auto probe = provider.open(n, disk::OpenMode::Read);
    if (!probe) return openError(probe.error());
    seen = probe.value()->identity();
    if (seen) {
      const std::vector<std::string> targetDisks = wholeDisksOfDevice(*seen, machine);
      for (const DeviceIdentity& other : others) {
        // A partition and its disk are one device too.
        const bool overlap = !targetDisks.empty() && intersects(targetDisks, wholeDisksOfDevice(other, machine));
        // For image files both disk lists are empty, so sameDevice alone decides.
        if (disk::sameDevice(*seen, other) || overlap) return refused(WriteRefusal::SameDevice, provider.pathOf(n));
      }
    }
    std::string detail;
    if (const WriteRefusal r = machineRefusal(*probe.value(), machine, detail); r != WriteRefusal::None)
      return refused(r, detail);
  }

  auto opened = provider.open(n, disk::OpenMode::Exclusive);
  if (!opened) return openError(opened.error());
  std::unique_ptr<disk::SectorDevice> device = std::move(opened).value();
  // From here on nothing can mount the disk; check once more what the first look saw.
  const std::optional<DeviceIdentity> id = device->identity();
  // The number may lead to another device by the second open. Both opens must agree: either
  // neither has an identity, or both have the same one.
  if (seen.has_value() != id.has_value() || (id && !disk::sameDevice(*id, *seen)))
    return refused(WriteRefusal::IdentityChanged, provider.pathOf(n));
  std::string detail;
  if (const WriteRefusal r = machineRefusal(*device, machine, detail); r != WriteRefusal::None) return refused(r, detail);

  disk::DiskRecord record = disk::identifyOpenDevice(*device, provider.pathOf(n));
  // Two openings of the same device do not prove that it is the disk the user chose, so the serial
  // and the size are compared with the confirmed ones. The size is taken from the open device, not
  // from the record.
  if (!record.present || record.serial != request.target.serial || device->sizeBytes() != request.target.sizeBytes)
    return refused(WriteRefusal::IdentityChanged, provider.pathOf(n));
  // Checked after the identity, so that NotMarked is said only of the disk the user confirmed.
  if (request.needsMark && !record.writeAllowed) return refused(WriteRefusal::NotMarked, provider.pathOf(n));

  GuardResult result;
  result.disk = std::make_unique<GuardedDisk>(std::move(device), n, std::move(record));
  return result;
}

}  // namespace vartena::service
