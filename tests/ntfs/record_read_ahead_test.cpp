// RecordReadAhead over a device whose sectors name their own LBA: every record of every run comes
// once, in order, with its LBA and bytes, whatever the transfer size and number of buffers; an
// unreadable sector loses only its record; a reader stopped early ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"
#include "ntfs/record_read_ahead.h"

namespace vartena::ntfs {
namespace {

// Each sector holds its LBA in its first eight bytes; a read that touches a bad sector fails.
class StampedDevice final : public disk::SectorDevice {
 public:
  StampedDevice(std::uint64_t sectors, std::set<disk::Lba> bad) : m_sectors(sectors), m_bad(std::move(bad)) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    ++reads;
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    const std::size_t count = buffer.size() / disk::kSectorSize;
    for (std::size_t s = 0; s < count; ++s) {
      if (m_bad.count(lba + s) != 0) return {};
    }
    for (std::size_t s = 0; s < count && lba + s < m_sectors; ++s) {
      disk::put64(buffer, s * disk::kSectorSize, lba + s);
      buffer[s * disk::kSectorSize + 8] = 0xA5;
    }
    return {true, buffer.size(), 0};
  }
  disk::TransferResult write(disk::Lba, disk::ByteSpan) override { return {}; }
  std::uint64_t sizeBytes() const override { return m_sectors * disk::kSectorSize; }
  disk::DeviceKind kind() const override { return disk::DeviceKind::Memory; }
  disk::Result<disk::MediaInfo> mediaInfo() override { return disk::MediaInfo{}; }
  std::atomic<int> reads{0};

 private:
  std::uint64_t m_sectors;
  std::set<disk::Lba> m_bad;
};

struct Seen {
  disk::Lba lba;
  bool readable;
  bool stamped;  // the bytes are those of the record's two sectors
};

std::vector<Seen> readAll(StampedDevice& device, const std::vector<RecordRun>& runs, std::size_t transferRecords,
                          std::size_t buffers, std::size_t readers = 1) {
  RecordReadAhead reader(device, runs, transferRecords * kFileRecordSize, buffers, readers);
  std::vector<Seen> seen;
  while (const auto chunk = reader.next()) {
    EXPECT_LE(chunk->records(), transferRecords);
    EXPECT_EQ(chunk->bytes.size(), chunk->records() * kFileRecordSize);
    for (std::size_t k = 0; k < chunk->records(); ++k) {
      const disk::Lba lba = chunk->lba + 2 * k;
      const disk::ByteSpan record(chunk->bytes.data() + k * kFileRecordSize, kFileRecordSize);
      const bool stamped = disk::le64(record, 0) == lba && disk::le64(record, disk::kSectorSize) == lba + 1 &&
                           record[8] == 0xA5;
      const bool zero = std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; });
      EXPECT_TRUE(chunk->readable[k] ? stamped : zero) << lba;
      seen.push_back({lba, chunk->readable[k] != 0, stamped});
      // The decoder writes its fixups into the chunk; that must not disturb what comes next.
      std::fill_n(chunk->bytes.data() + k * kFileRecordSize, kFileRecordSize, std::uint8_t{0xEE});
    }
  }
  return seen;
}

std::vector<disk::Lba> expectedLbas(const std::vector<RecordRun>& runs) {
  std::vector<disk::Lba> lbas;
  for (const RecordRun& run : runs)
    for (std::uint64_t k = 0; k < run.count; ++k) lbas.push_back(run.lba + 2 * k);
  return lbas;
}

TEST(RecordReadAhead, EveryRecordOnceInOrder) {
  const std::vector<RecordRun> runs = {{100, 17}, {4000, 1}, {40, 9}, {9000, 0}, {7000, 32}};
  struct Case {
    std::size_t transferRecords;
    std::size_t buffers;
    std::size_t readers;
  };
  for (const Case c : {Case{1, 2, 1}, Case{3, 2, 1}, Case{4, 3, 1}, Case{5, 1, 1}, Case{8, 4, 1}, Case{64, 2, 1},
                       Case{1, 4, 2}, Case{3, 3, 2}, Case{2, 5, 3}, Case{5, 2, 2}, Case{1, 8, 8}}) {
    StampedDevice device(20000, {});
    const std::vector<Seen> seen = readAll(device, runs, c.transferRecords, c.buffers, c.readers);
    const std::vector<disk::Lba> want = expectedLbas(runs);
    ASSERT_EQ(seen.size(), want.size()) << c.transferRecords << "/" << c.buffers << "/" << c.readers;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(seen[i].lba, want[i]);
      EXPECT_TRUE(seen[i].readable && seen[i].stamped) << want[i];
    }
  }
}

