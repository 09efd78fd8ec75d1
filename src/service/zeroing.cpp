/*
 * Writes zeros over a sector range of a disk and keeps a 44-byte resume record so that an
 * interrupted run can go on. zeroRange writes through the guarded disk, publishes its counters
 * after each successful write and, at intervals, flushes before handing the next LBA to the
 * caller's savePoint. The record functions turn such a point into bytes, replace or delete the
 * file, and look for the disk whose serial and sector count match it. The last three functions
 * turn the raw counts into a percentage, a speed and a remaining time in integer arithmetic.
 */
#include "service/zeroing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "disk/le_bytes.h"
#include "disk/transfer_buffer.h"
#include "service/output_file.h"

namespace vartena::service {
namespace {

// An empty folder means the current directory, so the path never becomes one at the root.
std::string recordPath(const std::string& folder) { return (folder.empty() ? std::string(".") : folder) + "/" + kZeroResumeName; }

// The caller must leave 8 bytes from at: the highest offset used here, 36, ends exactly at 44. A
// value of 0x0102 is stored as 02 01 followed by six zero bytes.
void putLe64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> encodeResumeRecord(const ZeroResumeRecord& record) {
  // Filling with spaces first pads a short serial; a longer one is cut at kSerialWidth.
  std::vector<std::uint8_t> bytes(kZeroResumeSize, ' ');
  for (std::size_t i = 0; i < disk::kSerialWidth && i < record.serial.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(record.serial[i]);
  putLe64(bytes, 20, record.next);
  putLe64(bytes, 28, record.last);
  putLe64(bytes, 36, record.diskSectors);
  return bytes;
}

std::optional<ZeroResumeRecord> decodeResumeRecord(disk::ByteSpan bytes) {
  if (bytes.size() != kZeroResumeSize) return std::nullopt;
  ZeroResumeRecord r;
  r.serial.assign(reinterpret_cast<const char*>(bytes.data()), disk::kSerialWidth);
  r.next = disk::le64(bytes, 20);
  r.last = disk::le64(bytes, 28);
  r.diskSectors = disk::le64(bytes, 36);
  // Together the first two tests put next and last on the disk, and they also refuse a sector
  // count of 0, as no last is below it.
  if (r.last >= r.diskSectors || r.next > r.last || blankSerial(r.serial)) return std::nullopt;
  return r;
}

bool blankSerial(const std::string& serial) {
  // An empty serial counts as blank too, since all_of holds for an empty range.
  return std::all_of(serial.begin(), serial.end(), [](char c) { return c == ' ' || c == '\0'; });
}

disk::Outcome saveResumeRecord(const std::string& folder, const ZeroResumeRecord& record) {
  if (blankSerial(record.serial)) return disk::makeError(disk::Status::OutOfRange, "a disk without a serial has no resume record");
  return replaceFileAtomically(recordPath(folder), encodeResumeRecord(record));
}

disk::Outcome removeResumeRecord(const std::string& folder) {
  const std::string path = recordPath(folder);
  // lstat does not follow a symbolic link, so a link under this name is refused below and not
  // unlinked.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return disk::makeError(disk::Status::NotADisk, path + ": is not a regular file", ENODEV);
  if (::unlink(path.c_str()) != 0) return disk::makeError(disk::Status::IoError, path + ": cannot be deleted", errno);
  return {};
}

ResumeCheck checkZeroingResume(const std::string& folder, const std::vector<disk::DiskRecord>& disks) {
  ResumeCheck check;
  const std::string path = recordPath(folder);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return check;
  // Set ahead of the checks, so that each early return below reports a file that exists but cannot
  // be used.
  check.state = ResumeState::Damaged;
  if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kZeroResumeSize)) return check;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(kZeroResumeSize);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return check;
  const auto record = decodeResumeRecord(bytes);
  if (!record) return check;
  check.record = *record;
  check.state = ResumeState::NoDiskMatches;
  // The index becomes the disk number, hence the second bound; the first match ends the search.
  for (std::size_t n = 0; n < disks.size() && n < static_cast<std::size_t>(disk::kMaxDisks); ++n) {
    const disk::DiskRecord& d = disks[n];
    // The serial comparison is exact, padding included, and the size is compared in whole sectors.
    if (d.present && d.serial == record->serial && d.sizeBytes / disk::kSectorSize == record->diskSectors) {
      check.state = ResumeState::DiskMatches;
      check.disk = static_cast<disk::DiskNumber>(n);
      break;
    }
  }
  return check;
}

ZeroResult zeroRange(GuardedDisk& disk, disk::Lba first, std::uint64_t count, ZeroProgress& progress,
                     const std::function<bool(disk::Lba next)>& savePoint, std::uint64_t saveEvery) {
  // Built on the first call and shared by later ones; block and single-sector writes both take a
  // prefix of it.
  static const disk::TransferBuffer zeroBlock(std::size_t{kZeroBlockSectors} * disk::kSectorSize);
  const disk::ByteSpan zeros = zeroBlock.span();
  state::OperationCounters& op = progress.operation;
  op.firstLba.store(first, std::memory_order_relaxed);
  op.total.store(count, std::memory_order_relaxed);
  op.position.store(first, std::memory_order_relaxed);
  ZeroResult result;
  std::uint64_t done = 0;
  std::uint64_t blocksSinceSave = 0;
  // The stores are relaxed and separate, so a reader may briefly see done from one write and
  // position from another.
  auto publish = [&] {
    op.done.store(done, std::memory_order_relaxed);
    op.position.store(first + done, std::memory_order_relaxed);
    progress.bytesWritten.store(done * disk::kSectorSize, std::memory_order_relaxed);
  };
  auto writeOne = [&](std::uint64_t sectors) {
    const auto data = zeros.first(static_cast<std::size_t>(sectors) * disk::kSectorSize);
    if (auto failed = disk.write(first + done, data)) {
      result.end = ZeroEnd::WriteFailed;
      result.failure = *failed;
      return false;
    }
    // Moves only after a successful write, so on failure first + done is still the start of the
    // block or sector that failed.
    done += sectors;
    publish();
    return true;
  };
  // done never passes count, so the subtraction cannot wrap. A count of 1300 gives two blocks
  // (1024 sectors) here and 276 single sectors below.
  while (count - done >= kZeroBlockSectors) {
    if (op.stopRequested.load(std::memory_order_relaxed) != 0) {
      result.end = ZeroEnd::Stopped;
      result.done = done;
      return result;
    }
    if (!writeOne(kZeroBlockSectors)) {
      result.done = done;
      return result;
    }
    if (++blocksSinceSave >= saveEvery) {
      blocksSinceSave = 0;
      // The point saved must already be on the disk.
      if (auto failed = disk.flush(first + done)) {
        result.end = ZeroEnd::WriteFailed;
        result.failure = *failed;
        result.done = done;
        return result;
      }
      ++result.saves;
      if (savePoint && !savePoint(first + done)) {
        result.end = ZeroEnd::SaveFailed;
        result.done = done;
        return result;
      }
    }
  }
  while (done < count) {
    if (op.stopRequested.load(std::memory_order_relaxed) != 0) {
      result.end = ZeroEnd::Stopped;
      break;
    }
    if (!writeOne(1)) break;
  }
  result.done = done;
  return result;
}

int zeroPercent(std::uint64_t done, std::uint64_t count) {
  // Dividing before multiplying avoids overflow but rounds: 2500 of 5000 gives 250 / 5 = 50, while
  // 1999 of 1999 gives 199 / 1, which the cap brings down to 100.
  const std::uint64_t unit = count / 1000;
  if (unit == 0) return count == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(100, done * 100 / count));
  return static_cast<int>(std::min<std::uint64_t>(100, (done / 10) / unit));
}

std::uint64_t zeroSpeed(std::uint64_t bytesWritten, std::uint64_t elapsedMs) {
  // 262,144,000 bytes in 1000 ms give 256,000 KiB / 1000 = 256.
  return elapsedMs == 0 ? 0 : bytesWritten / 1024 / elapsedMs;
}

std::optional<std::uint64_t> zeroRemainingSeconds(std::uint64_t done, std::uint64_t left, std::uint64_t elapsedMs) {
  if (elapsedMs == 0) return std::nullopt;
  // 200,000 sectors in 1000 ms make 200 per ms, so 1,000,000 left take 5 seconds. A rate below one
  // per ms rounds to 0 and gives no estimate.
  const std::uint64_t perMs = done / elapsedMs;
  if (perMs == 0) return std::nullopt;
  return left / perMs / 1000;
}

}  // namespace vartena::service
