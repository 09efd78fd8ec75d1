// The viewer's reading step over memory and fault-injecting disks: the last sector of a disk with
// an odd sector count, an unreadable sector, a disk that cannot be opened, the MFT record scope
// over a fragmented $MFT and its refusals, logical and disconnected-partition positions, the
// GPT copy, the extras of the partition view, and screens that never change the view buffer.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "disk/le_bytes.h"
#include "disk/read_recovery.h"
#include "disktexts/read_texts.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "sample/fat32_builder.h"
#include "sample/gpt_builder.h"
#include "sample/hidden_disk.h"
#include "sample/mbr_builder.h"
#include "sample/ntfs_builder.h"
#include "viewer/gpt_copy_view.h"
#include "viewer/viewer_job.h"
#include "viewer/viewer_screen.h"

namespace vartena::viewer {
namespace {

constexpr auto kEnglish = texts::UiLanguage::English;

class Questions final : public operations::JobQuestions {
 public:
  // Counts the questions and gives one fixed answer. With retry left false the first question ends
  // the attempts; a test that sets it to true needs a disk that opens in the end.
  bool retryLostDisk(disk::DiskNumber, disk::Lba, int) override {
    ++lost;
    return retry;
  }
  bool confirm(const texts::MessagePair&, const std::string&) override { return false; }
  int lost = 0;
  bool retry = false;
};

// Sector k of the disk begins with the 64-bit number k.
std::vector<std::uint8_t> numberedSectors(std::uint64_t count) {
  // The 0xEE filling keeps sector 0, whose number is zero, distinct from a sector of zeros.
  std::vector<std::uint8_t> bytes(count * 512, 0xEE);
  for (std::uint64_t k = 0; k < count; ++k) disk::put64(bytes, k * 512, k);
  return bytes;
}

// Members are initialised in the order they are declared, so tables, questions and log must stay
// above context, which is built from them, and context above reader. The log belongs to this
// struct; the context gets a plain pointer to it.
struct ViewRun {
  disk::DiskProvider& disks;
  disk::PartitionTables tables;
  Questions questions;
  std::unique_ptr<disk::ErrorLog> log;
  ViewerContext context;
  SectorReader reader;
  ViewerState state;
  ViewRun(disk::DiskProvider& provider, const std::string& logPath)
      : disks(provider),
        log(std::make_unique<disk::ErrorLog>(logPath, disk::ErrorLog::Mode::CreateNew, disktexts::errorLogHeader(kEnglish))),
        context{provider, tables, questions, log.get(), [](int) {}},
        reader(context) {}
  // Fills the tables after construction. Tests that look up a volume by letter or a disconnected
  // partition call this first, while purely physical views do without it.
  void discover() { tables = disk::discoverPartitions(disks); }
};

TEST(ViewerRead, TheLastSectorOfAnOddSizedDiskReadsWithoutRetries) {
  testing::TempDir temp;
  // 20001 sectors are LBA 0 to 20000. The view holds two sectors, so at the last LBA its second
  // half lies past the end of the disk.
  testing::FaultyDiskProvider provider(0, numberedSectors(20001));
  // A read past the end would touch LBA 20001 and fail there, starting the read recovery.
  provider.plan().unreadable = {20001};
  ViewRun run(provider, temp.file("VartenaViewerERROR.txt"));
  ASSERT_EQ(viewPhysical(run.state, run.reader, 0, 5), ViewStatus::Shown);
  EXPECT_EQ(run.state.position.rangeEnd, 20001u);
  for (NavCommand command : {NavCommand::End, NavCommand::BlockForward, NavCommand::SectorForward, NavCommand::GroupForward}) {
    // End has already put the position on the last sector. Moving it back to 19950 gives the block
    // step a distance to cover, and it must stop at 20000. The sector and group steps then start
    // on the last sector and must stay there.
    if (command == NavCommand::BlockForward) run.state.position.lba = 19950;
    ASSERT_EQ(navigateAndShow(run.state, run.reader, command), ViewStatus::Shown);
    EXPECT_EQ(run.state.position.lba, 20000u);
    EXPECT_FALSE(run.state.view.readFailed);
    EXPECT_EQ(disk::le64(run.state.view.bytes, 0), 20000u);
    EXPECT_EQ(disk::le64(run.state.view.bytes, 512), 0u);  // nothing after the last sector
  }
  // No failed read means no log line, and the log file itself is absent as well, although the log
  // object was made with CreateNew.
  EXPECT_EQ(run.log->lines(), 0u);
  EXPECT_FALSE(std::filesystem::exists(temp.file("VartenaViewerERROR.txt")));
  EXPECT_EQ(run.questions.lost, 0);
}

TEST(ViewerRead, AnUnreadableSectorIsZerosWithTheErrorLine) {
  testing::TempDir temp;
  testing::FaultyDiskProvider provider(0, numberedSectors(1000));
  provider.plan().unreadable = {101};
  ViewRun run(provider, temp.file("err.txt"));
  // The view at LBA 100 covers sectors 100 and 101, so the bad sector is its second half. The step
  // still counts as Shown; the failure is reported through readFailed and systemCode.
  ASSERT_EQ(viewPhysical(run.state, run.reader, 0, 100), ViewStatus::Shown);
  EXPECT_TRUE(run.state.view.readFailed);
  EXPECT_EQ(run.state.view.systemCode, EIO);
  EXPECT_EQ(disk::le64(run.state.view.bytes, 0), 100u);  // the readable sector is there
  EXPECT_EQ(disk::le64(run.state.view.bytes, 512), 0u);
  EXPECT_EQ(run.log->lines(), 1u);
  const ViewerScreen screen = screenOf({'H', run.state, run.tables, kEnglish});
  // The error line is found by its place on the screen, and blockAt gives null when no block is
  // there. The 5 in its text is not the number of log lines, which is 1 at this point.
  const ScreenBlock* error = screen.blockAt(30, 320);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->style.colour, kErrorRed);
  EXPECT_EQ(error->lines.at(0), "Error reading     5 ");
  // The next sector reads cleanly: the line goes.
  ASSERT_EQ(navigateAndShow(run.state, run.reader, NavCommand::GroupForward), ViewStatus::Shown);
  EXPECT_FALSE(run.state.view.readFailed);
  EXPECT_EQ(screenOf({'H', run.state, run.tables, kEnglish}).blockAt(30, 320), nullptr);
}

TEST(ViewerRead, ReadingAheadKeepsEveryPositionAndItsReadErrors) {
  testing::TempDir temp;
  testing::FaultyDiskProvider provider(0, numberedSectors(1000));
  provider.plan().unreadable = {150};
  ViewRun run(provider, temp.file("err.txt"));
  run.reader.setReadAhead(128);
  ASSERT_EQ(viewPhysical(run.state, run.reader, 0, 100), ViewStatus::Shown);
  // Taken after the first view, so the comparison at the end counts just the reads made while
  // stepping.
  const int readsAtStart = provider.plan().reads;
  std::vector<disk::Lba> failed;
  for (disk::Lba lba = 101; lba <= 300; ++lba) {
    ASSERT_EQ(navigateAndShow(run.state, run.reader, NavCommand::SectorForward), ViewStatus::Shown);
    ASSERT_EQ(run.state.position.lba, lba);
    // Collects the positions whose view reports a failure, to be compared as a whole list after
    // the loop. That catches both a missing error and one that read-ahead spreads to positions
    // whose own two sectors are good.
    if (run.state.view.readFailed) failed.push_back(lba);
    if (lba != 150) {
      EXPECT_EQ(disk::le64(run.state.view.bytes, 0), lba);
    }
    // The second half of the view is the following sector. At LBA 149 that is the unreadable one,
    // so its number is not expected there.
    if (lba + 1 != 150) {
      EXPECT_EQ(disk::le64(run.state.view.bytes, 512), lba + 1);
    }
  }
  EXPECT_EQ(failed, (std::vector<disk::Lba>{149, 150}));  // the two positions that show sector 150
  // Both positions that touch sector 150 log their own line, even with read-ahead switched on.
  EXPECT_EQ(run.log->lines(), 2u);
  // Far fewer reads than positions: the sectors after the failed transfer came 128 at a time.
  EXPECT_LT(provider.plan().reads - readsAtStart, 200);
}

TEST(ViewerRead, ADiskThatCannotBeOpenedIsAskedAbout) {
  testing::TempDir temp;
  testing::FaultyDiskProvider provider(0, numberedSectors(100));
  ViewRun run(provider, temp.file("err.txt"));
  // Set after the run is built, so the failing opens are met by the view and not by the setup. Two
  // failures followed by a success need two answers of "retry".
  provider.plan().failingOpens = 2;
  run.questions.retry = true;
  ASSERT_EQ(viewPhysical(run.state, run.reader, 0, 7), ViewStatus::Shown);
  EXPECT_EQ(run.questions.lost, 2);  // asked after each failed open, then it opened
  EXPECT_EQ(disk::le64(run.state.view.bytes, 0), 7u);

  testing::FaultyDiskProvider gone(0, numberedSectors(100));
  ViewRun given(gone, temp.file("err2.txt"));
  gone.plan().failingOpens = 100;
  EXPECT_EQ(viewPhysical(given.state, given.reader, 0, 7), ViewStatus::DiskNotOpened);
  EXPECT_EQ(given.questions.lost, 1);  // the user gave up at once
}

// A 40000-sector MBR disk with an NTFS volume at LBA 2048 whose $MFT lies in three fragments.
struct NtfsDisk {
  sample::NtfsParams params;
  std::unique_ptr<sample::NtfsBuilder> builder;
  sample::ImageBytes image;
  explicit NtfsDisk(std::uint32_t fragments) {
    params.totalSectors = 32768;
    // hiddenSectors has to equal the partition's start LBA, which build() writes into the MBR and
    // uses to place the volume. The three fields are set before the builder is made from params.
    params.hiddenSectors = 2048;
    params.mftFragments = fragments;
    builder = std::make_unique<sample::NtfsBuilder>(params);
  }
  // Returns void because the ASSERT macros leave their function with a plain return, which also
  // keeps them out of the constructor. A failure here ends build() but not the test that called
  // it.
  void build() {
    auto volume = builder->build();
    ASSERT_TRUE(volume.ok());
    // The volume takes LBA 2048 to 34815, so the 40000 sectors leave unused space behind it.
    image.assign(40000 * 512, 0);
    sample::MbrLayout layout;
    layout.primaries.push_back({sample::kTypeNtfs, 2048, 32768, true});
    ASSERT_TRUE(sample::writeMbr(image, layout).ok());
    ASSERT_TRUE(sample::placeVolume(image, 2048, volume.value()).ok());
  }
};

TEST(ViewerRecords, TheMapHoldsEveryRunOfAFragmentedMft) {
  NtfsDisk d(3);
  const auto mftRuns = d.builder->mftRuns();
  d.build();
  ASSERT_EQ(mftRuns.size(), 3u);
  testing::TempDir temp;
  testing::MemoryDiskProvider provider;
  provider.add(0, d.image);
  ViewRun run(provider, temp.file("err.txt"));
  run.discover();
  const auto volume = volumeOfLetter(run.tables, 'C');
  ASSERT_TRUE(volume);
  ASSERT_EQ(viewMftRecords(run.state, run.reader, *volume, NavScope::MftRecord, 5), ViewStatus::Shown);
  const ViewerPosition& p = run.state.position;
  ASSERT_EQ(p.runMap.runs.size(), 3u);
  std::uint64_t firstRecord = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    // Runs come from the builder in clusters. Eight sectors per cluster plus the volume's start
    // LBA turn them into disk addresses: cluster 100 would be 100 * 8 + 2048 = LBA 2848.
    EXPECT_EQ(p.runMap.runs[i].startLba, mftRuns[i].first * 8 + 2048) << i;
    EXPECT_EQ(p.runMap.runs[i].firstRecord, firstRecord) << i;
    // A record is two sectors, so a cluster of eight holds four. The sum of the earlier runs is
    // the first record number of the next one.
    firstRecord += mftRuns[i].second * 8 / 2;
  }
  EXPECT_EQ(p.maxRecord, d.params.mftRecords - 1);
  // Record 5 begins 5 * 2 = 10 sectors into the $MFT and still lies in the first run.
  EXPECT_EQ(p.lba, mftRuns[0].first * 8 + 2048 + 10);
  const std::vector<std::uint8_t> expected(d.image.begin() + static_cast<long>(p.lba * 512),
                                           d.image.begin() + static_cast<long>(p.lba * 512 + 1024));
  EXPECT_EQ(std::vector<std::uint8_t>(run.state.view.bytes.begin(), run.state.view.bytes.end()), expected);
  // End shows the last record: the last run's LBA plus twice its offset in the run.
  ASSERT_EQ(navigateAndShow(run.state, run.reader, NavCommand::End), ViewStatus::Shown);
  EXPECT_EQ(run.state.position.record, d.params.mftRecords - 1);
  // firstRecord is now the total over the three runs; taking off the last run's own records leaves
  // the number of the first record in that run.
  const std::uint64_t lastRunFirst = firstRecord - mftRuns[2].second * 8 / 2;
  EXPECT_EQ(run.state.position.lba, mftRuns[2].first * 8 + 2048 + (d.params.mftRecords - 1 - lastRunFirst) * 2);
  // A record number beyond maxRecord is clamped.
  ASSERT_EQ(viewMftRecords(run.state, run.reader, *volume, NavScope::MftRecord, 100000), ViewStatus::Shown);
  EXPECT_EQ(run.state.position.record, d.params.mftRecords - 1);
}

