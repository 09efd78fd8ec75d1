// The extraction of files of a loaded result (the browser's "Restore files" and right click,
// `vartena-cli extract`): which files, the source volume's device looked up in the partition
// tables, the output folder made where asked and refused where it lies on the source volume, then
// the files written by recovery::extractMarked (or one file by extractSingleFile). Both front ends
// fill the request, poll the progress counters and show the outcome's message.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "recovery/extraction.h"
#include "tree/tree_table.h"

namespace vartena::operations {

enum class ExtractionChoice {
  Marked,  // the table's marks (the browser)
  All,     // every file with data
  Paths,   // the files whose path, as `list --paths` shows it, matches one of the globs
  Single,  // one file (request.single), written without its folders
};

struct ExtractionRequest {
  ExtractionChoice choice = ExtractionChoice::Marked;
  std::vector<std::string> globs;  // Paths: fnmatch patterns
  std::size_t single = 0;          // Single: the table index
  std::string outFolder;           // where the files go
  bool makeOutFolder = false;      // create the folder (and its parents) when it does not exist
  disk::DiskNumber sourceDisk = -1;  // the result's disk, as opening the result found it
};

enum class ExtractionStatus {
  Ready,            // prepared: run() may follow
  Written,          // every chosen file written whole
  Incomplete,       // written, but some incomplete, damaged, encrypted or guessed
  SomeFailed,       // some files could not be created or written
  Stopped,          // stopped by the user: the file being written was set aside, the rest not written
  DiskLost,         // the source disk stopped answering and was given up
  NothingChosen,    // no file marked, matching or with data
  NoSourceDisk,     // no disk carries the result's serial number
  OutputOnSource,   // the output folder lies on the volume being recovered
  OutputUnusable,   // the output folder is missing, no folder or cannot be made
  DiskUnavailable,  // the source disk cannot be opened
};

struct ExtractionOutcome {
  ExtractionStatus status = ExtractionStatus::Ready;
  bool single = false;                // a single file (its own messages)
  std::string folder;                 // the output folder
  recovery::ExtractionSummary summary;
  std::string detail;                 // the system's error text, for the statuses whose message carries it
};

class ExtractionJob {
 public:
  // table is written to (marks, lost folders); partitions is read by the preparation only.
  ExtractionJob(tree::TreeTable& table, disk::DiskProvider& disks, const disk::PartitionTables& partitions,
                ExtractionRequest request, recovery::ExtractionProgress& progress, JobQuestions& questions);

  // The files chosen (marks set for All and Paths), then the source disk and its volume's device
  // looked up: NothingChosen, NoSourceDisk or Ready.
  [[nodiscard]] ExtractionOutcome chooseFiles();
  // The output folder, made when the request asks, checked against the source volume:
  // OutputOnSource, OutputUnusable or Ready. The GUI asks again for a folder after a refusal.
  [[nodiscard]] ExtractionOutcome checkOutput(const std::string& folder);
  // Both, with the request's folder.
  [[nodiscard]] ExtractionOutcome prepare();
  // The files written (on a worker); the progress counters are marked finished at the end. A
  // stop asked for through the progress (stopRequested) ends it at the next piece of data, and
  // so does the termination function, which first sets the file being written aside.
  ExtractionOutcome run();

 private:
  ExtractionOutcome outcome(ExtractionStatus status, std::string detail = {}) const;

  tree::TreeTable& m_table;
  disk::DiskProvider& m_disks;
  const disk::PartitionTables& m_partitions;
  ExtractionRequest m_request;
  recovery::ExtractionProgress& m_progress;
  JobQuestions& m_questions;
  recovery::ExtractionVolume m_volume;
};

// The outcome of a stop whose worker has not come to its end yet (it is stuck on a disk that does
// not answer): the file being written set aside now, the files written so far counted.
ExtractionOutcome stoppedWhileWriting(const std::string& folder, recovery::ExtractionProgress& progress);

// The status an extraction's summary comes to.
ExtractionStatus statusOf(const recovery::ExtractionSummary& summary);

// Why a file is named in the summary, in lang.
std::string problemText(const recovery::ExtractionProblem& problem, texts::UiLanguage lang);

// The status -> message table of the statuses that end an extraction before it starts.
std::span<const StatusText<ExtractionStatus>> extractionMessages();

// The message of an outcome in lang: the refusals from the table; the end of a written
// extraction: the folder, the files written (and how many under a new name), the ones that came
// out incomplete, damaged, encrypted, guessed or not at all, and a stop's file set aside.
JobMessage extractionMessage(const ExtractionOutcome& outcome, texts::UiLanguage lang);

// A folder as the end message shows it: lines of 56 characters, at most six.
std::string folderLines(const std::string& utf8Folder);

}  // namespace vartena::operations