TEST(RecordReadAhead, AnUnreadableSectorLosesOnlyItsRecord) {
  // Sector 105 is the second half of the record at 104; sector 7010 the first of the one at 7010.
  for (std::size_t readers : {1, 2}) {
    StampedDevice device(20000, {105, 7010});
    const std::vector<RecordRun> runs = {{100, 17}, {7000, 32}};
    const std::vector<Seen> seen = readAll(device, runs, 4, 3, readers);
    ASSERT_EQ(seen.size(), 49u);
    for (const Seen& s : seen) EXPECT_EQ(s.readable, s.lba != 104 && s.lba != 7010) << s.lba << " " << readers;
  }
}

// With a ChunkWork each transfer is worked on by the reader that read it; what the work left for
// the transfer's slot is there when take() gets the chunk, in order, one at a time.
class RecordingWork final : public RecordReadAhead::ChunkWork {
 public:
  explicit RecordingWork(std::size_t count, std::size_t readers) : slots(count), m_readers(readers) {}
  void work(std::size_t worker, const RecordReadAhead::Chunk& chunk) override {
    std::vector<Seen>& seen = slots.at(chunk.slot).seen;
    seen.clear();
    slots[chunk.slot].worker = worker;
    for (std::size_t k = 0; k < chunk.records(); ++k) {
      const disk::Lba lba = chunk.lba + 2 * k;
      const disk::ByteSpan record(chunk.bytes.data() + k * kFileRecordSize, kFileRecordSize);
      const bool stamped = disk::le64(record, 0) == lba && disk::le64(record, disk::kSectorSize) == lba + 1;
      seen.push_back({lba, chunk.readable[k] != 0, stamped});
      std::fill_n(chunk.bytes.data() + k * kFileRecordSize, kFileRecordSize, std::uint8_t{0xEE});
    }
  }
  void take(const RecordReadAhead::Chunk& chunk) override {
    EXPECT_FALSE(m_inTake.exchange(true));  // never two at once
    EXPECT_TRUE(chunk.bytes.empty());       // only the work sees them
    const Slot& slot = slots.at(chunk.slot);
    EXPECT_EQ(slot.seen.size(), chunk.records());
    EXPECT_LE(slot.worker, m_readers);  // a reader, or run() reading itself
    for (std::size_t k = 0; k < slot.seen.size() && k < chunk.records(); ++k) {
      EXPECT_EQ(slot.seen[k].lba, chunk.lba + 2 * k);
      EXPECT_EQ(slot.seen[k].readable, chunk.readable[k] != 0);
    }
    taken.insert(taken.end(), slot.seen.begin(), slot.seen.end());
    m_inTake = false;
  }
  struct Slot {
    std::vector<Seen> seen;
    std::size_t worker = 0;
  };
  std::vector<Slot> slots;
  std::vector<Seen> taken;

 private:
  std::size_t m_readers;
  std::atomic<bool> m_inTake{false};
};

TEST(RecordReadAhead, WorkIsDoneByTheReadersAndTakenInOrder) {
  const std::vector<RecordRun> runs = {{100, 17}, {4000, 1}, {40, 9}, {7000, 32}};
  struct Case {
    std::size_t transferRecords;
    std::size_t buffers;
    std::size_t readers;
  };
  for (const Case c : {Case{1, 2, 1}, Case{4, 3, 2}, Case{3, 8, 6}, Case{5, 4, 3}, Case{64, 2, 1}, Case{2, 1, 4}}) {
    SCOPED_TRACE(std::to_string(c.transferRecords) + "/" + std::to_string(c.buffers) + "/" + std::to_string(c.readers));
    StampedDevice device(20000, {105, 7010});
    RecordingWork work(c.buffers, c.readers);
    RecordReadAhead reader(device, runs, c.transferRecords * kFileRecordSize, c.buffers, c.readers, &work);
    reader.run();
    const std::vector<Seen>& seen = work.taken;
    const std::vector<disk::Lba> want = expectedLbas(runs);
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(seen[i].lba, want[i]);
      const bool bad = want[i] == 104 || want[i] == 7010;
      EXPECT_EQ(seen[i].readable, !bad) << want[i];
      EXPECT_EQ(seen[i].stamped, !bad) << want[i];
    }
  }
}

TEST(RecordReadAhead, NothingToRead) {
  StampedDevice device(100, {});
  RecordReadAhead reader(device, {}, 4 * kFileRecordSize, 2);
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_EQ(device.reads.load(), 0);
}

TEST(RecordReadAhead, StoppedEarlyEndsCleanly) {
  StampedDevice device(1'000'000, {});
  for (std::size_t taken = 0; taken < 8; ++taken) {
    RecordReadAhead reader(device, {{0, 100'000}}, 16 * kFileRecordSize, 4, 1 + taken % 3);
    for (std::size_t i = 0; i < taken; ++i) ASSERT_TRUE(reader.next().has_value());
  }  // each destructor stops and joins the reader, whichever slot it waits for
  for (std::size_t readers = 1; readers < 6; ++readers) {
    RecordingWork work(6, readers);
    RecordReadAhead reader(device, {{0, 100'000}}, 16 * kFileRecordSize, 6, readers, &work);
  }  // destroyed without run(): the readers stop wherever they are
}

}  // namespace
}  // namespace vartena::ntfs
