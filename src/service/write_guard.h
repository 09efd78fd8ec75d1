// The write guard: the one way a service operation gets a disk to write on. It turns the disk
// number into a device once, opens it once (block devices with O_EXCL), checks it against what
// the user confirmed and against everything that must never be written, and then hands out
// checked writes for the whole job. Every operation that writes sectors (mark, clone, zero,
// hide and restore, cleaning) goes through it, so the GUI and the CLI refuse the same things.
//
//   service::GuardRequest request;
//   request.target = service::confirmedDisk(n, record);   // what the dialog or CLI identified
//   request.needsMark = true;                              // the target must carry the write mark
//   request.otherDisks = {source};                         // disks the job reads
//   auto guarded = service::openForWriting(provider, request, machine);
//   if (!guarded.disk) return refusal(guarded);            // guarded.refusal says why
//   if (auto failed = guarded.disk->write(lba, bytes)) ... // failed->lba, failed->systemCode
//   const service::FinishReport end = guarded.disk->finish();  // fdatasync, BLKRRPART
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_catalogue.h"
#include "disk/disk_provider.h"
#include "disk/sector_device.h"

namespace vartena::service {

// Where the guard looks at the machine. A running program uses the defaults (programFolder set
// to its own); tests point every root at a fake tree in a temporary folder.
struct MachineView {
  std::string sysRoot = "/sys";                    // sysRoot/block, sysRoot/dev/block
  std::string mountInfo = "/proc/self/mountinfo";
  std::string rootPath = "/";                      // the running system's root
  std::string programFolder = ".";                 // results, logs and reports go here
};

// The disk as the user confirmed it: its number, and its serial and size at the time of the
// choice. A device found under the number with another serial or size is not written.
struct ConfirmedDisk {
  disk::DiskNumber number = -1;
  std::string serial;          // the catalogue's 20-character field
  std::uint64_t sizeBytes = 0;
};
ConfirmedDisk confirmedDisk(disk::DiskNumber number, const disk::DiskRecord& record);

enum class WriteRefusal {
  None,
  NoSuchDisk,        // no device under the number
  OpenFailed,        // the device did not open for writing (systemCode says why)
  Busy,              // the kernel refused the exclusive open: a partition is mounted or held
  UnknownDevice,     // a block device that sysfs does not know: nothing can be checked
  IdentityChanged,   // serial or size differ from what the user confirmed
  SystemDisk,        // holds "/"
  ProgramDisk,       // holds the program folder
  MountedPartition,  // the disk or one of its partitions is in the mount table
  Held,              // device-mapper, md or LVM stands on the disk or a partition
  LoopBacking,       // the image file backs a loop device
  SameDevice,        // the same device as another disk of the job
  NotMarked,         // the job needs the write mark and the disk does not carry it
};

struct GuardRequest {
  ConfirmedDisk target;
  bool needsMark = false;
  std::vector<disk::DiskNumber> otherDisks;  // disks the job also uses (the source of a clone)
};

// A write that did not complete: the first sector not written and the system error code.
struct WriteFailure {
  disk::Lba lba = 0;
  int systemCode = 0;
};

// The end of a job's writes: the flush, and what the kernel said about the partition table.
struct FinishReport {
  std::optional<WriteFailure> flushFailure;  // fdatasync failed: the data may not be on the disk
  disk::TableReread table = disk::TableReread::NotNeeded;
  int tableSystemCode = 0;  // with Refused: EBUSY while a partition is in use
};

// The sectors of the partition tables: a write below this LBA (512-byte sectors, the GPT entry
// array included) makes finish() ask the kernel to re-read the table.
inline constexpr disk::Lba kPartitionTableSectors = 34;

// The one open device of a job. Not copyable; closed when destroyed.
class GuardedDisk {
 public:
  GuardedDisk(std::unique_ptr<disk::SectorDevice> device, disk::DiskNumber number, disk::DiskRecord record);
  GuardedDisk(const GuardedDisk&) = delete;
  GuardedDisk& operator=(const GuardedDisk&) = delete;

  disk::DiskNumber number() const { return m_number; }
  // The identification of the opened device (serial, geometry, write state when opened).
  const disk::DiskRecord& record() const { return m_record; }
  std::uint64_t sizeBytes() const { return m_device->sizeBytes(); }
  // Whole 512-byte sectors of the device: its real size, not cylinders x heads x sectors.
  std::uint64_t sectorCount() const { return m_device->sizeBytes() / disk::kSectorSize; }

  // Reads from the same device (zero-filled buffer first, as every read).
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer);
  // Writes data (whole sectors) at lba. Nothing at all is written when the data would run past
  // the end of the device; a failed or short transfer is a failure at the first sector that
  // was not written. Nothing when every byte went out.
  [[nodiscard]] std::optional<WriteFailure> write(disk::Lba lba, disk::ByteSpan data);
  // fdatasync: before "complete" is shown and before a resume point is saved. at names the
  // position reported when it fails.
  [[nodiscard]] std::optional<WriteFailure> flush(disk::Lba at);
  // The end of the job: flush, then, when a write touched the partition-table sectors of a
  // block device, BLKRRPART. The device stays open until the GuardedDisk goes.
  FinishReport finish();
  bool tableTouched() const { return m_tableTouched; }
  disk::Lba lastWrittenEnd() const { return m_lastEnd; }

 private:
  std::unique_ptr<disk::SectorDevice> m_device;
  disk::DiskNumber m_number;
  disk::DiskRecord m_record;
  bool m_tableTouched = false;
  disk::Lba m_lastEnd = 0;
};

struct GuardResult {
  std::unique_ptr<GuardedDisk> disk;  // set exactly when refusal is None
  WriteRefusal refusal = WriteRefusal::None;
  int systemCode = 0;
  std::string detail;  // what the refusal found: a mount point, a holder, a loop device, a path
};

// Opens request.target for writing, or says why not. The identity checks run on the opened
// device, so that what was checked is what is written.
GuardResult openForWriting(disk::DiskProvider& provider, const GuardRequest& request, const MachineView& machine);

// The machine checks alone, for a device opened by someone else (the output file of a dump):
// what of SystemDisk, ProgramDisk, MountedPartition, Held and LoopBacking applies to it.
WriteRefusal machineRefusal(const disk::SectorDevice& device, const MachineView& machine, std::string& detail);

// The whole disks ("sdb") behind a device identity, from sysfs; empty for files and unknown devices.
std::vector<std::string> wholeDisksOfDevice(const disk::DeviceIdentity& identity, const MachineView& machine);

}  // namespace vartena::service
