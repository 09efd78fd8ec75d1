/*
 * Moves a range of sectors from a recovering reader to a sink, one chunk at a time through a
 * single buffer. Each pass checks for a stop request, reads, updates the bad sector count and
 * writes, and advances the counters only after the sink has accepted the chunk. The progress
 * window may read these counters while the copy runs.
 */
#include "service/sector_copy.h"

#include <algorithm>
#include <vector>

#include "disk/transfer_buffer.h"

namespace vartena::service {

std::optional<SectorSink::PutFailure> DiskSink::put(std::uint64_t index, disk::ByteSpan data) {
  const auto failed = m_disk.write(m_first + index, data);
  if (!failed) return std::nullopt;
  // The failing LBA minus the first LBA of this write is the number of sectors written before it:
  // a write at 3048 failing at 3050 gives 2.
  return PutFailure{failed->lba - (m_first + index), failed->systemCode};
}

CopyResult copySectors(disk::RecoveringReader& reader, disk::Lba first, std::uint64_t count, SectorSink& sink,
                       CopyProgress& progress, std::uint64_t outputFirst, std::uint32_t chunkSectors) {
  // With a chunk of 0 sectors the loop would never advance.
  chunkSectors = std::max<std::uint32_t>(chunkSectors, 1);
  disk::TransferBuffer transfer(std::size_t{chunkSectors} * disk::kSectorSize);
  const disk::MutableByteSpan buffer = transfer.span();
  state::OperationCounters& op = progress.operation;
  op.firstLba.store(first, std::memory_order_relaxed);
  op.total.store(count, std::memory_order_relaxed);
  op.position.store(first, std::memory_order_relaxed);
  progress.outputPosition.store(outputFirst, std::memory_order_relaxed);
  // The reader's failure count may include earlier work, so only the increase from here belongs to
  // this copy.
  const std::uint64_t badBefore = reader.failures();

  CopyResult result;
  std::uint64_t done = 0;
  while (done < count) {
    if (op.stopRequested.load(std::memory_order_relaxed) != 0) {
      result.end = CopyEnd::Stopped;
      break;
    }
    const disk::Lba lba = first + done;
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSectors, count - done));
    const auto chunk = buffer.first(std::size_t{n} * disk::kSectorSize);
    // Unreadable sectors come back as zeros, so the chunk always has its full length.
    if (!reader.readWithRecovery(lba, n, chunk)) {
      result.end = CopyEnd::SourceLost;
      break;
    }
    progress.badSectors.store(reader.failures() - badBefore, std::memory_order_relaxed);
    if (const auto failed = sink.put(done, chunk)) {
      // Sectors written before the failure still count, so stoppedAt names the first one that was
      // not written.
      done += failed->written;
      result.end = CopyEnd::WriteFailed;
      result.systemCode = failed->systemCode;
      break;
    }
    done += n;
    op.done.store(done, std::memory_order_relaxed);
    op.position.store(first + done, std::memory_order_relaxed);
    progress.outputPosition.store(outputFirst + done, std::memory_order_relaxed);
  }
  // Stored again because a failed write leaves the loop before the counters take in its partial
  // progress.
  op.done.store(done, std::memory_order_relaxed);
  op.position.store(first + done, std::memory_order_relaxed);
  progress.outputPosition.store(outputFirst + done, std::memory_order_relaxed);
  progress.badSectors.store(reader.failures() - badBefore, std::memory_order_relaxed);
  result.copied = done;
  result.stoppedAt = first + done;
  return result;
}

}  // namespace vartena::service
