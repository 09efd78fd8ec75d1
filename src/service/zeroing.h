// Zeroing a range of a disk: 256 KiB blocks of zeros, the last fewer than 512 sectors one by
// one, every write checked; every 30,000 blocks the disk is flushed and then the resume point is
// saved, so that a run that is interrupted can be continued from the last saved point.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_catalogue.h"
#include "disk/le_bytes.h"
#include "service/write_guard.h"
#include "state/operation.h"

namespace vartena::service {

inline constexpr std::uint32_t kZeroBlockSectors = 512;      // one block: 256 KiB
inline constexpr std::uint64_t kZeroSaveEveryBlocks = 30000;  // 7,864,320,000 bytes between saves

// ---- the resume record "VartenaDataRecoveryEraserHD.ini" ----

inline constexpr char kZeroResumeName[] = "VartenaDataRecoveryEraserHD.ini";
inline constexpr std::size_t kZeroResumeSize = 44;

// Offsets: serial 0 (20 characters), next LBA 20, last LBA 28, the disk's sector count 36 (all
// 64-bit little-endian). The disk is known by its serial and its size together.
struct ZeroResumeRecord {
  std::string serial;  // 20 characters
  disk::Lba next = 0;
  disk::Lba last = 0;
  std::uint64_t diskSectors = 0;
};

std::vector<std::uint8_t> encodeResumeRecord(const ZeroResumeRecord& record);
// Nothing unless the bytes are a whole record whose range lies on its disk.
std::optional<ZeroResumeRecord> decodeResumeRecord(disk::ByteSpan bytes);

// A serial of spaces names no disk: no resume record is kept for it.
bool blankSerial(const std::string& serial);

// Written beside the program as a temporary file, flushed and renamed over the old record.
[[nodiscard]] disk::Outcome saveResumeRecord(const std::string& folder, const ZeroResumeRecord& record);
[[nodiscard]] disk::Outcome removeResumeRecord(const std::string& folder);

enum class ResumeState { None, Damaged, NoDiskMatches, DiskMatches };
struct ResumeCheck {
  ResumeState state = ResumeState::None;
  ZeroResumeRecord record;
  disk::DiskNumber disk = -1;  // DiskMatches: the disk with the record's serial and size
};
// Looks for the record in folder and for the disk it belongs to among the identified disks (0-7).
ResumeCheck checkZeroingResume(const std::string& folder, const std::vector<disk::DiskRecord>& disks);

// ---- the loop ----

// operation.position: the next LBA to zero; done and total in sectors; firstLba the range's start.
struct ZeroProgress {
  state::OperationCounters operation;
  std::atomic<std::uint64_t> bytesWritten{0};
  void reset() {
    operation.reset();
    bytesWritten.store(0, std::memory_order_relaxed);
  }
};

enum class ZeroEnd { Complete, Stopped, WriteFailed, SaveFailed };
struct ZeroResult {
  ZeroEnd end = ZeroEnd::Complete;
  std::uint64_t done = 0;  // sectors zeroed
  WriteFailure failure;    // WriteFailed
  std::uint64_t saves = 0;
};

// Zeros count sectors from first. After every saveEvery blocks the disk is flushed and then
// savePoint(next LBA) is called; false from it stops the loop (SaveFailed). A stop request is
// seen between blocks.
ZeroResult zeroRange(GuardedDisk& disk, disk::Lba first, std::uint64_t count, ZeroProgress& progress,
                     const std::function<bool(disk::Lba next)>& savePoint, std::uint64_t saveEvery = kZeroSaveEveryBlocks);

// ---- what FIND shows ----

// (done div 10) / (count div 1000): per cent, 0 while count is below 1000 sectors' worth of it.
int zeroPercent(std::uint64_t done, std::uint64_t count);
// Bytes written div 1024 div elapsed milliseconds (kilobytes per millisecond, about MB/s).
std::uint64_t zeroSpeed(std::uint64_t bytesWritten, std::uint64_t elapsedMs);
// left div (done per millisecond) div 1000 seconds; nothing while no sector per millisecond is done.
std::optional<std::uint64_t> zeroRemainingSeconds(std::uint64_t done, std::uint64_t left, std::uint64_t elapsedMs);

}  // namespace vartena::service
