// Copying a range of sectors from a disk that may be failing: chunks read through the
// read-error handling (unreadable sectors retried, logged and left as zeros, so the output keeps
// its alignment), written to a sink (another disk, a file), every write checked. One loop serves
// the clone and the dump.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "disk/read_recovery.h"
#include "service/write_guard.h"
#include "state/operation.h"

namespace vartena::service {

// Where copied sectors go. put() writes data (whole sectors) as sectors [index, index + n) of
// the output, counted from its first sector; on failure it says how many of them it wrote.
class SectorSink {
 public:
  virtual ~SectorSink() = default;
  struct PutFailure {
    std::uint64_t written = 0;  // sectors of data written before the failure
    int systemCode = 0;
  };
  [[nodiscard]] virtual std::optional<PutFailure> put(std::uint64_t index, disk::ByteSpan data) = 0;
};

// The clone's target: sectors go to targetFirst + index of a guarded disk.
class DiskSink final : public SectorSink {
 public:
  DiskSink(GuardedDisk& disk, disk::Lba targetFirst) : m_disk(disk), m_first(targetFirst) {}
  std::optional<PutFailure> put(std::uint64_t index, disk::ByteSpan data) override;

 private:
  GuardedDisk& m_disk;
  disk::Lba m_first;
};

// The counters of a copy, shared with its progress window. operation.position is the current
// source LBA, operation.done the sectors copied, operation.total the sectors of the range,
// operation.firstLba its first LBA; operation.stopRequested stops the copy between chunks.
struct CopyProgress {
  state::OperationCounters operation;
  std::atomic<std::uint64_t> outputPosition{0};  // the next output sector (the clone's target LBA)
  std::atomic<std::uint64_t> badSectors{0};      // sectors that could not be read (left as zeros)

  void reset() {
    operation.reset();
    outputPosition.store(0, std::memory_order_relaxed);
    badSectors.store(0, std::memory_order_relaxed);
  }
};

enum class CopyEnd { Complete, Stopped, SourceLost, WriteFailed };

struct CopyResult {
  CopyEnd end = CopyEnd::Complete;
  std::uint64_t copied = 0;      // sectors written to the output
  disk::Lba stoppedAt = 0;       // the source LBA not copied (SourceLost, WriteFailed, Stopped)
  int systemCode = 0;            // WriteFailed
};

// A transfer of 1 MiB: large enough to stream at the disk's speed, small enough that a failing
// chunk is re-read sector by sector quickly.
inline constexpr std::uint32_t kCopyChunkSectors = 2048;

// Copies count sectors from first through reader into sink (output index 0 for first). The
// reader's channel must be open on the source. outputFirst is what outputPosition starts at.
CopyResult copySectors(disk::RecoveringReader& reader, disk::Lba first, std::uint64_t count, SectorSink& sink,
                       CopyProgress& progress, std::uint64_t outputFirst = 0,
                       std::uint32_t chunkSectors = kCopyChunkSectors);

}  // namespace vartena::service
