/*
 * Checks how RecoveringReader gets through bad sectors and a disk that disappears, what the error
 * log then holds, and how an LBA is traced to a volume and cluster. FaultyDiskProvider follows a
 * plan of unreadable sectors and of reads and opens after which the disk is gone or back. When a
 * large transfer fails, the reader goes over it sector by sector, leaves zeros for what it cannot
 * read and logs it; when the disk is gone, it reopens and asks through a hook whether to go on.
 * The hooks replace waiting and the dialog with counters, so the tests run without delay.
 */
#include "disk/read_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/faulty_disk.h"
#include "fixtures/temp_dir.h"

namespace vartena::disk {
namespace {

using testing::FaultyDiskProvider;

// The log writes whatever first line it is given (the UI's language is not its business).
const std::string kHeader = "    LBA    |Physical address|   Command   |Error code\r\n";

// A disk whose every sector is filled with a byte derived from its LBA, so misplaced or
// stale sectors show.
std::vector<std::uint8_t> patternedDisk(std::uint64_t sectors) {
  // Multiplying by 7 gives neighbouring sectors different bytes, and a value returns only after
  // 256 sectors. At LBA 73 and 329 the byte comes out as 0 (73 × 7 + 1 = 512), so a good sector
  // there looks like an unreadable one. The ranges whose contents are compared here do not include
  // them.
  std::vector<std::uint8_t> bytes(sectors * kSectorSize);
  for (std::uint64_t s = 0; s < sectors; ++s)
    std::fill_n(bytes.begin() + static_cast<long>(s * kSectorSize), kSectorSize, static_cast<std::uint8_t>(s * 7 + 1));
  return bytes;
}

// Binary mode keeps each \r\n as two bytes, which the length checks on the log depend on.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ReadRecoveryTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test writes into an
  // empty path.
  void SetUp() override { ASSERT_FALSE(temp.path().empty()); }
  // The lambdas write into the fixture's own fields through this, so the hooks may be used only
  // while the fixture lives. Returning true from lostReadiness means to keep trying.
  ReadRecoveryHooks quietHooks() {
    ReadRecoveryHooks hooks;
    hooks.sleep = [this](int ms) { sleptMs += ms; };
    hooks.lostReadiness = [this](DiskNumber, Lba lba, int) {
      dialogLbas.push_back(lba);
      return true;
    };
    return hooks;
  }
  // Must stay declared before dir, since members are initialised in order of declaration and dir
  // is built from this path.
  testing::TempDir temp;
  std::filesystem::path dir{temp.path()};
  int sleptMs = 0;
  std::vector<Lba> dialogLbas;
};

TEST_F(ReadRecoveryTest, BlockWithOneUnreadableSectorKeepsTheOthers) {
  FaultyDiskProvider provider(0, patternedDisk(1000));
  provider.plan().unreadable = {105};
  DiskChannel channel(provider);
  ASSERT_TRUE(channel.open(0).ok());
  ErrorLog log((dir / "errors.txt").string(), ErrorLog::Mode::CreateNew, kHeader);
  RecoveringReader reader(channel, &log, quietHooks());
  std::vector<std::uint8_t> block(kBlockSectors * kSectorSize, 0xEE);

  // The first transfer fails as a whole because of LBA 105. The second pass covers the 128 sectors
  // of the block proper, hence 128 and not the 133 of an undisturbed read.
  EXPECT_EQ(reader.readBlockWithRecovery(100, 999, block), 128u);
  EXPECT_EQ(reader.failures(), 1u);
  for (std::uint32_t i = 0; i < 128; ++i) {
    // Index 5 is LBA 105. The first and last byte of each sector are compared, which would show a
    // sector shifted or filled only in part.
    const std::uint8_t expected = i == 5 ? 0 : static_cast<std::uint8_t>((100 + i) * 7 + 1);
    ASSERT_EQ(block[i * kSectorSize], expected) << "sector " << i;
    ASSERT_EQ(block[i * kSectorSize + 511], expected) << "sector " << i;
  }
  // The read-ahead sectors are not part of the re-read step and stay zero.
  EXPECT_EQ(block[130 * kSectorSize], 0);

  // The log is still open at this point, so each line must reach the file when it is logged and
  // not only when the log is closed.
  const std::string text = readFile(dir / "errors.txt");
  ASSERT_EQ(text.size(), 110u);
  EXPECT_EQ(text.substr(0, 55), kHeader);
  // LBA 105 lies 42 sectors into the second track, which is cylinder 0, head 1, sector 43. Header
  // and line have 55 bytes each, together 110.
  EXPECT_EQ(text.substr(55), "        105|      0-001-43  |Read   sector|      5   \r\n");
  // The waits add up in the hook, so this shows that the reader asked for at least two seconds in
  // all without the test spending them.
  EXPECT_GE(sleptMs, 2000);
}

TEST_F(ReadRecoveryTest, VanishedDiskAsksUntilItIsBackAndContinuesAtTheSameSector) {
  FaultyDiskProvider provider(0, patternedDisk(400));
  provider.plan().vanishAfterReads = 1;  // the first block reads, then the disk drops off
  provider.plan().vanishOpens = 3;
  DiskChannel channel(provider);
  ASSERT_TRUE(channel.open(0).ok());
  ErrorLog log((dir / "errors.txt").string(), ErrorLog::Mode::CreateNew, kHeader);
  RecoveringReader reader(channel, &log, quietHooks());
  std::vector<std::uint8_t> block(kBlockSectors * kSectorSize);

  // A clean read brings 128 sectors and five more of read-ahead. The next block still starts at
  // 128, so those five are read again.
  ASSERT_EQ(reader.readBlockWithRecovery(0, 399, block), 133u);
  ASSERT_EQ(reader.readBlockWithRecovery(128, 399, block), 128u);
  // Three failed reopens: three dialogs for the block's first sector, then the disk is back.
  EXPECT_EQ(dialogLbas, (std::vector<Lba>{128, 128, 128}));
  // A disk that comes back costs no sector, so failures stays 0 although reopens were logged. The
  // log holds the header and one line for each of the three failed reopens.
  EXPECT_EQ(reader.failures(), 0u);
  for (std::uint32_t i = 0; i < 128; ++i)
    ASSERT_EQ(block[i * kSectorSize], static_cast<std::uint8_t>((128 + i) * 7 + 1)) << "sector " << i;
  const std::string text = readFile(dir / "errors.txt");
  EXPECT_EQ(text.size(), 55u * 4);
  EXPECT_NE(text.find("ReOpen  block"), std::string::npos);
}

TEST_F(ReadRecoveryTest, GivingUpEndsTheRead) {
  FaultyDiskProvider provider(0, patternedDisk(400));
  provider.plan().vanishAfterReads = 0;
  provider.plan().vanishOpens = 1000;
  DiskChannel channel(provider);
  ASSERT_TRUE(channel.open(0).ok());
  ReadRecoveryHooks hooks = quietHooks();
  int asked = 0;
  // Answers yes to the first question and no to the second. The plan refuses far more opens than
  // that, so only the answer can end the read.
  hooks.lostReadiness = [&](DiskNumber, Lba, int) { return ++asked < 2; };
  // A reader without a log is allowed; it recovers in the same way and writes nothing.
  RecoveringReader reader(channel, nullptr, hooks);
  std::vector<std::uint8_t> block(kBlockSectors * kSectorSize);
  EXPECT_EQ(reader.readBlockWithRecovery(0, 399, block), 0u);
  EXPECT_EQ(asked, 2);
}

TEST_F(ReadRecoveryTest, LastBlockIsReadInOneTransferOfItsTrueLength) {
  FaultyDiskProvider provider(0, patternedDisk(300));
  DiskChannel channel(provider);
  ASSERT_TRUE(channel.open(0).ok());
  RecoveringReader reader(channel, nullptr, quietHooks());
  std::vector<std::uint8_t> block(kBlockSectors * kSectorSize);
  // The count is compared before and after, so reads made while opening would not disturb the
  // check.
  const int readsBefore = provider.plan().reads;
  EXPECT_EQ(reader.readBlockWithRecovery(256, 299, block), 44u);
  EXPECT_EQ(provider.plan().reads - readsBefore, 1);
  // A start beyond the last LBA of the range is an empty read: 0 sectors and no error.
  EXPECT_EQ(reader.readBlockWithRecovery(300, 299, block), 0u);
}

TEST_F(ReadRecoveryTest, ShortBlockWithBadSectorNeverRereadsPastTheRange) {
  FaultyDiskProvider provider(0, patternedDisk(300));
  provider.plan().unreadable = {290};
  DiskChannel channel(provider);
  ASSERT_TRUE(channel.open(0).ok());
  RecoveringReader reader(channel, nullptr, quietHooks());
  std::vector<std::uint8_t> block(kBlockSectors * kSectorSize);
  // The range ends at 295 although the device goes on to 299. The 40 sectors from 256 to 295 are
  // the most the second pass may touch.
  EXPECT_EQ(reader.readBlockWithRecovery(256, 295, block), 40u);
  EXPECT_EQ(reader.failures(), 1u);
}

TEST_F(ReadRecoveryTest, ReadWithRecoveryCountsUnreadableSectors) {
  FaultyDiskProvider provider(0, patternedDisk(300));
  provider.plan().unreadable = {10, 12};
  DiskChannel channel(provider);
  ASSERT_TRUE(channel.open(0).ok());
  RecoveringReader reader(channel, nullptr, quietHooks());
  std::vector<std::uint8_t> buffer(16 * kSectorSize);
  auto bad = reader.readWithRecovery(8, 16, buffer);
  // An empty result would mean that the user gave up. Bad sectors alone still give a value, here
  // their number.
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(*bad, 2u);
  EXPECT_EQ(buffer[2 * kSectorSize], 0);
  EXPECT_EQ(buffer[3 * kSectorSize], static_cast<std::uint8_t>(11 * 7 + 1));
}

// The disk drops off while the sectors of a failed transfer are read one by one, and the user
// gives up at the question: the read ends there, with that one question, through either reader.
TEST_F(ReadRecoveryTest, GivingUpDuringTheSectorBySectorReadEndsItAtOnce) {
  struct Case {
    const char* what;
    int readsBeforeTheDiskGoes;  // up to the read of sector 10, which finds the disk gone
    bool block;
  };
  // Both cases lose the disk at sector 10, the third sector of one range and the eleventh of the
  // other, so the allowed number of reads differs.
  for (const Case& c : {Case{"readWithRecovery of 8 sectors at 8", 4, false},
                        Case{"readBlockWithRecovery at 0", 11, true}}) {
    SCOPED_TRACE(c.what);
    // Each case gets its own provider and channel, since the plan's counters are used up by a run.
    FaultyDiskProvider provider(0, patternedDisk(400));
    provider.plan().unreadable = {10};
    provider.plan().vanishAfterReads = c.readsBeforeTheDiskGoes;
    provider.plan().vanishOpens = 1000;
    DiskChannel channel(provider);
    ASSERT_TRUE(channel.open(0).ok());
    ReadRecoveryHooks hooks = quietHooks();
    std::vector<Lba> asked;
    hooks.lostReadiness = [&](DiskNumber, Lba lba, int) {
      asked.push_back(lba);
      return false;
    };
    RecoveringReader reader(channel, nullptr, hooks);
    std::vector<std::uint8_t> block(kBlockSectors * kSectorSize);
    if (c.block) {
      // Sectors 0 to 9 had been read by then, yet the result is 0: after giving up, no partial
      // count is reported. The other reader says the same with an empty optional.
      EXPECT_EQ(reader.readBlockWithRecovery(0, 399, block), 0u);
    } else {
      EXPECT_FALSE(reader.readWithRecovery(8, 8, block).has_value());
    }
    // Exactly one entry is allowed. A second one would mean that the reader went on to sector 11,
    // or asked again, after the answer was no.
    EXPECT_EQ(asked, std::vector<Lba>{10});
  }
}

// A range whose end lies past the device's last sector (299), with a bad sector before it: the
// bad sector is the one failure, logged once; the sectors past the end read as zeros without a
// question or a log line.
TEST_F(ReadRecoveryTest, RangePastTheDeviceEndWithABadSectorInIt) {
  // 298 is 4 × 63 + 46, and sectors count from 1, which gives head 4, sector 47.
  const std::string badLine = "        298|      0-004-47  |Read   sector|      5   \r\n";
  // Being void, the lambda may use ASSERT, but a failure leaves only the lambda and the test goes
  // on.
  auto expectSectors = [](const std::vector<std::uint8_t>& buffer, Lba first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const Lba lba = first + i;
      const std::uint8_t want = lba == 298 || lba >= 300 ? 0 : static_cast<std::uint8_t>(lba * 7 + 1);
      ASSERT_EQ(buffer[i * kSectorSize], want) << "LBA " << lba;
      ASSERT_EQ(buffer[i * kSectorSize + 511], want) << "LBA " << lba;
    }
  };
  {
    FaultyDiskProvider provider(0, patternedDisk(300));
    provider.plan().unreadable = {298};
    DiskChannel channel(provider);
    ASSERT_TRUE(channel.open(0).ok());
    ErrorLog log((dir / "range.txt").string(), ErrorLog::Mode::CreateNew, kHeader);
    RecoveringReader reader(channel, &log, quietHooks());
    std::vector<std::uint8_t> buffer(8 * kSectorSize, 0xEE);
    // Covers 296 to 303. Four of the eight sectors lie past the end, but only 298 counts as bad.
    const auto bad = reader.readWithRecovery(296, 8, buffer);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(*bad, 1u);
    EXPECT_EQ(reader.failures(), 1u);
    expectSectors(buffer, 296, 8);
    EXPECT_EQ(readFile(dir / "range.txt"), kHeader + badLine);
  }
  {
    FaultyDiskProvider provider(0, patternedDisk(300));
    provider.plan().unreadable = {298};
    DiskChannel channel(provider);
    ASSERT_TRUE(channel.open(0).ok());
    ErrorLog log((dir / "block.txt").string(), ErrorLog::Mode::CreateNew, kHeader);
    RecoveringReader reader(channel, &log, quietHooks());
    std::vector<std::uint8_t> block(kBlockSectors * kSectorSize, 0xEE);
    // All 65 sectors from 256 to 320 are counted as delivered, although the last 21 are past the
    // end and come back as zeros.
    EXPECT_EQ(reader.readBlockWithRecovery(256, 320, block), 65u);
    EXPECT_EQ(reader.failures(), 1u);
    expectSectors(block, 256, 65);
    EXPECT_EQ(readFile(dir / "block.txt"), kHeader + badLine);
  }
  // Checked once for both readers, as the hooks of both collect into the same list.
  EXPECT_TRUE(dialogLbas.empty());
}

