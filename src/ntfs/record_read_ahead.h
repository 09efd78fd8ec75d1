// RecordReadAhead: reads runs of FILE records one transfer ahead of the scan that decodes them.
// A reader thread fills one transfer buffer while the scan works through the other, so the disk
// (or the page cache) and the decoder work at the same time. While a RecordReadAhead lives only
// its reader touches the device; the records, and anything counted from them, stay with the
// thread that calls next().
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

  // Reads the runs in order in transfers of at most transferBytes (at least one record). A
  // transfer that fails is read again record by record; only the records that still fail are lost.
  RecordReadAhead(disk::SectorDevice& device, std::vector<RecordRun> runs, std::size_t transferBytes,
                  std::size_t buffers);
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
  };

  void readAll();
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
  std::thread m_reader;            // not joinable when it could not be started: next() reads then
};

}  // namespace vartena::ntfs
