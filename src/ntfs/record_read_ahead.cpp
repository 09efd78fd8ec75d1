#include "ntfs/record_read_ahead.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>

#include "ntfs/file_record.h"

namespace vartena::ntfs {
namespace {

constexpr std::size_t kHugePage = 0x200000;
constexpr std::size_t kPage = 0x1000;

// A transfer buffer on page boundaries. One of 2 MiB or more lies on 2 MiB boundaries and is
// offered to the kernel for 2 MiB pages: a few faults instead of one per 4 KiB on its first
// fill. A smaller one keeps 4 KiB pages, since a 2 MiB page would be cleared whole on its first
// touch. Throws std::bad_alloc as new[] does.
std::uint8_t* allocateBuffer(std::size_t bytes) {
  const bool huge = bytes >= kHugePage;
  const std::size_t align = huge ? kHugePage : kPage;
  const std::size_t rounded = (std::max<std::size_t>(bytes, 1) + align - 1) / align * align;
  void* p = std::aligned_alloc(align, rounded);
  if (p == nullptr) throw std::bad_alloc();
  if (huge) (void)::madvise(p, rounded, MADV_HUGEPAGE);
  return static_cast<std::uint8_t*>(p);
}

}  // namespace

void RecordReadAhead::FreeBytes::operator()(std::uint8_t* p) const { std::free(p); }

RecordReadAhead::RecordReadAhead(disk::SectorDevice& device, std::vector<RecordRun> runs, std::size_t transferBytes,
                                 std::size_t buffers, std::size_t readers, ChunkWork* work)
    : m_device(device),
      m_work(work),
      m_callerWorker(std::max<std::size_t>(readers, 1)),
      m_slotRecords(std::max<std::size_t>(transferBytes / kFileRecordSize, 1)) {
  std::size_t largest = 0;
  for (const RecordRun& run : runs) {
    for (std::uint64_t done = 0; done < run.count;) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(run.count - done, m_slotRecords));
      m_transfers.push_back({run.lba + 2 * done, n});
      largest = std::max(largest, n);
      done += n;
    }
  }
  m_slotRecords = largest;  // no buffer larger than the largest transfer
  if (m_transfers.empty()) return;
  // The buffers are taken here, on the caller's thread, so that a failed allocation is the
  // caller's as it would be without the reader; the second only when there is a second transfer.
  // With a ChunkWork the bytes are done with when the work is, so each reader reads into a
  // buffer of its own, which stays in its processor's cache from one transfer to the next.
  m_slots.resize(std::clamp<std::size_t>(buffers, 1, m_transfers.size()));
  m_changed = std::make_unique<std::condition_variable[]>(m_slots.size());
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    if (m_work == nullptr) m_slots[i].bytes.reset(allocateBuffer(m_slotRecords * kFileRecordSize));
    m_slots[i].readable.resize(m_slotRecords);
    m_slots[i].turn = i;
  }
  if (m_work != nullptr) {
    m_workerBytes.resize(m_callerWorker + 1);
    for (auto& bytes : m_workerBytes) bytes.reset(allocateBuffer(m_slotRecords * kFileRecordSize));
  }
  if (m_slots.size() < 2) return;  // nothing to read ahead of
  const std::size_t count = std::clamp<std::size_t>(readers, 1, m_slots.size() - 1);
  try {
    for (std::size_t r = 0; r < count; ++r) m_readers.emplace_back([this, r] { readTaken(r); });
  } catch (const std::system_error&) {
    // Not every reader could start: next() reads each transfer itself, from the first.
    stopReaders();
  }
}

RecordReadAhead::~RecordReadAhead() { stopReaders(); }

void RecordReadAhead::stopReaders() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_allTaken.notify_all();
  for (std::size_t i = 0; i < m_slots.size(); ++i) m_changed[i].notify_all();
  for (std::thread& reader : m_readers) reader.join();
  m_readers.clear();
}

void RecordReadAhead::fill(std::size_t worker, std::size_t slotIndex, const Transfer& t) {
  Slot& slot = m_slots[slotIndex];
  std::uint8_t* const buffer = m_work != nullptr ? m_workerBytes[worker].get() : slot.bytes.get();
  const std::span<std::uint8_t> bytes(buffer, t.count * kFileRecordSize);
  // A transfer is read only when every byte of it came from the device: past the device's end it
  // answers with zeros, which are no records.
  const auto wholly = [this](disk::Lba lba, std::span<std::uint8_t> into) {
    const disk::TransferResult r = m_device.read(lba, into);
    return r.ok && r.bytes == into.size();
  };
  const bool whole = wholly(t.lba, bytes);
  for (std::size_t k = 0; k < t.count; ++k) {
    slot.readable[k] = whole || wholly(t.lba + 2 * k, bytes.subspan(k * kFileRecordSize, kFileRecordSize));
  }
  if (m_work != nullptr) m_work->work(worker, {t.lba, bytes, {slot.readable.data(), t.count}, slotIndex});
}

