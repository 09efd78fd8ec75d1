// RecordReadAhead: reads runs of FILE records ahead of the scan that decodes them. Reader threads
// fill transfer buffers while the scan works through the one it holds, so the disk (or the page
// cache) and the decoder work at the same time. While a RecordReadAhead lives only its readers
// touch the device. The thread that calls next() gets the transfers in order whatever the number
// of readers. With a ChunkWork the readers do the rest as well: each works on the transfer it
// read, so that the work of many transfers runs side by side, and the results are taken in order
// by whichever reader finishes the transfer that is next; the scan only waits in run().
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "disk/sector_device.h"

namespace vartena::ntfs {

// `count` records of 1024 bytes lying one after another from `lba`.
struct RecordRun {
  disk::Lba lba = 0;
  std::uint64_t count = 0;
};

class RecordReadAhead {
 public:
  // One transfer as read: its records' bytes (writable, for the decoder's fixups) and one flag
  // per record, 0 for a record that could not be read (its bytes are then zero). slot is the
  // buffer it came in (below `buffers`), which the caller may use to index what it keeps per buffer.
  // With a ChunkWork, take() gets no bytes: only the work sees them.
  struct Chunk {
    disk::Lba lba = 0;
    std::span<std::uint8_t> bytes;
    std::span<const std::uint8_t> readable;
    std::size_t slot = 0;
    std::size_t records() const { return readable.size(); }
  };

  // Work done on each transfer as soon as it is read, by the thread that read it: reader r
  // (below `readers`), or worker `readers` where run() reads the transfer itself. Its results
  // belong to the chunk's slot until take() has had the chunk: take() is called for every chunk
  // in the runs' order, never for two at once, on one reader or another (from the start of the
  // readers, before run() is called). Neither may throw.
  class ChunkWork {
   public:
    virtual void work(std::size_t worker, const Chunk& chunk) = 0;
    virtual void take(const Chunk& chunk) = 0;

   protected:
    ~ChunkWork() = default;
  };

  // Reads the runs in transfers of at most transferBytes (at least one record) into `buffers`
  // buffers taken in turn. A transfer that fails (or that the device gives only in part, as past its
  // end) is read again record by record; only the records that still fail are lost. With more than one reader, transfers are read side by side: only
  // for a device whose reads may run at the same time (a file descriptor read with pread).
  RecordReadAhead(disk::SectorDevice& device, std::vector<RecordRun> runs, std::size_t transferBytes,
                  std::size_t buffers, std::size_t readers = 1, ChunkWork* work = nullptr);
  ~RecordReadAhead();
  RecordReadAhead(const RecordReadAhead&) = delete;
  RecordReadAhead& operator=(const RecordReadAhead&) = delete;

  // Without a ChunkWork: the next transfer, or nothing after the last. A chunk stays valid until
  // the next call.
  std::optional<Chunk> next();
  // With a ChunkWork: returns when every transfer has been read, worked on and taken.
  void run();

 private:
  struct Transfer {
    disk::Lba lba;
    std::size_t count;
  };
  struct FreeBytes {
    void operator()(std::uint8_t* p) const;
  };
  struct Slot {
    std::unique_ptr<std::uint8_t, FreeBytes> bytes;  // left uninitialised: every read fills or zeroes it
                                                     // (none with a ChunkWork)
    std::vector<std::uint8_t> readable;
    bool filled = false;
    std::size_t turn = 0;  // the transfer that may fill this buffer next
  };

  void readTaken(std::size_t reader);
  void takeInOrder(std::unique_lock<std::mutex>& lock);
  void stopReaders();
  void fill(std::size_t worker, std::size_t slotIndex, const Transfer& t);
  Chunk chunkOf(std::size_t slotIndex, const Transfer& t);

  disk::SectorDevice& m_device;
  ChunkWork* m_work;
  std::size_t m_callerWorker = 0;  // the worker number of next() reading itself
  std::vector<Transfer> m_transfers;
  std::size_t m_slotRecords;
  std::vector<Slot> m_slots;
  std::vector<std::unique_ptr<std::uint8_t, FreeBytes>> m_workerBytes;  // with a ChunkWork: one per worker
  std::size_t m_next = 0;          // the transfer next() hands out, or take() gets, next
  std::size_t m_claimed = 0;       // transfers the readers have claimed to read
  bool m_holding = false;          // the caller holds the slot of transfer m_next - 1
  bool m_taking = false;           // a reader is in take()
  bool m_stop = false;
  std::mutex m_mutex;
  // One per buffer: a change to a buffer wakes only the reader and the scan that wait for it.
  std::unique_ptr<std::condition_variable[]> m_changed;
  std::condition_variable m_allTaken;
  std::vector<std::thread> m_readers;  // none when they could not be started: next() reads then
};

}  // namespace vartena::ntfs
