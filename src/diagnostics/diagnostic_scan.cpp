/*
 * Runs one diagnostic scan of a disk range, from opening the disk to listing the reports left in
 * the folder. Earlier reports are removed, two reports are written whole, and then the range is
 * read block by block and its sectors go to the examiner, each paired with the one after it. The
 * examiner, the report set and the read loop share the same counters, while progress carries the
 * position out and the stop request in. However the loop ends, the same closing steps follow, so a
 * stop or a lost disk still finishes and closes the reports.
 */
#include "diagnostics/diagnostic_scan.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "diagnostics/diski_report.h"
#include "diagnostics/mbr_report.h"
#include "diagnostics/report_file.h"
#include "diagnostics/report_line.h"
#include "diagnostics/report_set.h"
#include "diagnostics/sector_examiner.h"
#include "disk/disk_channel.h"
#include "disktexts/read_texts.h"

namespace vartena::diagnostics {
namespace {

bool fileExists(const std::string& folder, std::string_view name) {
  return ::access((folder + "/" + std::string(name)).c_str(), F_OK) == 0;
}

// Removes every report of an earlier scan and both archive names. A folder under one of the
// names stops the scan before anything is removed.
disk::Outcome removeEarlierReports(const std::string& folder) {
  std::vector<std::string_view> names;
  for (Report r : kAllReports) names.push_back(reportName(r));
  names.push_back(kRarArchiveName);
  names.push_back(kSevenZipArchiveName);
  for (std::string_view name : names) {
    const std::string path = folder + "/" + std::string(name);
    // lstat does not follow links, so a symbolic link to a folder does not count as a folder here.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      return disk::makeError(disk::Status::NotADisk, path + ": a folder under a report's name", EISDIR);
  }
  for (std::string_view name : names)
    if (disk::Outcome o = removeReport(folder, name); !o) return o;
  return {};
}

// Joins a failed range to the previous one when they touch: [0, 64) and then [64, 128) become [0,
// 128). Once the list is full, a separate range is dropped, but the last one can still grow.
void noteFailure(std::vector<FailedRange>& ranges, disk::Lba first, disk::Lba end) {
  if (!ranges.empty() && ranges.back().endLba == first) {
    ranges.back().endLba = end;
    return;
  }
  if (ranges.size() < kMaxFailedRanges) ranges.push_back({first, end});
}

// Anything but CreateFailed becomes a write failure, so callers must rule out Ok first.
ScanStatus statusOf(ReportStatus s) {
  return s == ReportStatus::CreateFailed ? ScanStatus::ReportCreateFailed : ScanStatus::ReportWriteFailed;
}

}  // namespace

// The early returns leave the result's report list empty and examinedEnd at the first LBA.
DiagnosticScanResult runDiagnosticScan(disk::DiskProvider& provider, const disk::PartitionTables& tables,
                                       const DiagnosticScanParams& params, DiagnosticCounters& counters,
                                       ScanProgress& progress, const disk::ReadRecoveryHooks& hooks) {
  DiagnosticScanResult result;
  result.examinedEnd = params.firstLba;
  progress.currentLba.store(params.firstLba, std::memory_order_relaxed);

  disk::DiskChannel channel(provider);
  // Opened before any report is removed, so a disk that cannot be opened leaves the earlier
  // reports in place.
  if (disk::Outcome opened = channel.open(params.disk, disk::OpenMode::Read); !opened) {
    result.status = ScanStatus::OpenFailed;
    result.detail = opened.error().message;
    return result;
  }
  const std::uint64_t diskSectors = channel.sizeBytes() / disk::kSectorSize;

  if (disk::Outcome removed = removeEarlierReports(params.folder); !removed) {
    result.status = ScanStatus::ReportCreateFailed;
    result.detail = removed.error().message;
    return result;
  }
  const std::string folderSlash = params.folder + "/";
  if (ReportStatus s = writeWholeReport(params.folder, kDiskiReportName, diskiReportText(tables, params.language));
      s != ReportStatus::Ok) {
    result.status = statusOf(s);
    result.detail = folderSlash + std::string(kDiskiReportName);
    return result;
  }

  disk::ErrorLog errorLog(folderSlash + std::string(kErrorReportName), disk::ErrorLog::Mode::CreateNew,
                          disktexts::errorLogHeader(params.language));
  disk::RecoveringReader reader(channel, &errorLog, hooks, disk::OpenMode::Read);

  std::vector<std::uint8_t> zeroTrack(std::size_t{kMbrReportSectors} * disk::kSectorSize);
  // A failure here does not return: the MBR report is still written, the scan loop is skipped and
  // the result ends as DiskLost unless a report error outranks it.
  bool diskLost = !readZeroTrack(reader, diskSectors, zeroTrack);
  if (ReportStatus s = writeWholeReport(params.folder, kMbrReportName,
                                        {reinterpret_cast<const char*>(zeroTrack.data()), zeroTrack.size()});
      s != ReportStatus::Ok) {
    result.status = statusOf(s);
    result.detail = folderSlash + std::string(kMbrReportName);
    return result;
  }

  const ReportRange range{params.disk, params.firstLba, params.lastLba, params.driveLetter};
  ReportSet reports(params.folder, structureReportHeader(params.language, range), params.language, counters);
  ExaminerSettings settings{params.searchNtfs, params.searchFat, params.filter, params.language, params.disk, &tables};
  SectorExaminer examiner(settings, reports, counters);

  // Each sector is examined with the sector after it. The last sector of a block waits at the
  // buffer's start for the next block, so that every sector is read once; the range's own last
  // sector is examined with zeros after it.
  constexpr std::size_t kSector = disk::kSectorSize;
  // Room for the carried sector, a full transfer and one sector of zeros after it.
  std::vector<std::uint8_t> buffer((std::size_t{kScanTransferSectors} + 2) * kSector);
  const std::span<const std::uint8_t> bytes(buffer);
  disk::Lba current = params.firstLba;
  bool carried = false;  // buffer[0, 512) holds sector current - 1, not yet examined
  bool stopped = false;
  while (!diskLost && current <= params.lastLba && reports.status() == ReportStatus::Ok) {
    // Polled once per block, so a stop takes effect only after the current block has been
    // examined.
    if (progress.stopRequested.load(std::memory_order_relaxed) != 0) {
      stopped = true;
      break;
    }
    const auto count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(params.lastLba - current + 1, kScanTransferSectors));
    // Compared after the read to learn whether this block had failures; the whole block is then
    // noted as failed, not the single sectors.
    const std::uint64_t failuresBefore = reader.failures();
    const std::optional<std::uint32_t> unreadable =
        reader.readWithRecovery(current, count, std::span(buffer).subspan(kSector, std::size_t{count} * kSector));
    if (!unreadable) {
      diskLost = true;
      break;
    }
    const bool rangeEnds = current + count - 1 == params.lastLba;
    // Past the range's end the bytes are zeros, not what an earlier transfer left there.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>((std::size_t{count} + 1) * kSector), buffer.end(),
              std::uint8_t{0});
    if (reader.failures() != failuresBefore) noteFailure(result.failedRanges, current, current + count);
    // The carried sector at offset 0 now has its successor, the first sector just read, right
    // behind it.
    if (carried) examiner.examine(current - 1, bytes.first(2 * kSector));
    // With blocks of 4 and a range of 0 to 9, the first read examines 0 to 2 and carries 3, the
    // second examines 3 to 6 and carries 7, and the last examines 7, 8 and 9.
    const std::uint32_t now = rangeEnds ? count : count - 1;
    for (std::uint32_t i = 0; i < now; ++i) examiner.examine(current + i, bytes.subspan((1 + std::size_t{i}) * kSector, 2 * kSector));
    carried = !rangeEnds;
    // The block starts one sector into the buffer, so its last sector lies at count * 512.
    if (carried) std::memmove(buffer.data(), buffer.data() + std::size_t{count} * kSector, kSector);
    current += count;
    add(counters.sectorsRead, count);
    // Stored, not added, because the reader keeps a running total.
    counters.readFailures.store(reader.failures(), std::memory_order_relaxed);
    progress.currentLba.store(current, std::memory_order_relaxed);
  }
  result.examinedEnd = current;

  // Must come before closeAll, while the reports are still open.
  examiner.finish();
  const ReportStatus closed = reports.closeAll();
  result.readFailures = reader.failures();
  counters.readFailures.store(result.readFailures, std::memory_order_relaxed);

  // The first match wins: a report failure hides a log failure, which hides a lost disk, which
  // hides a stop. With none of them the status keeps its initial value.
  if (closed != ReportStatus::Ok) {
    result.status = statusOf(closed);
    result.detail = reports.failedPath();
  } else if (reader.loggingFailed()) {
    result.status = ScanStatus::ReportWriteFailed;
    result.detail = errorLog.path();
  } else if (diskLost) {
    result.status = ScanStatus::DiskLost;
  } else if (stopped) {
    result.status = ScanStatus::Stopped;
  }
  // Taken from the folder after closing, so the list shows which report files exist, even after a
  // failed or stopped scan.
  for (Report r : kAllReports)
    if (fileExists(params.folder, reportName(r))) result.reports.push_back(r);
  return result;
}

}  // namespace vartena::diagnostics
