/*
 * Checks a requested disk range and report folder, runs the diagnostic scan over the range, packs
 * the resulting reports, and maps the outcome to messages. The range and folder checks come before
 * the scan, so a refusal there creates no report. The scan's own status is then translated into
 * the job's status, which decides whether packing is tried. Scan and packing keep separate results
 * in one outcome, and each has its own message table, so a run can produce two messages.
 */
#include "operations/diagnostic_scan_job.h"

#include <cstdlib>

#include "diagnostics/report_folder.h"
#include "disk/disk_channel.h"
#include "texts/diagnostic_texts.h"

namespace vartena::operations {
namespace {

using Status = DiagnosticScanStatus;

// Completed, Stopped and Abandoned have no row, which is how they end without a message.
constexpr StatusText<Status> kScanTable[] = {
    {Status::CompletedWithReadErrors, MessageKind::Warning, texts::kReadFailuresMessage},
    {Status::DiskLost, MessageKind::Warning, texts::kDiskLostMessage},
    {Status::NoDisk, MessageKind::Warning, texts::kWrongPhysicalDiskMessage},
    {Status::RangeOutsideDisk, MessageKind::Warning, texts::kRangeOutsideMessage},
    {Status::ReversedRange, MessageKind::Warning, texts::kReversedRangeMessage},
    {Status::FolderNotUsable, MessageKind::Warning, texts::kWrongFolderMessage},
    {Status::FolderOnScannedDisk, MessageKind::Warning, texts::kPhysicalConflictMessage},
    {Status::FolderOnScannedVolume, MessageKind::Warning, texts::kLogicalConflictMessage},
    {Status::ReportCreateFailed, MessageKind::Error, texts::kReportCreateError},
    {Status::ReportWriteFailed, MessageKind::Error, texts::kReportWriteError},
};

constexpr StatusText<diagnostics::PackStatus> kPackTable[] = {
    {diagnostics::PackStatus::NoArchiver, MessageKind::Warning, texts::kNoArchiverMessage},
    {diagnostics::PackStatus::SpawnFailed, MessageKind::Warning, texts::kArchiverFailedMessage},
    {diagnostics::PackStatus::ArchiverFailed, MessageKind::Warning, texts::kArchiverFailedMessage},
    {diagnostics::PackStatus::NoArchive, MessageKind::Warning, texts::kArchiverFailedMessage},
};

// endLba is exclusive, so the printed end is one lower: 8 failures in a single range from 100 to
// endLba 108 give "8 LBA: 100-107". The dots appear once the list has reached its cap, because
// further ranges may then be absent.
std::string failedRangesText(const diagnostics::DiagnosticScanResult& scan) {
  std::string text = std::to_string(scan.readFailures) + " LBA:";
  for (const diagnostics::FailedRange& r : scan.failedRanges)
    text += " " + std::to_string(r.firstLba) + "-" + std::to_string(r.endLba - 1);
  if (scan.failedRanges.size() >= diagnostics::kMaxFailedRanges) text += " ...";
  return text;
}

// abandoned matters only for a stopped scan; a disk lost or a report failure keeps its own status
// even if the window was closed meanwhile.
Status statusOf(diagnostics::ScanStatus s, const diagnostics::DiagnosticScanResult& scan, bool abandoned) {
  switch (s) {
    case diagnostics::ScanStatus::Completed:
      return scan.readFailures != 0 ? Status::CompletedWithReadErrors : Status::Completed;
    case diagnostics::ScanStatus::Stopped: return abandoned ? Status::Abandoned : Status::Stopped;
    case diagnostics::ScanStatus::DiskLost: return Status::DiskLost;
    case diagnostics::ScanStatus::OpenFailed: return Status::NoDisk;
    case diagnostics::ScanStatus::ReportCreateFailed: return Status::ReportCreateFailed;
    case diagnostics::ScanStatus::ReportWriteFailed: return Status::ReportWriteFailed;
  }
  return Status::Completed;
}

}  // namespace

DiagnosticScanOutcome runDiagnosticScanJob(const DiagnosticScanRequest& request, disk::DiskProvider& provider,
                                           const disk::PartitionTables& tables,
                                           diagnostics::DiagnosticCounters& counters,
                                           diagnostics::ScanProgress& progress, JobQuestions& questions,
                                           const disk::ReadRecoveryHooks* hooks) {
  const diagnostics::DiagnosticScanParams& p = request.scan;
  DiagnosticScanOutcome outcome;
  outcome.target = {p.driveLetter, p.disk};
  // Returns a copy of the outcome, whose target is already filled in, so a refusal also names the
  // disk and drive letter.
  auto refuse = [&](Status s, std::string detail = {}) {
    outcome.status = s;
    outcome.detail = std::move(detail);
    return outcome;
  };

  // The range against the disk as it is now.
  std::uint64_t diskSectors = 0;
  {
    // The probe lives only in this block, so it is gone before the scan opens the disk through the
    // same provider. The number is validated before it is used to open anything, and a trailing
    // part of a sector is not counted.
    disk::DiskChannel probe(provider);
    if (!disk::validDiskNumber(p.disk) || !probe.open(p.disk, disk::OpenMode::Read)) return refuse(Status::NoDisk);
    diskSectors = probe.sizeBytes() / disk::kSectorSize;
  }
  // With reversed ranges out of the way, comparing the last LBA alone covers both ends. On a disk
  // of 1000 sectors a last LBA of 999 passes and 1000 is refused.
  if (p.firstLba > p.lastLba) return refuse(Status::ReversedRange);
  if (diskSectors == 0 || p.lastLba >= diskSectors) return refuse(Status::RangeOutsideDisk);

  // Drive letter 0 stands for a scan of the disk without a volume; the folder check then gets a
  // null volume.
  const disk::MountedVolume* volume = p.driveLetter != 0 ? tables.volumeOf(p.driveLetter) : nullptr;
  // Must precede the scan, since reports written to the disk or volume under examination would
  // overwrite sectors being examined.
  switch (diagnostics::checkAnalysisFolder(p.folder, provider, p.disk, volume, request.sysRoot)) {
    case diagnostics::FolderVerdict::NotAbsolute:
    case diagnostics::FolderVerdict::NotAFolder: return refuse(Status::FolderNotUsable, p.folder);
    case diagnostics::FolderVerdict::OnScannedDisk: return refuse(Status::FolderOnScannedDisk, p.folder);
    case diagnostics::FolderVerdict::OnScannedVolume: return refuse(Status::FolderOnScannedVolume, p.folder);
    case diagnostics::FolderVerdict::Ok: break;
  }

  // Hooks passed by the caller take precedence; otherwise read errors are put to the user through
  // questions. The local object outlives the scan call that refers to it.
  const disk::ReadRecoveryHooks ownHooks = recoveryHooksFor(questions);
  outcome.scan = diagnostics::runDiagnosticScan(provider, tables, p, counters, progress, hooks ? *hooks : ownHooks);
  const bool abandoned = progress.abandoned.load(std::memory_order_relaxed) != 0;
  outcome.status = statusOf(outcome.scan.status, outcome.scan, abandoned);
  outcome.detail = outcome.scan.detail;
  // The list of unreadable ranges replaces the scan's own detail in the message.
  if (outcome.status == Status::CompletedWithReadErrors) outcome.detail = failedRangesText(outcome.scan);
  // These four leave with packed still false. A stopped scan and a lost disk go on, so the reports
  // made up to that point are packed too.
  if (outcome.status == Status::Abandoned || outcome.status == Status::NoDisk ||
      outcome.status == Status::ReportCreateFailed || outcome.status == Status::ReportWriteFailed)
    return outcome;

  std::string path = request.pathVariable;
  if (path.empty()) {
    // getenv returns null when PATH is unset, and a std::string must not be built from null.
    const char* env = std::getenv("PATH");
    path = env ? env : "";
  }
  // Set before the search, so a missing archiver counts as a packing attempt and gets its message.
  outcome.packed = true;
  if (const std::optional<diagnostics::Archiver> archiver = diagnostics::findArchiver(path)) {
    outcome.pack = diagnostics::packReports(*archiver, p.folder, outcome.scan.reports);
  } else {
    outcome.pack.status = diagnostics::PackStatus::NoArchiver;
  }
  return outcome;
}

// The refusals before the scan return false, as does a lost disk.
bool endsRun(DiagnosticScanStatus status) {
  return status == Status::ReportCreateFailed || status == Status::ReportWriteFailed;
}

// The table's message for status, or nothing when the table has no row for it.
template <typename S, std::size_t N>
std::optional<JobMessage> rowMessage(const StatusText<S> (&table)[N], S status, texts::UiLanguage lang,
                                     const std::string& detail) {
  // The row is looked for first, so messageFor is called only with a status the table contains.
  for (const StatusText<S>& row : table)
    if (row.status == status) return messageFor(std::span<const StatusText<S>>(table), status, lang, detail);
  return std::nullopt;
}

std::optional<JobMessage> scanMessage(const DiagnosticScanOutcome& outcome, texts::UiLanguage lang) {
  return rowMessage(kScanTable, outcome.status, lang, outcome.detail);
}

std::optional<JobMessage> packMessage(const DiagnosticScanOutcome& outcome, texts::UiLanguage lang) {
  // Without an attempt the pack status is just its initial value and says nothing about an
  // archive, so packed is tested first.
  if (!outcome.packed) return std::nullopt;
  return rowMessage(kPackTable, outcome.pack.status, lang, outcome.pack.detail);
}

}  // namespace vartena::operations
