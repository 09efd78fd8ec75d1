// The diagnostic scan: every sector of a range of a physical disk examined for file-system
// structures (sector_examiner.h), with the reports of the analysis folder written as it goes.
// Set-up removes the earlier scan's reports and writes DISKI and the MBR copy; the range is read
// in large transfers (a failing transfer falls back to single sectors, each unreadable one left
// as zeros, logged in ERROR and skipped); the end writes the chain still open and closes the
// reports. Packing is the caller's next step (packer.h).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "diagnostics/diagnostic_counters.h"
#include "diagnostics/report_names.h"
#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "disk/read_recovery.h"
#include "filters/filter_settings.h"
#include "texts/language.h"

namespace vartena::diagnostics {

// Sectors read per transfer. 128 sectors (64 KiB) keep the buffer in a core's own cache while the
// sectors are examined: larger transfers measured slower, not faster (bench/diagnose_bench.sh).
// A record that starts in a block's last sector is read whole with the next block's first.
constexpr std::uint32_t kScanTransferSectors = 128;

struct DiagnosticScanParams {
  disk::DiskNumber disk = 0;
  disk::Lba firstLba = 0;
  disk::Lba lastLba = 0;       // included
  std::string folder;          // absolute path of the analysis folder
  bool searchNtfs = true;
  bool searchFat = false;
  filters::FilterSettings filter;
  char driveLetter = 0;        // the logical drive chosen, 0 for a physical disk (report headers)
  texts::UiLanguage language = texts::UiLanguage::English;
};

// What the SCAN window shares with the worker besides the counters: the current LBA (worker to
// window), and the stop request and the abandon flag (window to worker). An abandoned scan ends
// like a stopped one but is not packed: the program ends right after it.
struct ScanProgress {
  std::atomic<std::uint64_t> currentLba{0};
  std::atomic<std::uint32_t> stopRequested{0};
  std::atomic<std::uint32_t> abandoned{0};
  void reset() {
    currentLba.store(0, std::memory_order_relaxed);
    stopRequested.store(0, std::memory_order_relaxed);
    abandoned.store(0, std::memory_order_relaxed);
  }
};

enum class ScanStatus {
  Completed,          // the whole range was examined
  Stopped,            // the user stopped it; the reports hold what was found
  DiskLost,           // the disk stopped answering and the user gave up
  OpenFailed,         // the disk could not be opened
  ReportCreateFailed,
  ReportWriteFailed,
};

// A run of sectors in which reads failed (merged while contiguous).
struct FailedRange {
  disk::Lba firstLba = 0;
  disk::Lba endLba = 0;  // exclusive
};

struct DiagnosticScanResult {
  ScanStatus status = ScanStatus::Completed;
  std::string detail;                  // the failing path or system error
  std::uint64_t readFailures = 0;
  std::vector<FailedRange> failedRanges;  // at most kMaxFailedRanges; the ERROR report has every sector
  std::vector<Report> reports;         // the reports that exist at the end, in kAllReports order
  disk::Lba examinedEnd = 0;           // the first LBA not examined
};

constexpr std::size_t kMaxFailedRanges = 32;

DiagnosticScanResult runDiagnosticScan(disk::DiskProvider& provider, const disk::PartitionTables& tables,
                                       const DiagnosticScanParams& params, DiagnosticCounters& counters,
                                       ScanProgress& progress, const disk::ReadRecoveryHooks& hooks);

}  // namespace vartena::diagnostics
