// Cleaning a logical disk of old data, in its two stages. The drive letter is looked up afresh
// (partition discovery) and only an NTFS or FAT-32 volume is taken.
//  - Stage one writes the file system's own structures (the MFT records not in use, the deleted
//    directory entries), so it runs only on a volume that is not mounted, its disk held by the
//    write guard (exclusive, refused for the disks of "/" and the program folder, a disk with a
//    mounted or held partition, a mounted image); on a mounted volume it is refused and stage two
//    alone is offered.
//  - Stage two fills the free space of the mounted volume through files in it, never the volume
//    holding "/" or the program folder, and reports what it wrote.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "service/free_space_fill.h"
#include "service/volume_cleaning.h"
#include "service/volume_mount.h"
#include "service/write_guard.h"
#include "texts/language.h"

namespace vartena::operations {

struct CleanRequest {
  char letter = 0;  // as typed: upper-cased here
  texts::UiLanguage language = texts::UiLanguage::English;
};

using CleanCounters = service::CleanProgress;

enum class CleanStatus {
  RecordsCleaned,      // stage one on NTFS done
  DirectoriesCleaned,  // stage one on FAT-32 done
  FreeSpaceFilled,     // stage two done: the volume is full of zeros where it was free
  Stopped,
  InvalidLetter,       // "A", "B" or no letter at all
  NoSuchVolume,
  NotSupported,        // neither NTFS nor FAT-32
  MountedForRecords,   // stage one on a mounted volume: refused; stage two is possible
  NotMounted,          // stage two on a volume that is not mounted
  Refused,             // the write guard refused the disk
  SystemVolume,
  ProgramVolume,
  BootChanged,
  BadLayout,
  MftUnreadable,
  MftDamaged,
  FatUnreadable,
  WriteFailed,
  FillFailed,          // a write of stage two failed with an error other than a full volume
  FillCreateFailed,
  FillFlushFailed,
};

struct CleanOutcome {
  CleanStatus status = CleanStatus::NoSuchVolume;
  char letter = 0;
  disk::FsKind kind = disk::FsKind::None;
  service::WriteRefusal refusal = service::WriteRefusal::None;
  std::string detail;  // a mount point, a path, what the guard found
  service::WriteFailure failure;
  std::uint64_t examined = 0;
  std::uint64_t cleaned = 0;
  std::uint64_t unreadable = 0;
  std::uint64_t bytesWritten = 0;
  unsigned files = 0;
  int systemCode = 0;
};

// The volume of the letter as prepare() found it.
struct CleanVolume {
  char letter = 0;
  disk::DiskNumber disk = -1;
  disk::FsKind kind = disk::FsKind::None;
  disk::Lba start = 0;
  std::uint64_t sectors = 0;  // the volume's sectors as the partition table gives them
  bool wholeDisk = false;
  std::array<std::uint8_t, 512> bootSector{};
  service::ConfirmedDisk confirmed;
  std::optional<service::VolumeMount> mount;
};

class CleanJob {
 public:
  CleanJob(CleanRequest request, disk::DiskProvider& disks, service::MachineView machine);
  ~CleanJob();
  CleanJob(const CleanJob&) = delete;
  CleanJob& operator=(const CleanJob&) = delete;

  // The letter, its volume, its file system and its mount. Nothing when a stage may be chosen.
  std::optional<CleanOutcome> prepare();
  const CleanVolume& volume() const { return m_volume; }
  bool mounted() const { return m_volume.mount.has_value(); }

  // Stage one: refused on a mounted volume; the disk taken by the write guard and the volume's
  // boot sector read again. Nothing when the stage may run.
  std::optional<CleanOutcome> prepareRecords();
  CleanOutcome runRecords(CleanCounters& counters);

  // Stage two: refused unless the volume is mounted, and for the volumes of "/" and the program folder.
  std::optional<CleanOutcome> prepareFreeSpace();
  CleanOutcome runFreeSpace(CleanCounters& counters, service::FillFiles& files = service::systemFillFiles());

 private:
  CleanOutcome outcome(CleanStatus status, std::string detail = {}) const;

  CleanRequest m_request;
  disk::DiskProvider& m_disks;
  service::MachineView m_machine;
  CleanVolume m_volume;
  std::unique_ptr<service::GuardedDisk> m_disk;
  std::optional<service::NtfsCleanLayout> m_ntfs;
  std::optional<service::FatCleanLayout> m_fat;
};

// The message of an outcome (a refusal, an error, the end of stage two).
JobMessage cleanMessage(const CleanOutcome& outcome, texts::UiLanguage lang);
// The question after stage one (whether to fill the free space), with what the stage did.
JobQuestion recordsCleanedQuestion(const CleanOutcome& outcome, texts::UiLanguage lang);
// The offer of stage two on a mounted volume, where stage one was refused.
JobQuestion freeSpaceOffer(const CleanOutcome& outcome, texts::UiLanguage lang);
bool cleanSucceeded(const CleanOutcome& outcome);

}  // namespace vartena::operations