TEST_F(ReadRecoveryTest, AppendedLogGetsItsHeaderOnlyWhenItIsEmpty) {
  const std::string path = (dir / "cloning.txt").string();
  {
    // The inner scopes close one log before the next opens the same path. The second then finds a
    // file with content and adds its line without a header.
    ErrorLog first(path, ErrorLog::Mode::Append, "HEAD\r\n");
    ASSERT_TRUE(first.logReadError(7, ErrorOperation::ReadSector, 5));
  }
  {
    ErrorLog second(path, ErrorLog::Mode::Append, "HEAD\r\n");
    ASSERT_TRUE(second.logReadError(8, ErrorOperation::ReopenSector, 6));
  }
  EXPECT_EQ(readFile(path), "HEAD\r\n"
                            "          7|      0-000-08  |Read   sector|      5   \r\n"
                            "          8|      0-000-09  |ReOpen sector|      6   \r\n");
  // CreateNew on a path that already exists starts over: the two earlier lines are gone and the
  // header is written again.
  ErrorLog fresh(path, ErrorLog::Mode::CreateNew, "HEAD\r\n");
  ASSERT_TRUE(fresh.logReadError(9, ErrorOperation::ReopenBlock, 7));
  EXPECT_EQ(readFile(path), "HEAD\r\n          9|      0-000-10  |ReOpen  block|      7   \r\n");
}

