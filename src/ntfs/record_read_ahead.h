// RecordReadAhead: reads runs of FILE records ahead of the scan that decodes them. Reader threads
// fill transfer buffers while the scan works through the one it holds, so the disk (or the page
// cache) and the decoder work at the same time. While a RecordReadAhead lives only its readers
// touch the device; the records, and anything counted from them, stay with the thread that calls
// next(), which gets the transfers in order whatever the number of readers.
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
  // per record, 0 for a record that could not be read (its bytes are then zero).
  struct Chunk {
    disk::Lba lba = 0;
    std::span<std::uint8_t> bytes;
    std::span<const std::uint8_t> readable;
    std::size_t records() const { return readable.size(); }
  };

  // Reads the runs in transfers of at most transferBytes (at least one record) into `buffers`
  // buffers taken in turn. A transfer that fails is read again record by record; only the records
  // that still fail are lost. With more than one reader, transfers are read side by side: only
  // for a device whose reads may run at the same time (a file descriptor read with pread).
  RecordReadAhead(disk::SectorDevice& device, std::vector<RecordRun> runs, std::size_t transferBytes,
                  std::size_t buffers, std::size_t readers = 1);
  ~RecordReadAhead();
  RecordReadAhead(const RecordReadAhead&) = delete;
  RecordReadAhead& operator=(const RecordReadAhead&) = delete;

  // The next transfer, or nothing after the last. A chunk stays valid until the next call.
  std::optional<Chunk> next();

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
    std::vector<std::uint8_t> readable;
    bool filled = false;
    std::size_t turn = 0;  // the transfer that may fill this buffer next
  };

  void readEvery(std::size_t first, std::size_t step);
  void stopReaders();
  void fill(Slot& slot, const Transfer& t);
  Chunk chunkOf(Slot& slot, const Transfer& t);

  disk::SectorDevice& m_device;
  std::vector<Transfer> m_transfers;
  std::size_t m_slotRecords;
  std::vector<Slot> m_slots;
  std::size_t m_next = 0;          // the transfer next() hands out next
  bool m_holding = false;          // the caller holds the slot of transfer m_next - 1
  bool m_stop = false;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::thread> m_readers;  // none when they could not be started: next() reads then
};

}  // namespace vartena::ntfs
