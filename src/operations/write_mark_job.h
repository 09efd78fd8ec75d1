// The write-permission mark job: sets or removes the mark at LBA 62 (scaled for the sector size)
// of one disk, through the write guard. The mark is written only over a sector that was read in
// full, never where a partition, the GPT entry array or a whole-disk volume owns the sector, and
// over data only after the user said OK; it is flushed and read back before it counts.
#pragma once

#include <string>

#include "disk/disk_provider.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "service/write_guard.h"
#include "service/write_mark.h"
#include "texts/language.h"

namespace vartena::operations {

enum class MarkAction { Set, Clear };

struct WriteMarkRequest {
  service::ConfirmedDisk disk;  // as the dialog or the CLI identified it
  MarkAction action = MarkAction::Set;
  texts::UiLanguage language = texts::UiLanguage::English;
};

enum class WriteMarkStatus {
  Set,
  Cleared,
  AlreadySet,        // nothing written
  NotSet,            // clearing a disk without the whole mark: nothing written
  Declined,          // sector 62 holds data and the user kept it
  Refused,           // the write guard refused the disk (refusal says why)
  DiskProblem,       // clearing: the disk did not open; the run ends after the message
  SectorUnreadable,  // the head of the disk could not be read in full
  SectorInUse,       // a partition, the GPT array or a whole-disk volume owns sector 62
  WriteFailed,
  VerifyFailed,
};

struct WriteMarkOutcome {
  WriteMarkStatus status = WriteMarkStatus::Refused;
  service::WriteRefusal refusal = service::WriteRefusal::None;
  service::MarkSectorUse use = service::MarkSectorUse::Free;
  service::WriteFailure failure;
  std::string detail;
};

// Runs on the calling thread (a few sectors). questions.ask() is asked before the mark is put
// over a sector that holds data (OK/Cancel, Cancel the default).
WriteMarkOutcome runWriteMarkJob(const WriteMarkRequest& request, disk::DiskProvider& disks,
                                 const service::MachineView& machine, JobQuestions& questions);

// The message of the outcome for disk (the number from 0).
JobMessage writeMarkMessage(const WriteMarkOutcome& outcome, disk::DiskNumber disk, texts::UiLanguage lang);
// Whether the run ends after the message (a disk that could not be opened for removing the mark).
bool writeMarkEndsRun(const WriteMarkOutcome& outcome);

// The question before marking over data, with the disk number filled in.
JobQuestion markSectorQuestion(disk::DiskNumber disk, texts::UiLanguage lang);

}  // namespace vartena::operations
