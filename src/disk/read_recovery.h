// Reading failing disks: block reads that fall back to sector-by-sector reads, unreadable
// sectors left as zeros and logged, and the reconnect loop for a disk that stops answering.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "disk/disk_channel.h"
#include "disk/partition_scan.h"

namespace vartena::disk {

constexpr std::uint32_t kScanStepSectors = 128;
constexpr std::uint32_t kBlockSectors = 133;  // the scan step plus five sectors read ahead

enum class ErrorOperation { ReadSector, ReopenBlock, ReopenSector };

// One 55-byte log line: LBA, CHS for 255 × 63, operation, system error code, CR LF.
std::string formatErrorLogLine(Lba lba, ErrorOperation operation, int systemCode);

// The error log of a scan or a cloning. Created at its first entry, with header (the bytes of
// its first line, in the UI language: disktexts::errorLogHeader) when the file is empty.
class ErrorLog {
 public:
  enum class Mode { CreateNew, Append };
  ErrorLog(std::string path, Mode mode, std::string header);
  ~ErrorLog();
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  // Appends one line; false when the file cannot be created or the write is short.
  [[nodiscard]] bool logReadError(Lba lba, ErrorOperation operation, int systemCode);
  const std::string& path() const { return m_path; }
  std::uint64_t lines() const { return m_lines; }

 private:
  std::string m_path;
  Mode m_mode;
  std::string m_header;
  std::FILE* m_file = nullptr;
  std::uint64_t m_lines = 0;
};

// What the reader asks of its caller. Both have defaults (a real sleep; give up at once) so
// that a reader without a user interface never blocks forever.
struct ReadRecoveryHooks {
  std::function<void(int milliseconds)> sleep;
  // The disk cannot be reopened: show the "lost readiness" dialog (disk, the sector being read,
  // the system error code) and return true to try again, false to give up.
  std::function<bool(DiskNumber disk, Lba lba, int systemCode)> lostReadiness;
  // Whether the device that a reopen found under the disk's number is still the disk being read
  // (a drive that drops off the bus may come back under another name, and another disk under
  // its old one). False counts as a failed reopen. Without it every reopened device is taken.
  std::function<bool(SectorDevice& reopened)> acceptReopened;
};

class RecoveringReader {
 public:
  // The channel must be open on the disk to read (in the given mode, used again on every
  // reopen); log may be null (no log is kept).
  RecoveringReader(DiskChannel& channel, ErrorLog* log, ReadRecoveryHooks hooks, OpenMode mode = OpenMode::Read);

  // Reads min(133, last - current + 1) sectors at current into buffer (zero-filled first).
  // Returns the sectors now in the buffer: 0 at the end of the range or when the disk was
  // given up. After a failed block read, the sectors of the step are re-read one by one.
  std::uint32_t readBlockWithRecovery(Lba current, Lba last, MutableByteSpan buffer);

  // Reads count sectors at start one by one into buffer; a sector that cannot be read stays
  // zero and is counted and logged. Returns false when the disk was given up.
  bool rereadSectors(Lba start, std::uint32_t count, MutableByteSpan buffer);

  // Reads count sectors at start in one transfer; on failure reopens the disk, tries the
  // transfer once more, then falls back to rereadSectors:
  // the buffer always ends up with every readable sector and zeros elsewhere. Returns the
  // number of sectors that could not be read, or nullopt when the disk was given up.
  std::optional<std::uint32_t> readWithRecovery(Lba start, std::uint32_t count, MutableByteSpan buffer);

  // Closes and reopens the disk; while reopening fails, logs, asks lostReadiness (with the
  // reopen's error code) and retries.
  bool waitForDisk(Lba lba, ErrorOperation operation, int systemCode);
  // The system error code of the last reopen that failed (0 when none failed).
  int lastReopenError() const { return m_reopenError; }

  std::uint64_t failures() const { return m_failures.load(std::memory_order_relaxed); }
  void resetFailures() { m_failures.store(0, std::memory_order_relaxed); }
  bool loggingFailed() const { return m_logFailed; }

 private:
  void logError(Lba lba, ErrorOperation operation, int code);
  void pause(int milliseconds);

  DiskChannel& m_channel;
  ErrorLog* m_log;
  ReadRecoveryHooks m_hooks;
  DiskNumber m_disk;
  OpenMode m_mode;
  std::atomic<std::uint64_t> m_failures{0};
  bool m_logFailed = false;
  int m_reopenError = 0;
};

// Where a physical LBA lies: the logical disk (drive letter), its file system, the logical
// sector, and the cluster and sector in the cluster (clusters of FAT volumes count from 2).
struct LogicalPosition {
  char driveLetter = 0;
  FsKind fsKind = FsKind::None;
  std::uint64_t logicalSector = 0;
  std::uint64_t cluster = 0;
  std::uint32_t sectorInCluster = 0;
  bool inDataArea = true;  // false for FAT sectors before the data area (no cluster)
};

std::optional<LogicalPosition> logicalPositionOf(const PartitionTables& tables, DiskNumber disk, Lba lba);

}  // namespace vartena::disk