TEST(ViewerRecords, ARecordZeroThatIsNoMftIsRefusedAndThePositionStays) {
  NtfsDisk d(1);
  d.build();
  const std::uint64_t mftLba = 2048 + d.params.mftLcn * 8;
  // Wipes the two sectors of record 0, so the boot sector still points to the $MFT but no record
  // is found there.
  std::fill_n(d.image.begin() + static_cast<long>(mftLba * 512), 1024, 0);
  testing::TempDir temp;
  testing::MemoryDiskProvider provider;
  provider.add(0, d.image);
  ViewRun run(provider, temp.file("err.txt"));
  run.discover();
  ASSERT_EQ(viewPhysical(run.state, run.reader, 0, 77), ViewStatus::Shown);
  const ViewerPosition before = run.state.position;
  const auto volume = volumeOfLetter(run.tables, 'C');
  ASSERT_TRUE(volume);
  EXPECT_EQ(viewMftRecords(run.state, run.reader, *volume, NavScope::MftRecord, 3), ViewStatus::BadMft);
  // The whole position is compared: a refused view must leave the disk, LBA and scope of the
  // screen before it in place.
  EXPECT_EQ(run.state.position, before);
  // Record 0 is still wiped, yet the answer is NotNtfs and not BadMft, so the file system kind is
  // checked before the $MFT is judged.
  ViewedVolume fat = *volume;
  fat.fsKind = disk::FsKind::Fat32;
  EXPECT_EQ(viewMftRecords(run.state, run.reader, fat, NavScope::MftRecord, 3), ViewStatus::NotNtfs);
  EXPECT_EQ(viewMessage(ViewStatus::BadMft, kEnglish).title, "THE DISC IS NOT CORRECTLY SPECIFIED!");
}

