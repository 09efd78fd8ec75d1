// Cloning a sector range onto another disk: the source read through the read-error handling
// (unreadable sectors written as zeros and logged in "VartenaDiskCloningERROR.txt"), the target
// written through the write guard (it must carry the write mark and be another device), the
// protocol "VartenaDiskCloningLOG.txt" written around the copy. A range that runs past either
// disk is refused before anything is written; a failed write or a source that is given up stops
// the copy at the LBA it reached.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "disk/disk_channel.h"
#include "disk/disk_provider.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "service/output_file.h"
#include "service/sector_copy.h"
#include "service/write_guard.h"
#include "texts/language.h"

namespace vartena::operations {

struct CloneRequest {
  service::ConfirmedDisk source;
  service::ConfirmedDisk target;
  disk::Lba first = 0;
  disk::Lba last = 0;  // inclusive; a last below first copies nothing (the protocol still gets its blocks)
  disk::Lba targetFirst = 0;
  bool newProtocol = false;  // recreate the protocol and the error file instead of appending
  std::string folder;        // where the protocol and the error file go (the program folder)
  texts::UiLanguage language = texts::UiLanguage::English;
  std::uint32_t chunkSectors = service::kCopyChunkSectors;
  // The pause between retries of unreadable sectors; empty: a real pause (tests pass none).
  std::function<void(int milliseconds)> sleep;
};

using CloneCounters = service::CopyProgress;

enum class CloneStatus {
  Complete,
  Stopped,            // the stop button: the protocol says so
  SourceUnavailable,  // the source disk did not open for reading
  RangePastSource,    // the range runs past the end of the source
  TargetTooSmall,     // the target ends before the copy would
  Refused,            // the write guard refused the target (refusal says why)
  ProtocolFailed,     // the protocol or the error file could not be written
  SourceLost,         // the read-error handling gave the source up
  WriteFailed,        // a write to the target (or its flush) failed
};

struct CloneOutcome {
  CloneStatus status = CloneStatus::Complete;
  service::WriteRefusal refusal = service::WriteRefusal::None;
  std::string detail;
  disk::Lba stoppedAt = 0;        // SourceLost: the source LBA not copied
  service::WriteFailure failure;  // WriteFailed: the target LBA and the system error code
  std::uint64_t copied = 0;
  std::uint64_t badSectors = 0;
  std::string header;      // the protocol's header block (cp1251)
  std::string statistics;  // its statistics block (cp1251)
  disk::TableReread table = disk::TableReread::NotNeeded;
  bool errorLogFailed = false;  // the copy went on, but unreadable sectors could not all be logged
};

class CloneJob {
 public:
  CloneJob(CloneRequest request, disk::DiskProvider& disks, service::MachineView machine);
  ~CloneJob();
  CloneJob(const CloneJob&) = delete;
  CloneJob& operator=(const CloneJob&) = delete;

  // Before the progress window, on the calling thread: opens the source, the target through the
  // write guard and checks the range against both. Nothing is written anywhere. Returns the
  // refusal, or nothing when the copy may start.
  std::optional<CloneOutcome> prepare();
  // The worker: the protocol opened (nothing is copied without it), the header, the copy, the outcome line and statistics, the target flushed and
  // its partition table re-read. Only after a prepare() that returned nothing.
  CloneOutcome run(CloneCounters& counters, JobQuestions& questions);

  const CloneRequest& request() const { return m_request; }

 private:
  CloneRequest m_request;
  disk::DiskProvider& m_disks;
  service::MachineView m_machine;
  disk::DiskChannel m_source;
  std::unique_ptr<service::GuardedDisk> m_target;
  service::OutputFile m_protocol;
};

JobMessage cloneMessage(const CloneOutcome& outcome, texts::UiLanguage lang);
// A copy that ran ends the run (complete, stopped or failed); a refusal before it does not.
bool cloneEndsRun(const CloneOutcome& outcome);

// The local time of day "hh:mm:ss".
std::string localClockText();

}  // namespace vartena::operations
