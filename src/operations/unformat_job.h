// The search for the files of a formatted NTFS volume (command 2105, `vartena-cli unformat`): the
// volume of a drive letter (NTFS only), every sector of it tried as a FILE record, the records of
// the current file system left out, then the tree, result and listing as for the tree scan.
// STOP (UnformatCounters::stopRequested) ends the search early with what it found; with nothing
// found yet the job asks whether to go on (JobQuestions::confirm), and a "no" ends it without a
// result.
#pragma once

#include <span>
#include <string>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "disk/volume_geometry.h"
#include "filters/filter_settings.h"
#include "ntfs/unformat.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "tree/scan_output.h"

namespace vartena::operations {

struct UnformatRequest {
  char letter = 0;                 // a drive letter of the partition tables (either case)
  filters::FilterSettings filter;  // what the search keeps
  tree::ScanOutput output;         // the program folder and the language of the listing and log
  bool listing = false;            // also write the listing file
};

enum class UnformatJobStatus {
  Done,              // the result file is written (the whole volume, or up to STOP)
  NoVolume,          // no volume of the letter, or not NTFS
  NoFileSelected,    // not a single file kept: no tree
  Cancelled,         // stopped with nothing found, and not gone on with: no tree
  DiskUnavailable,   // the disk cannot be opened
  DiskLost,          // the disk stopped answering before any file was found
  ResultNotWritten,  // the result file or the error log cannot be created
};

struct UnformatOutcome {
  UnformatJobStatus status = UnformatJobStatus::Done;
  std::string resultPath;
  std::size_t recordsWritten = 0;
  std::size_t lostFolders = 0;
  bool stopped = false;             // ended before the volume's end
  bool newRecordsIncluded = false;  // the current MFT could not be read: its records are in the tree
  std::uint64_t unreadableSectors = 0;
  std::string errorLogPath;
  std::string detail;
};

// The statuses after which the run cannot go on (the GUI ends it after the message).
bool endsRun(UnformatJobStatus status);

class UnformatJob {
 public:
  UnformatJob(disk::DiskProvider& disks, const disk::PartitionTables& partitions, UnformatRequest request,
              ntfs::UnformatCounters& counters, JobQuestions& questions);

  // On the caller's thread: the letter's volume looked up. Done: run() may follow.
  [[nodiscard]] UnformatOutcome prepare();
  // The search, on a worker, after a prepare() that returned Done. counters.scan is marked
  // finished on every way out.
  UnformatOutcome run();

  // After prepare(): the volume searched.
  const disk::VolumeGeometry& volume() const { return m_volume; }

 private:
  disk::DiskProvider& m_disks;
  const disk::PartitionTables& m_partitions;
  UnformatRequest m_request;
  ntfs::UnformatCounters& m_counters;
  JobQuestions& m_questions;
  disk::VolumeGeometry m_volume;
  bool m_ready = false;
};

UnformatOutcome runUnformat(disk::DiskProvider& disks, const disk::PartitionTables& partitions, UnformatRequest request,
                            ntfs::UnformatCounters& counters, JobQuestions& questions);

std::span<const StatusText<UnformatJobStatus>> unformatMessages();

// Done: the result file, the counters, and the notes (stopped early, the new file system's
// records included, unreadable sectors); every other status its row.
JobMessage unformatMessage(const UnformatOutcome& outcome, const ntfs::UnformatCounters& counters,
                           texts::UiLanguage lang);

}  // namespace vartena::operations