TEST(ViewerVolumes, FatStartValuesAndClusterPositions) {
  sample::Fat32Params params;
  params.totalSectors = 81920;
  params.hiddenSectors = 1000;
  sample::Fat32Builder builder(params);
  // clusterLba counts from the start of the volume; the disk address needs the partition's 1000
  // sectors added, as in the position checks further down.
  const std::uint64_t cluster2 = builder.clusterLba(2);
  const std::uint64_t cluster9 = builder.clusterLba(9);
  auto volume = builder.build();
  ASSERT_TRUE(volume.ok());
  sample::ImageBytes image(90000 * 512, 0);
  sample::MbrLayout layout;
  layout.primaries.push_back({sample::kTypeFat32Lba, 1000, 81920, false});
  ASSERT_TRUE(sample::writeMbr(image, layout).ok());
  ASSERT_TRUE(sample::placeVolume(image, 1000, volume.value()).ok());
  testing::TempDir temp;
  testing::MemoryDiskProvider provider;
  provider.add(0, image);
  ViewRun run(provider, temp.file("err.txt"));
  run.discover();
  const auto v = volumeOfLetter(run.tables, 'C');
  ASSERT_TRUE(v);
  EXPECT_EQ(v->fatCount, 2u);
  const auto sectors = startValues(*v, false);
  ASSERT_EQ(sectors.size(), 4u);
  EXPECT_STREQ(sectors[0].label, "FAT");
  EXPECT_EQ(sectors[0].value, params.reservedSectors);
  EXPECT_STREQ(sectors[1].label, "FAT_Copy");
  // Two FATs of equal size fill the space between the reserved sectors and cluster 2, so half of
  // that space is one FAT and the copy starts right after the first.
  EXPECT_EQ(sectors[1].value, params.reservedSectors + (cluster2 - params.reservedSectors) / 2);
  EXPECT_STREQ(sectors[2].label, "ROOT");
  EXPECT_EQ(sectors[2].value, cluster2);  // the root directory is cluster 2
  EXPECT_STREQ(sectors[3].label, "DATA");
  EXPECT_EQ(sectors[3].value, cluster2);
  const auto clusters = startValues(*v, true);
  // The FATs lie before cluster 2 and have no cluster number, so the cluster form of the list
  // keeps ROOT and DATA alone.
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(clusters[0].value, 2u);
  EXPECT_EQ(clusters[1].value, 2u);

  ASSERT_EQ(viewVolume(run.state, run.reader, *v, NavScope::LogicalCluster, 9), ViewStatus::Shown);
  EXPECT_EQ(run.state.position.lba, 1000 + cluster9);
  // A cluster below 2 counts as 2; a sector past the volume is its last sector.
  ASSERT_EQ(viewVolume(run.state, run.reader, *v, NavScope::LogicalCluster, 0), ViewStatus::Shown);
  EXPECT_EQ(run.state.position.lba, 1000 + cluster2);
  ASSERT_EQ(viewVolume(run.state, run.reader, *v, NavScope::LogicalSector, 999999), ViewStatus::Shown);
  // 81920 sectors from LBA 1000 end at 82919. rangeEnd is one past that, 82920, so the range is
  // half-open.
  EXPECT_EQ(run.state.position.lba, 1000 + 81920 - 1);
  EXPECT_EQ(run.state.position.rangeStart, 1000u);
  EXPECT_EQ(run.state.position.rangeEnd, 1000u + 81920);

  // One FAT, FAT-16 root entries rounded up to whole sectors.
  ViewedVolume one = *v;
  one.fatCount = 1;
  // Without the second FAT the data begins one FAT earlier, at the place where the copy used to
  // start.
  EXPECT_EQ(one.dataSector(), std::uint64_t{params.reservedSectors} + (cluster2 - params.reservedSectors) / 2);
  EXPECT_EQ(startValues(one, false).size(), 3u);  // no FAT_Copy
  one.fsKind = disk::FsKind::Fat16;
  one.rootEntries = 10;  // 320 bytes: one sector
  EXPECT_EQ(one.rootDirectorySectors(), 1u);
}

