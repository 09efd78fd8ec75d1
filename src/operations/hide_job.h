// Hiding a disk from the system (and, through restore_job.h, making it visible again): through the
// write guard (refused for the disks of "/" and the program folder, a disk with a mounted or held
// partition, an image file that backs a loop device), for hard disks of 512-byte sectors only.
// Sectors 0-3 change only after their copy is safe at 58-61; afterwards the kernel is asked to
// re-read the partition table, no restart.
#pragma once

#include <string>

#include "disk/disk_provider.h"
#include "operations/job_message.h"
#include "service/disk_hiding.h"
#include "service/write_guard.h"
#include "texts/language.h"

namespace vartena::operations {

enum class HidingAction { Hide, Restore };

struct HidingRequest {
  service::ConfirmedDisk disk;  // as the dialog or the CLI identified it
  texts::UiLanguage language = texts::UiLanguage::English;
};

enum class HidingStatus {
  Hidden,
  Restored,
  Refused,           // the write guard refused the disk (refusal says why)
  FlashMedia,
  SectorSize,        // sectors other than 512 bytes
  HeadUnreadable,
  AlreadyHidden,
  NoSignature,
  CopyAreaInUse,     // use says what covers sectors 58-61
  CopyAreaData,
  NotHidden,
  CopyDamaged,
  LayoutChanged,
  CopyWriteFailed,   // sectors 0-3 untouched
  WriteFailed,
  VerifyFailed,
};

struct HidingOutcome {
  HidingStatus status = HidingStatus::Refused;
  service::WriteRefusal refusal = service::WriteRefusal::None;
  std::string detail;
  service::MarkSectorUse use = service::MarkSectorUse::Free;
  service::WriteFailure failure;
  disk::TableReread table = disk::TableReread::NotNeeded;
  bool copyKept = false;
};

// Runs on the calling thread (a few sectors).
HidingOutcome runDiskHidingJob(HidingAction action, const HidingRequest& request, disk::DiskProvider& disks,
                               const service::MachineView& machine);
HidingOutcome runHideJob(const HidingRequest& request, disk::DiskProvider& disks, const service::MachineView& machine);

// The message of either outcome for disk (the number from 0): what was done with the re-read of the
// table, or why nothing was.
JobMessage hidingMessage(const HidingOutcome& outcome, disk::DiskNumber disk, texts::UiLanguage lang);
bool hidingSucceeded(const HidingOutcome& outcome);

}  // namespace vartena::operations
