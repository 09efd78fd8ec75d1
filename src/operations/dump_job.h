// Writing a range of sectors to a file: the source read through the read-error handling
// (unreadable sectors written as zeros and logged in "VartenaDiskDumpERROR.txt", so the file is
// always count x 512 bytes), the file created new in an explicit folder, replaced only when it is
// a regular file that is neither a disk of this run nor on the source disk, and flushed.
#pragma once

#include <functional>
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

struct DumpRequest {
  service::ConfirmedDisk disk;  // the source
  disk::Lba first = 0;
  std::uint64_t count = 0;
  std::string folder;    // explicit; the file and the error log go here
  std::string fileName;  // a plain name in folder
  texts::UiLanguage language = texts::UiLanguage::English;
  std::uint32_t chunkSectors = service::kCopyChunkSectors;
  std::function<void(int milliseconds)> sleep;  // the pause between retries (tests pass none)
};

using DumpCounters = service::CopyProgress;

enum class DumpStatus {
  Complete,
  Stopped,
  NoDisk,             // no source disk chosen
  SourceUnavailable,  // it did not open, or it is no longer the disk that was chosen
  RangePastDisk,
  BadName,
  NoFolder,
  OnSourceDisk,       // the folder lies on the disk being read
  OutputIsADisk,      // the file is the image of a disk of this run
  NotRegular,         // a link, a device or a folder in the file's place
  NotReplaced,        // the file exists and the user kept it
  CreateFailed,
  SourceLost,
  WriteFailed,
};

struct DumpOutcome {
  DumpStatus status = DumpStatus::Complete;
  std::string detail;
  disk::Lba stoppedAt = 0;  // the source LBA not copied (SourceLost, WriteFailed, Stopped)
  int systemCode = 0;
  std::uint64_t copied = 0;
  std::uint64_t badSectors = 0;
  std::string path;  // the file
};

class DumpJob {
 public:
  DumpJob(DumpRequest request, disk::DiskProvider& disks, service::MachineView machine);
  ~DumpJob();
  DumpJob(const DumpJob&) = delete;
  DumpJob& operator=(const DumpJob&) = delete;

  // On the calling thread: the source, the range, the folder and the file (the replace question
  // is asked here). Returns the refusal, or nothing when the copy may start.
  std::optional<DumpOutcome> prepare(JobQuestions& questions);
  DumpOutcome run(DumpCounters& counters, JobQuestions& questions);

 private:
  DumpRequest m_request;
  disk::DiskProvider& m_disks;
  service::MachineView m_machine;
  disk::DiskChannel m_source;
  service::OutputFile m_file;
  std::string m_folder;  // the folder resolved
};

JobMessage dumpMessage(const DumpOutcome& outcome, const std::string& nameAsTyped, texts::UiLanguage lang);
// Only a stop ends the run (what was written stays in the file).
bool dumpEndsRun(const DumpOutcome& outcome);

}  // namespace vartena::operations