TEST(ViewerVolumes, DisconnectedPartitionsAreThoseOfAHiddenDisk) {
  NtfsDisk d(1);
  d.build();
  testing::TempDir temp;
  testing::MemoryDiskProvider plain;
  plain.add(0, d.image);
  ViewRun run(plain, temp.file("err.txt"));
  run.discover();
  // The same partition on an ordinary disk is not disconnected, so the lookup gives nothing until
  // the image has been hidden and discovered anew.
  EXPECT_FALSE(disconnectedPartition(run.tables, 0, 1));
  ASSERT_TRUE(sample::hideDiskImage(d.image).ok());
  testing::MemoryDiskProvider hidden;
  hidden.add(0, d.image);
  ViewRun h(hidden, temp.file("err2.txt"));
  h.discover();
  const auto v = disconnectedPartition(h.tables, 0, 1);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->start, 2048u);
  // Partitions are numbered from 1 and this disk has one, so number 2 finds nothing.
  EXPECT_FALSE(disconnectedPartition(h.tables, 0, 2));
  ASSERT_EQ(viewVolume(h.state, h.reader, *v, NavScope::PartitionCluster, 10), ViewStatus::Shown);
  // Cluster 10 is 10 * 8 = 80 sectors into the partition.
  EXPECT_EQ(h.state.position.lba, 2048u + 80);
}

