// Zeroing a physical disk or a range of it, through the write guard: refused for the system disk,
// the program's disk, flash media and anything in use; the range is checked against the disk's
// real size; the resume record (by serial and size, never for a blank serial) is written before
// the first block and every 30,000 blocks after the data is flushed, and removed at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "disk/disk_provider.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "service/write_guard.h"
#include "service/zeroing.h"
#include "texts/language.h"

namespace vartena::operations {

struct ZeroRequest {
  service::ConfirmedDisk disk;
  disk::Lba first = 0;
  std::uint64_t count = 0;
  // The run continues the resume record found in folder (its question was answered yes); the
  // record must name this disk and this range. No further confirmation is asked.
  bool resume = false;
  std::string folder;  // where the resume record lives (the program folder)
  texts::UiLanguage language = texts::UiLanguage::English;
  std::uint64_t saveEveryBlocks = service::kZeroSaveEveryBlocks;
};

using ZeroCounters = service::ZeroProgress;

enum class ZeroStatus {
  Complete,
  Stopped,           // the record keeps the last saved point
  Declined,          // the confirmation was answered Cancel (the run ends)
  Refused,           // the write guard refused the disk
  FlashMedia,        // flash media are never zeroed here
  RangePastDisk,     // empty, or beyond the last LBA
  ResumeMismatch,    // the record is missing or names another disk or range
  ResumeSaveFailed,  // the resume record could not be written: nothing more is zeroed
  WriteFailed,
};

struct ZeroOutcome {
  ZeroStatus status = ZeroStatus::Complete;
  service::WriteRefusal refusal = service::WriteRefusal::None;
  std::string detail;
  service::WriteFailure failure;
  std::uint64_t done = 0;
  disk::Lba next = 0;       // the first LBA not zeroed
  bool resumeKept = false;  // a resume record stands for this run (the disk has a serial)
  disk::TableReread table = disk::TableReread::NotNeeded;
};

class ZeroJob {
 public:
  ZeroJob(ZeroRequest request, disk::DiskProvider& disks, service::MachineView machine);
  ~ZeroJob();
  ZeroJob(const ZeroJob&) = delete;
  ZeroJob& operator=(const ZeroJob&) = delete;

  // On the calling thread: the guard, the range, the confirmation (OK/Cancel, not when resuming)
  // and the first resume record. Nothing is zeroed. Nothing when the zeroing may start.
  std::optional<ZeroOutcome> prepare(JobQuestions& questions);
  // The worker: the zeroing loop, the flush, the record removed, the partition table re-read.
  ZeroOutcome run(ZeroCounters& counters);
  // Whether a resume record is kept for this run (known after prepare()).
  bool keepsResumeRecord() const { return m_keepsRecord; }

 private:
  ZeroRequest m_request;
  disk::DiskProvider& m_disks;
  service::MachineView m_machine;
  std::unique_ptr<service::GuardedDisk> m_disk;
  bool m_keepsRecord = false;
};

JobMessage zeroMessage(const ZeroOutcome& outcome, disk::DiskNumber disk, texts::UiLanguage lang);
// The write errors, a declined confirmation and a stop end the run (the record stays for the next).
bool zeroEndsRun(const ZeroOutcome& outcome);

// The questions with their numbers filled in.
JobQuestion zeroConfirmQuestion(disk::DiskNumber disk, texts::UiLanguage lang);
JobQuestion resumeFoundQuestion(const service::ResumeCheck& check, texts::UiLanguage lang);
JobQuestion resumeNoDiskQuestion(const service::ResumeCheck& check, texts::UiLanguage lang);

}  // namespace vartena::operations