TEST(ErrorLogLine, ColumnsAndChsFor255By63) {
  struct Case {
    Lba lba;
    ErrorOperation op;
    int code;
    const char* line;
  };
  // LBA 62 is the last sector of the first track, and 16065 the first sector of cylinder 1. For
  // 2^32, 267349 whole cylinders leave 5611 sectors, which is 89 tracks and 4 sectors, so sector
  // 5.
  const Case cases[] = {
      {16065, ErrorOperation::ReadSector, 23, "      16065|      1-000-01  |Read   sector|     23   \r\n"},
      {62, ErrorOperation::ReopenBlock, 5, "         62|      0-000-63  |ReOpen  block|      5   \r\n"},
      {4294967296ull, ErrorOperation::ReopenSector, 121, " 4294967296| 267349-089-05  |ReOpen sector|    121   \r\n"},
  };
  for (const Case& c : cases) {
    const std::string line = formatErrorLogLine(c.lba, c.op, c.code);
    EXPECT_EQ(line.size(), 55u);
    EXPECT_EQ(line, c.line);
  }
}

TEST(LogicalPosition, FindsTheSlotAndCluster) {
  PartitionTables tables;
  DiskPartitions& d = tables.disks[1];
  d.slotCount = 3;
  d.slots[0].startLba = 2048;
  d.slots[0].endLba = 10000;
  d.slots[0].fsKind = FsKind::Ntfs;
  d.slots[0].sectorsPerCluster = 8;
  d.slots[0].driveLetter = 'C';
  d.slots[1].startLba = 20000;
  d.slots[1].endLba = 40000;
  d.slots[1].fsKind = FsKind::Fat32;
  d.slots[1].sectorsPerCluster = 4;
  d.slots[1].reservedSectors = 32;
  d.slots[1].fatSectors = 100;
  d.slots[1].driveLetter = 'D';
  d.slots[2].startLba = 50000;
  d.slots[2].endLba = 60000;  // no letter: the walk stops here

  // NTFS clusters are counted from the start of the volume: offset 43 in clusters of 8 is cluster
  // 5, sector 3.
  auto ntfs = logicalPositionOf(tables, 1, 2048 + 8 * 5 + 3);
  ASSERT_TRUE(ntfs);
  EXPECT_EQ(ntfs->driveLetter, 'C');
  EXPECT_EQ(ntfs->cluster, 5u);
  EXPECT_EQ(ntfs->sectorInCluster, 3u);

  // The data area starts after 32 reserved sectors and two FATs of 100, at 232. Nine sectors into
  // it, clusters of 4 give 2 remainder 1, and since FAT numbers its data clusters from 2 this is
  // cluster 4.
  auto fat = logicalPositionOf(tables, 1, 20000 + 232 + 9);
  ASSERT_TRUE(fat);
  EXPECT_EQ(fat->driveLetter, 'D');
  EXPECT_EQ(fat->cluster, 4u);
  EXPECT_EQ(fat->sectorInCluster, 1u);

  // Offset 40 falls inside the first FAT. The volume is still found, but the position is marked as
  // outside the data area, so no cluster is checked.
  auto fatArea = logicalPositionOf(tables, 1, 20000 + 40);
  ASSERT_TRUE(fatArea);
  EXPECT_FALSE(fatArea->inDataArea);

  // A volume with one FAT (boot byte 0x10): its data area starts a FAT earlier.
  d.slots[1].bootSector[0x10] = 1;
  auto oneFat = logicalPositionOf(tables, 1, 20000 + 132 + 9);
  ASSERT_TRUE(oneFat);
  EXPECT_EQ(oneFat->cluster, 4u);
  EXPECT_EQ(oneFat->sectorInCluster, 1u);

  // Three ways to get no position: a slot without a letter, the gap between the first two slots,
  // and a disk number outside 0 to 7.
  EXPECT_FALSE(logicalPositionOf(tables, 1, 55000));
  EXPECT_FALSE(logicalPositionOf(tables, 1, 15000));
  EXPECT_FALSE(logicalPositionOf(tables, 9, 100));
}

}  // namespace
}  // namespace vartena::disk
