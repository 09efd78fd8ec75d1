/*
 * Reads sectors from failing disks by trying one large transfer first and going down to single
 * sectors only after the disk has been closed and reopened. Both recovering reads pass through
 * waitForDisk and then rereadSectors, sharing the channel, a running failure counter and an
 * optional log. Log trouble only sets a flag and does not stop the reading, while giving up on the
 * disk does. Separately, logicalPositionOf turns a physical LBA into a drive letter, sector and
 * cluster.
 */
#include "disk/read_recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstring>
#include <thread>

namespace vartena::disk {
namespace {

// Each text is 13 characters wide, which the fixed length of the log line depends on.
const char* operationText(ErrorOperation operation) {
  switch (operation) {
    case ErrorOperation::ReadSector: return "Read   sector";
    case ErrorOperation::ReopenBlock: return "ReOpen  block";
    case ErrorOperation::ReopenSector: return "ReOpen sector";
  }
  return "Read   sector";
}

// The last `width` characters of a right-aligned decimal number (numbers that do not fit keep
// their last digits).
std::string rightAligned(std::uint64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() >= width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

std::string formatErrorLogLine(Lba lba, ErrorOperation operation, int systemCode) {
  // The log always assumes 255 heads and 63 sectors per track.
  const std::uint64_t sector = lba % 63 + 1;
  // LBA 1000000 gives sector 2, head 63 and cylinder 62, logged as 62-063-02; sectors count from
  // 1, the other two from 0.
  const std::uint64_t head = (lba / 63) % 255;
  const std::uint64_t cylinder = lba / 63 / 255;
  char chs[16];
  std::snprintf(chs, sizeof chs, "%03u-%02u", static_cast<unsigned>(head), static_cast<unsigned>(sector));
  std::string code = std::to_string(systemCode);
  // At most five characters may remain, or the padding length 5 - code.size() below would wrap
  // around to a huge value.
  if (code.size() > 5) code = code.substr(code.size() - 5);
  std::string line;
  line.reserve(55);
  line += rightAligned(lba, 11);
  line += "| ";
  line += rightAligned(cylinder, 6);
  line += "-";
  line += chs;
  line += "  |";
  line += operationText(operation);
  line += "|  ";
  line += std::string(5 - code.size(), ' ') + code;
  line += "   \r\n";
  return line;
}

ErrorLog::ErrorLog(std::string path, Mode mode, std::string header)
    : m_path(std::move(path)), m_mode(mode), m_header(std::move(header)) {}

ErrorLog::~ErrorLog() {
  if (m_file) std::fclose(m_file);
}

// The file is opened at the first entry, so a run without errors creates none; a failed open is
// tried again at the next entry.
bool ErrorLog::logReadError(Lba lba, ErrorOperation operation, int systemCode) {
  if (!m_file) {
    // Only ever a regular file: a link or a device node planted under the log's name is refused.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (m_mode == Mode::Append ? O_APPEND : 0);
    const int fd = ::open(m_path.c_str(), flags, 0644);
    if (fd < 0) return false;
    struct stat st {};
    // Truncating only after fstat has shown a regular file leaves anything else untouched.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (m_mode == Mode::CreateNew && ::ftruncate(fd, 0) != 0)) {
      ::close(fd);
      return false;
    }
    m_file = ::fdopen(fd, m_mode == Mode::Append ? "ab" : "wb");
    if (!m_file) {
      ::close(fd);
      return false;
    }
    // A stream just opened for appending need not start at the end, so the seek makes ftell give
    // the real size.
    std::fseek(m_file, 0, SEEK_END);
    if (std::ftell(m_file) == 0 && std::fwrite(m_header.data(), 1, m_header.size(), m_file) != m_header.size())
      return false;
  }
  const std::string line = formatErrorLogLine(lba, operation, systemCode);
  if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size()) return false;
  std::fflush(m_file);
  ++m_lines;
  return true;
}

RecoveringReader::RecoveringReader(DiskChannel& channel, ErrorLog* log, ReadRecoveryHooks hooks, OpenMode mode)
    : m_channel(channel), m_log(log), m_hooks(std::move(hooks)), m_disk(channel.disk()), m_mode(mode) {}

void RecoveringReader::pause(int milliseconds) {
  if (m_hooks.sleep) {
    m_hooks.sleep(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

void RecoveringReader::logError(Lba lba, ErrorOperation operation, int code) {
  if (m_log && !m_log->logReadError(lba, operation, code)) m_logFailed = true;
}

// The disk is closed and reopened even if only one sector was bad; when the first reopen succeeds,
// nothing is logged and the user is not asked.
bool RecoveringReader::waitForDisk(Lba lba, ErrorOperation operation, int systemCode) {
  for (;;) {
    m_channel.close();
    Outcome reopened = m_channel.open(m_disk, m_mode);
    if (reopened && (!m_hooks.acceptReopened || m_hooks.acceptReopened(*m_channel.device()))) return true;
    int code = systemCode;
    // If a read failed with EIO and the reopen fails with ENOENT, ENOENT is reported; the read's
    // code remains only when the reopen gives none.
    if (!reopened && reopened.error().systemCode != 0) code = reopened.error().systemCode;
    if (reopened) {
      m_channel.close();  // another disk answers under this number: never read from it
      code = ENODEV;
    }
    // What the user is shown is why the disk cannot be reopened now, not the read that failed first.
    m_reopenError = code;
    logError(lba, operation, code);
    if (!m_hooks.lostReadiness || !m_hooks.lostReadiness(m_disk, lba, code)) return false;
  }
}

bool RecoveringReader::rereadSectors(Lba start, std::uint32_t count, MutableByteSpan buffer) {
  count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(buffer.size() / kSectorSize));
  for (std::uint32_t i = 0; i < count; ++i) {
    auto sector = buffer.subspan(std::size_t{i} * kSectorSize, kSectorSize);
    m_channel.seekLba(start + i);
    TransferResult r = m_channel.readSectors(sector, 1);
    if (r.ok && r.bytes == kSectorSize) continue;
    if (r.ok) continue;  // past the end of the device: the sector simply reads as zeros
    std::fill(sector.begin(), sector.end(), std::uint8_t{0});
    m_failures.fetch_add(1, std::memory_order_relaxed);
    logError(start + i, ErrorOperation::ReadSector, r.systemCode);
    // After a successful reopen the loop goes on with the next sector: the failed one is not tried
    // again, and each such sector costs this pause.
    pause(1000);
    if (!waitForDisk(start + i, ErrorOperation::ReopenSector, r.systemCode)) return false;
  }
  return true;
}

std::uint32_t RecoveringReader::readBlockWithRecovery(Lba current, Lba last, MutableByteSpan buffer) {
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
  if (current > last) return 0;
  // last is inclusive, so current 1000 and last 1009 leave 10 sectors; the check above keeps the
  // unsigned subtraction from wrapping.
  const std::uint64_t remaining = last - current + 1;
  const std::uint32_t capacity = static_cast<std::uint32_t>(buffer.size() / kSectorSize);
  const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::uint64_t>({remaining, kBlockSectors, capacity}));
  m_channel.seekLba(current);
  TransferResult r = m_channel.readSectors(buffer, count);
  if (r.ok) return static_cast<std::uint32_t>(r.bytes / kSectorSize);
  pause(1000);
  if (!waitForDisk(current, ErrorOperation::ReopenBlock, r.systemCode)) return 0;
  // Only the scan step is re-read (never beyond the range's end); the read-ahead sectors come
  // with the next block.
  const std::uint32_t step = std::min(count, kScanStepSectors);
  // A block of 133 sectors returns 128 after recovery and a tail of 10 returns 10, so the caller
  // must advance by no more than the returned count.
  if (!rereadSectors(current, step, buffer)) return 0;
  return step;
}

std::optional<std::uint32_t> RecoveringReader::readWithRecovery(Lba start, std::uint32_t count, MutableByteSpan buffer) {
  count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(buffer.size() / kSectorSize));
  m_channel.seekLba(start);
  TransferResult r = m_channel.readSectors(buffer, count);
  if (r.ok) return 0u;
  // The counter runs on across calls, so the result is a difference: 7 before and 9 after mean 2
  // unreadable sectors here.
  const std::uint64_t before = failures();
  pause(1000);
  if (!waitForDisk(start, ErrorOperation::ReopenBlock, r.systemCode)) return std::nullopt;
  // A disk that dropped off and came back reads again in one transfer; only a transfer that
  // still fails is taken sector by sector.
  m_channel.seekLba(start);
  if (m_channel.readSectors(buffer, count).ok) return 0u;
  if (!rereadSectors(start, count, buffer)) return std::nullopt;
  return static_cast<std::uint32_t>(failures() - before);
}

std::optional<LogicalPosition> logicalPositionOf(const PartitionTables& tables, DiskNumber disk, Lba lba) {
  if (!validDiskNumber(disk)) return std::nullopt;
  const DiskPartitions& d = tables.disks[static_cast<std::size_t>(disk)];
  for (int s = 0; s < d.slotCount && s < kSlotsPerDisk; ++s) {
    const LogicalDisk& slot = d.slots[static_cast<std::size_t>(s)];
    // The search ends at the first slot without a letter, so slots after it are not examined.
    if (slot.driveLetter == 0) break;
    const Lba start = slot.wholeDisk ? 0 : slot.startLba;
    if (lba < start || lba > slot.endLba) continue;
    LogicalPosition pos;
    pos.driveLetter = slot.driveLetter;
    pos.fsKind = slot.fsKind;
    pos.logicalSector = lba - start;
    const std::uint32_t spc = slot.sectorsPerCluster ? slot.sectorsPerCluster : 1;
    if (slot.fsKind == FsKind::Ntfs) {
      pos.cluster = pos.logicalSector / spc;
      pos.sectorInCluster = static_cast<std::uint32_t>(pos.logicalSector % spc);
    } else if (slot.fsKind == FsKind::Fat32 || slot.fsKind == FsKind::Fat16) {
      // The data area follows the FAT copies the boot sector counts (0, which no system writes: 2).
      const std::uint64_t fats = slot.bootSector[0x10] != 0 ? slot.bootSector[0x10] : 2;
      std::uint64_t dataStart = std::uint64_t{slot.reservedSectors} + fats * slot.fatSectors;
      // The FAT-16 root directory lies before the data area, 32 bytes an entry, rounded up to
      // whole sectors: 512 entries take 32.
      if (slot.fsKind == FsKind::Fat16) dataStart += (std::uint64_t{slot.rootEntries} * 32 + kSectorSize - 1) / kSectorSize;
      if (pos.logicalSector < dataStart) {
        pos.inDataArea = false;
      } else {
        const std::uint64_t rel = pos.logicalSector - dataStart;
        // With data starting at 2032 and 8 sectors per cluster, logical sector 2050 is 18 sectors
        // in: cluster 4, sector 2.
        pos.cluster = rel / spc + 2;
        pos.sectorInCluster = static_cast<std::uint32_t>(rel % spc);
      }
    }
    // Other file systems leave with cluster 0 and inDataArea still true, so fsKind tells whether
    // the cluster means anything.
    return pos;
  }
  return std::nullopt;
}

}  // namespace vartena::disk