TEST(ViewerGpt, TheBackupArrayAndTheEntriesAfterAProtectiveMbr) {
  sample::ImageBytes image(4096 * 512, 0);
  sample::GptLayout layout;
  // The entries follow one another in steps of 200 sectors. The twelfth, i = 11, runs from 64 +
  // 2200 = 2264 to 2463, the two numbers looked for in the last line of the view.
  for (int i = 0; i < 12; ++i)
    layout.entries.push_back({sample::kGuidBasicData, {}, 64u + 200u * i, 64u + 200u * i + 199, 0, "part" + std::to_string(i)});
  ASSERT_TRUE(sample::writeGpt(image, layout).ok());
  testing::TempDir temp;
  testing::MemoryDiskProvider provider;
  provider.add(0, image);
  ViewRun run(provider, temp.file("err.txt"));
  ASSERT_EQ(viewGptCopy(run.state, run.reader, 0), ViewStatus::Shown);
  // The backup header takes the last sector, 4095. The 128 entries of 128 bytes fill the 32
  // sectors before it, which puts the array at 4096 - 33 = 4063.
  EXPECT_EQ(run.state.position.lba, 4096u - 33);
  EXPECT_EQ(run.state.gptCopy.entryCount, 128u);
  const TextBlock block = gptCopyView(run.state.gptCopy, kEnglish);
  ASSERT_EQ(block.body.size(), 12u);
  std::string title = block.head[0];
  // Cuts the padding, so the LBA stands in the last 13 columns of the title.
  title.erase(title.find_last_not_of(' ') + 1);
  EXPECT_EQ(title.substr(title.size() - 13), "        4 063");
  EXPECT_EQ(block.body[11].substr(0, 3), " 12");
  EXPECT_EQ(block.body[11].substr(35, 13), "        2 264");
  EXPECT_EQ(block.body[11].substr(49, 13), "        2 463");
  EXPECT_EQ(block.body[11].substr(63, 6), "part11");

  ASSERT_EQ(viewPhysical(run.state, run.reader, 0, 0), ViewStatus::Shown);
  loadExtras(run.state, run.reader, 'P');
  ASSERT_TRUE(run.state.view.haveGptEntries);
  // The primary entry array starts at LBA 2, byte 1024 of the image, after the protective MBR and
  // the primary header.
  EXPECT_TRUE(std::equal(run.state.view.gptEntries.begin(), run.state.view.gptEntries.end(), image.begin() + 1024));

  testing::MemoryDiskProvider tiny;
  // Twenty sectors are fewer than the 33 a backup array and header need, so the subtraction that
  // finds the array would go below zero.
  tiny.add(0, std::vector<std::uint8_t>(20 * 512, 0));
  ViewRun small(tiny, temp.file("err2.txt"));
  EXPECT_EQ(viewGptCopy(small.state, small.reader, 0), ViewStatus::NoGptCopy);
}