// One reader: it claims the next transfer no reader has claimed yet, so that a reader held up (by
// the device, or by a busy machine) delays only the transfer it holds. It waits for the
// transfer's buffer to have its turn, which comes when the transfer that used the buffer before
// has been handed back (by next()) or taken.
void RecordReadAhead::readTaken(std::size_t reader) {
  for (;;) {
    std::size_t i = 0;
    {
      std::unique_lock lock(m_mutex);
      if (m_stop || m_claimed == m_transfers.size()) return;
      i = m_claimed++;
      const Slot& slot = m_slots[i % m_slots.size()];
      m_changed[i % m_slots.size()].wait(lock, [&] { return m_stop || (slot.turn == i && !slot.filled); });
      if (m_stop) return;
    }
    fill(reader, i % m_slots.size(), m_transfers[i]);
    std::unique_lock lock(m_mutex);
    m_slots[i % m_slots.size()].filled = true;
    if (m_work != nullptr) {
      takeInOrder(lock);
    } else {
      lock.unlock();
      m_changed[i % m_slots.size()].notify_all();
    }
  }
}

// Hands every transfer that is next and ready to take(), unless another reader is doing so: that
// one finds the transfer just filled when it looks again. Each buffer taken is free for its next turn.
void RecordReadAhead::takeInOrder(std::unique_lock<std::mutex>& lock) {
  if (m_taking) return;
  m_taking = true;
  while (!m_stop && m_next < m_transfers.size()) {
    const std::size_t slotIndex = m_next % m_slots.size();
    Slot& slot = m_slots[slotIndex];
    if (!slot.filled) break;
    const Chunk chunk = chunkOf(slotIndex, m_transfers[m_next]);
    lock.unlock();
    m_work->take(chunk);
    lock.lock();
    slot.filled = false;
    slot.turn = m_next + m_slots.size();
    ++m_next;
    m_changed[slotIndex].notify_all();
  }
  m_taking = false;
  if (m_next == m_transfers.size()) m_allTaken.notify_all();
}

void RecordReadAhead::run() {
  if (m_readers.empty()) {
    // No reader thread: each transfer is read, worked on and taken here, in turn.
    for (; m_next < m_transfers.size(); ++m_next) {
      const Transfer& t = m_transfers[m_next];
      fill(m_callerWorker, 0, t);
      m_work->take(chunkOf(0, t));
    }
    return;
  }
  std::unique_lock lock(m_mutex);
  m_allTaken.wait(lock, [&] { return m_next == m_transfers.size(); });
}

RecordReadAhead::Chunk RecordReadAhead::chunkOf(std::size_t slotIndex, const Transfer& t) {
  Slot& slot = m_slots[slotIndex];
  const std::size_t bytes = slot.bytes ? t.count * kFileRecordSize : 0;
  return {t.lba, {slot.bytes.get(), bytes}, {slot.readable.data(), t.count}, slotIndex};
}

std::optional<RecordReadAhead::Chunk> RecordReadAhead::next() {
  if (m_readers.empty()) {
    if (m_next == m_transfers.size()) return std::nullopt;
    const Transfer& t = m_transfers[m_next++];
    fill(m_callerWorker, 0, t);
    return chunkOf(0, t);
  }
  if (m_holding) {
    {
      std::lock_guard lock(m_mutex);
      Slot& done = m_slots[(m_next - 1) % m_slots.size()];
      done.filled = false;
      done.turn = m_next - 1 + m_slots.size();
    }
    m_changed[(m_next - 1) % m_slots.size()].notify_all();
    m_holding = false;
  }
  if (m_next == m_transfers.size()) return std::nullopt;
  const std::size_t slotIndex = m_next % m_slots.size();
  {
    std::unique_lock lock(m_mutex);
    m_changed[slotIndex].wait(lock, [&] { return m_slots[slotIndex].filled; });
  }
  m_holding = true;
  return chunkOf(slotIndex, m_transfers[m_next++]);
}

}  // namespace vartena::ntfs
