// The diagnostics as one job: the request (disk, range, folder, structure kinds, filter), checked
// when the job runs (the folder absolute, existing and not on the scanned disk; the range inside
// the disk, its first end not after its last), the scan with its reports, and the packing of the
// reports into one archive. Both front ends fill the request and show the outcome's messages.
#pragma once

#include <string>
#include <vector>

#include "diagnostics/diagnostic_counters.h"
#include "diagnostics/diagnostic_scan.h"
#include "diagnostics/packer.h"
#include "diagnostics/scan_titles.h"
#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"

namespace vartena::operations {

struct DiagnosticScanRequest {
  diagnostics::DiagnosticScanParams scan;
  std::string sysRoot = "/sys";  // where the folder's disks are looked up
  std::string pathVariable;      // PATH for the archiver; the process's own when empty
};

enum class DiagnosticScanStatus {
  Completed,
  CompletedWithReadErrors,  // unreadable sectors were skipped; the ERROR report lists them
  Stopped,
  Abandoned,                // stopped by the close box: reports closed, nothing packed
  DiskLost,
  NoDisk,
  RangeOutsideDisk,
  ReversedRange,
  FolderNotUsable,          // not an absolute path of an existing folder
  FolderOnScannedDisk,
  FolderOnScannedVolume,
  ReportCreateFailed,
  ReportWriteFailed,
};

struct DiagnosticScanOutcome {
  DiagnosticScanStatus status = DiagnosticScanStatus::Completed;
  diagnostics::DiagnosticScanResult scan;
  bool packed = false;  // whether packing was tried
  diagnostics::PackResult pack;
  diagnostics::AnalysisTarget target;
  std::string detail;
};

// Runs on the worker thread. counters and progress must be reset by the caller beforehand.
DiagnosticScanOutcome runDiagnosticScanJob(const DiagnosticScanRequest& request, disk::DiskProvider& provider,
                                           const disk::PartitionTables& tables,
                                           diagnostics::DiagnosticCounters& counters,
                                           diagnostics::ScanProgress& progress, JobQuestions& questions,
                                           const disk::ReadRecoveryHooks* hooks = nullptr);

// Whether the outcome ends the run after its message (a report that cannot be written).
bool endsRun(DiagnosticScanStatus status);
// The scan's message, or nullopt when the outcome goes straight on to the closing window.
std::optional<JobMessage> scanMessage(const DiagnosticScanOutcome& outcome, texts::UiLanguage lang);
// The packing's message, or nullopt when the archive was made (or packing did not run).
std::optional<JobMessage> packMessage(const DiagnosticScanOutcome& outcome, texts::UiLanguage lang);

}  // namespace vartena::operations