TEST(ViewerScreens, PaintingTwiceShowsTheSameRecordAndLeavesTheBytes) {
  NtfsDisk d(1);
  d.build();
  testing::TempDir temp;
  testing::MemoryDiskProvider provider;
  provider.add(0, d.image);
  ViewRun run(provider, temp.file("err.txt"));
  run.discover();
  const auto volume = volumeOfLetter(run.tables, 'C');
  ASSERT_TRUE(volume);
  ASSERT_EQ(viewMftRecords(run.state, run.reader, *volume, NavScope::MftRecord, 0), ViewStatus::Shown);
  loadExtras(run.state, run.reader, 'M');
  // A copy taken after the extras are loaded, so a later difference could come from the painting
  // alone.
  const auto before = run.state.view.bytes;
  // A new canvas is made for each call, so equal texts show that composing the screen leaves
  // nothing behind in the state that would alter the next one.
  auto text = [&](char mode) {
    TextCanvas canvas;
    canvas.clear();
    composeScreen({mode, run.state, run.tables, kEnglish}, canvas);
    std::string out;
    canvas.appendUtf8(out);
    return out;
  };
  const std::string first = text('M');
  EXPECT_EQ(text('M'), first);
  EXPECT_NE(first.find("$MFT"), std::string::npos);
  EXPECT_EQ(run.state.view.bytes, before);
  // The hexadecimal view shows the bytes of the image, update-sequence words as stored.
  const std::uint64_t lba = run.state.position.lba;
  EXPECT_TRUE(std::equal(before.begin(), before.end(), d.image.begin() + static_cast<long>(lba * 512)));
  const std::string hex = text('H');
  char line[64];
  std::snprintf(line, sizeof line, "1F0 %02X", d.image[lba * 512 + 0x1F0]);
  EXPECT_NE(hex.find(line), std::string::npos);
}

}  // namespace
}  // namespace vartena::viewer
