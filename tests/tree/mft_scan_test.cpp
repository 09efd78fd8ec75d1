#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "tree/listing.h"
#include "tree/result_file.h"
#include "scan_fixture.h"

namespace vartena::ntfs {
namespace {

using test::RecordSpec;
using test::SmallVolume;

RecordSpec file(std::uint32_t n, std::uint32_t parent, std::string name, std::uint64_t size, bool deleted = false) {
  RecordSpec s = test::makeSpec(n, parent, std::move(name));
  s.size = size;
  s.deleted = deleted;
  return s;
}
RecordSpec folder(std::uint32_t n, std::uint32_t parent, std::string name, bool deleted = false) {
  RecordSpec s = test::makeSpec(n, parent, std::move(name));
  s.folder = true;
  s.deleted = deleted;
  return s;
}

// The usual tree: live and deleted folders, files in the root, files whose parent is gone.
void addUsualTree(SmallVolume& v) {
  v.addSystem();
  v.add(folder(16, 5, "Docs"));
  v.add(file(17, 16, "a.txt", 100));
  v.add(folder(18, 5, "Old", true));
  v.add(file(19, 18, "b.doc", 5000, true));
  v.add(file(20, 25, "c.doc", 10, true));
  v.add(file(21, 25, "d.doc", 20, true));
  v.add(folder(22, 5, "Empty"));
  v.add(file(23, 5, "root.txt", 7));
  v.add(file(24, 16, "zero.txt", 0));
  v.add(file(26, 5, "Mountains.jpg", 9));
  v.add(file(27, 5, "MountPointManagerRemoteDatabase", 9));
  v.add(file(28, 5, "tracking.log", 9));
}

std::map<std::string, tree::TreeRecord> byName(const std::vector<tree::TreeRecordBytes>& records) {
  std::map<std::string, tree::TreeRecord> out;
  for (const auto& r : records) out.emplace(std::string(tree::TreeRecord(r).name()), tree::TreeRecord(r));
  return out;
}

class MftScanTest : public ::testing::Test {
 protected:
  test::TempFolder m_folder;
  tree::ScanCounters m_counters;
  tree::ScanOutput output() const { return tree::ScanOutput{m_folder.path(), texts::UiLanguage::English}; }
  tree::ResultFile readBack() {
    auto r = tree::readResultFile(m_folder.file(tree::kResultFileName));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.value() : tree::ResultFile{};
  }
};

TEST_F(MftScanTest, LogicalDiskBuildsLinkedTreeAcrossFragments) {
  SmallVolume v;
  addUsualTree(v);
  testing::MemoryDiskProvider disks;
  disks.add(0, v.image);
  const ScanReport report = scanLogicalDisk(disks, v.params(), test::allFilesFilter(), m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;
  EXPECT_TRUE(m_counters.isFinished());
  EXPECT_EQ(report.lostFolders, 1u);

  const tree::ResultFile result = readBack();
  const auto names = byName(result.records);
  // Kept: Docs, Old (holds only a deleted file), the files with size, one lost folder for 25.
  for (const char* kept : {"Docs", "a.txt", "Old", "b.doc", "c.doc", "d.doc", "root.txt", "Mountains.jpg",
                           "Lost folder              25"}) {
    EXPECT_TRUE(names.count(kept)) << kept;
  }
  // Dropped: the root record, an empty folder, a zero-length file, the system files.
  for (const char* gone : {".", "Empty", "zero.txt", "MountPointManagerRemoteDatabase", "tracking.log"}) {
    EXPECT_FALSE(names.count(gone)) << gone;
  }
  EXPECT_TRUE(names.count("$MFT"));  // listed in the root, never counted as selected
  EXPECT_EQ(result.records.size(), 10u);

  const tree::TreeRecord& a = names.at("a.txt");
  EXPECT_EQ(a.recordLba(), SmallVolume::lbaOf(17));  // in the second fragment
  EXPECT_EQ(a.recordLba(), SmallVolume::kStart + SmallVolume::kSecondLcn * 8 + 2);
  EXPECT_EQ(a.parentNumber(), 16u);
  EXPECT_EQ(a.dataLba(), 100u * 8 + SmallVolume::kStart);
  EXPECT_EQ(a.runCount(), 1);
  EXPECT_EQ(names.at("Docs").sizeField(), 0u);  // the linking mark is taken off on writing
  EXPECT_TRUE(names.at("b.doc").isDeleted());
  const tree::TreeRecord& lost = names.at("Lost folder              25");
  EXPECT_TRUE(lost.isFolder());
  EXPECT_TRUE(lost.isDeleted());
  EXPECT_EQ(lost.recordNumber(), 25u);
  EXPECT_EQ(lost.parentNumber(), 5u);
  EXPECT_EQ(lost.created(), "2017.01.01 00:00");

  EXPECT_EQ(result.header.mode, tree::TreeForm::Ntfs);
  EXPECT_EQ(result.header.existingFound, 5u);  // a.txt root.txt zero.txt Mountains.jpg and $MFT
  EXPECT_EQ(result.header.deletedFound, 3u);
  EXPECT_EQ(result.header.existingSelected, 3u);  // zero-length is rejected by the filter, $MFT not counted
  EXPECT_EQ(result.header.deletedSelected, 3u);
  EXPECT_EQ(result.header.existingFoundBytes, 100u + 7 + 9);
  EXPECT_EQ(result.header.deletedSelectedBytes, 5030u);
  EXPECT_EQ(result.header.serial, "TESTSERIAL0000000001");
  EXPECT_EQ(result.header.volumeStart, SmallVolume::kStart);
  EXPECT_EQ(m_counters.existingFolders.load(), 3u);  // ".", Docs, Empty
  EXPECT_EQ(m_counters.deletedFolders.load(), 1u);
  EXPECT_EQ(m_counters.recordsProcessed.load(), SmallVolume::kRecords);
}

TEST_F(MftScanTest, UnreadableSectorLosesOnlyItsRecord) {
  SmallVolume v;
  addUsualTree(v);
  testing::FaultyDiskProvider disks(0, v.image);
  disks.plan().unreadable.insert(SmallVolume::lbaOf(19) + 1);
  const ScanReport report = scanLogicalDisk(disks, v.params(), test::allFilesFilter(), m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;
  EXPECT_EQ(m_counters.unreadableRecords.load(), 1u);
  const auto names = byName(readBack().records);
  EXPECT_FALSE(names.count("b.doc"));
  EXPECT_FALSE(names.count("Old"));  // it held only the lost record's file
  for (const char* kept : {"a.txt", "c.doc", "d.doc", "root.txt", "Mountains.jpg"}) EXPECT_TRUE(names.count(kept)) << kept;
}

TEST_F(MftScanTest, SelectedFileCountDecidesTheNoFileMessage) {
  struct Case {
    const char* what;
    bool secondFile;
    bool anyFile;
    ScanStatus expected;
  };
  for (const Case& c : {Case{"one file still gives a tree", false, true, ScanStatus::Done},
                        Case{"two files", true, true, ScanStatus::Done},
                        Case{"no file", false, false, ScanStatus::NoFileSelected}}) {
    SCOPED_TRACE(c.what);
    test::TempFolder dir;
    SmallVolume v;
    v.addSystem();
    v.add(folder(16, 5, "Docs"));
    if (c.anyFile) v.add(file(17, 16, "only.doc", 10));
    if (c.secondFile) v.add(file(18, 16, "two.doc", 10));
    testing::MemoryDiskProvider disks;
    disks.add(0, v.image);
    tree::ScanCounters counters;
    const ScanReport report =
        scanLogicalDisk(disks, v.params(), test::allFilesFilter(), counters, tree::ScanOutput{dir.path()});
    EXPECT_EQ(report.status, c.expected);
    EXPECT_TRUE(counters.isFinished());
    EXPECT_EQ(std::filesystem::exists(dir.file(tree::kResultFileName)), c.expected == ScanStatus::Done);
  }
}

TEST_F(MftScanTest, AttributeListInRecordZeroStopsTheScan) {
  SmallVolume v;
  v.record0AttributeList = true;
  addUsualTree(v);
  testing::MemoryDiskProvider disks;
  disks.add(0, v.image);
  const ScanReport report = scanLogicalDisk(disks, v.params(), test::allFilesFilter(), m_counters, output());
  EXPECT_EQ(report.status, ScanStatus::AttributeListInMft);
  EXPECT_TRUE(m_counters.isFinished());
  EXPECT_FALSE(std::filesystem::exists(m_folder.file(tree::kResultFileName)));
}

TEST_F(MftScanTest, MissingDiskIsReported) {
  testing::MemoryDiskProvider disks;
  const ScanReport report = scanLogicalDisk(disks, SmallVolume().params(), test::allFilesFilter(), m_counters, output());
  EXPECT_EQ(report.status, ScanStatus::DiskUnavailable);
  EXPECT_TRUE(m_counters.isFinished());
}

TEST_F(MftScanTest, FragmentModeReadsTheTableAndSkipsIndexNames) {
  SmallVolume v;
  addUsualTree(v);
  v.add(file(29, 5, "$I30x.doc", 50, true));
  testing::MemoryDiskProvider disks;
  disks.add(0, v.image);
  std::vector<MftFragment> fragments = SmallVolume::fragments();
  fragments.push_back({32, 40, 0});  // an LBA of 0 ends the table
  const ScanReport report =
      scanMftFragments(disks, v.params(), fragments, 31, test::allFilesFilter(), m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done);
  const auto names = byName(readBack().records);
  EXPECT_TRUE(names.count("a.txt"));
  EXPECT_EQ(names.at("a.txt").recordLba(), SmallVolume::lbaOf(17));
  EXPECT_FALSE(names.count("$I30x.doc"));
  EXPECT_EQ(m_counters.recordsProcessed.load(), 32u);
}

TEST_F(MftScanTest, ChainRangesFindRecordsFromAnOddStart) {
  std::vector<std::uint8_t> image(512 * 4096, 0);
  constexpr std::uint64_t kChain = 1001;  // odd sector
  test::putRecord(image, kChain, folder(40, 5, "Chain"));
  test::putRecord(image, kChain + 2, file(41, 40, "one.doc", 10));
  test::putRecord(image, kChain + 4, file(42, 40, "two.doc", 20, true));
  test::putRecord(image, kChain + 6, file(43, 5, "$I30.doc", 20, true));
  testing::MemoryDiskProvider disks;
  disks.add(0, image);
  for (std::uint32_t start : {1000u, 1001u}) {
    SCOPED_TRACE(start);
    ChainRanges ranges{};
    ranges[0] = {0, 0};  // skipped
    ranges[3] = {start, 12};
    tree::ScanCounters counters;
    const ScanReport report =
        scanChainRanges(disks, SmallVolume().params(), ranges, test::allFilesFilter(), counters, output());
    ASSERT_EQ(report.status, ScanStatus::Done);
    const auto names = byName(readBack().records);
    ASSERT_TRUE(names.count("one.doc"));
    EXPECT_EQ(names.at("one.doc").recordLba(), kChain + 2);
    EXPECT_EQ(names.at("two.doc").recordLba(), kChain + 4);
    EXPECT_TRUE(names.count("$I30.doc"));  // chains keep them
    EXPECT_TRUE(names.count("Chain"));
    EXPECT_EQ(counters.recordsProcessed.load(), 12u);
  }
}

// ntfs-3g moves the $FILE_NAME of a file whose runlist outgrows its record into an extension
// record, which may lie before or after the base record.
TEST_F(MftScanTest, NamesInExtensionRecordsArePairedWithTheirBaseRecords) {
  const auto base = [](std::uint32_t n, std::uint64_t size, std::uint16_t sequence, bool deleted = false) {
    RecordSpec s = file(n, 5, "", size, deleted);
    s.nameElsewhere = true;
    s.sequence = sequence;
    s.runs = {{2, 300 + n}, {1, 400 + n}};
    return s;
  };
  const auto names = [](std::uint32_t n, std::uint32_t parent, std::string name, std::uint32_t baseNumber,
                        std::uint16_t sequence, bool deleted = false) {
    RecordSpec s = file(n, parent, std::move(name), 0, deleted);
    s.baseReference = baseNumber | (std::uint64_t{sequence} << 48);
    return s;
  };
  SmallVolume v;
  v.addSystem();
  v.add(folder(16, 5, "Docs"));
  v.add(base(17, 5000, 3));
  v.add(names(18, 16, "after.doc", 17, 3));
  v.add(names(19, 16, "before.doc", 20, 2));
  v.add(base(20, 6000, 2));
  // Freeing a record bumps its sequence number; its extension keeps the old one, and ntfs-3g
  // writes the end marker over the type and length of the extension's first attribute.
  v.add(base(21, 7000, 4, true));
  v.add(names(22, 16, "gone.doc", 21, 3, true));
  disk::put32(v.image, SmallVolume::lbaOf(22) * 512 + 0x38, 0xFFFFFFFF);
  disk::put32(v.image, SmallVolume::lbaOf(22) * 512 + 0x3C, 0);
  // A name left over from an earlier file of record 23 is not this file's name.
  v.add(base(23, 8000, 5));
  v.add(names(24, 16, "stale.doc", 23, 2));
  // An extension naming a base that has its own name changes nothing.
  v.add(file(25, 16, "whole.doc", 10));
  v.add(names(26, 16, "link.doc", 25, 1));
  testing::MemoryDiskProvider disks;
  disks.add(0, v.image);
  const ScanReport report = scanLogicalDisk(disks, v.params(), test::allFilesFilter(), m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;
  const auto kept = byName(readBack().records);

  struct Expected {
    const char* name;
    std::uint32_t record;
    std::uint64_t size;
    bool deleted;
  };
  for (const Expected& e : {Expected{"after.doc", 17, 5000, false}, Expected{"before.doc", 20, 6000, false},
                            Expected{"gone.doc", 21, 7000, true}}) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(kept.count(e.name));
    const tree::TreeRecord& r = kept.at(e.name);
    EXPECT_EQ(r.recordNumber(), e.record);
    EXPECT_EQ(r.recordLba(), SmallVolume::lbaOf(e.record));  // the base record, not the name's
    EXPECT_EQ(r.parentNumber(), 16u);
    EXPECT_EQ(r.size(), e.size);
    EXPECT_EQ(r.isDeleted(), e.deleted);
    EXPECT_EQ(r.runCount(), 2);
    EXPECT_EQ(r.dataLba(), (300u + e.record) * 8 + SmallVolume::kStart);
    EXPECT_EQ(r.extension(), "DOC");
  }
  EXPECT_FALSE(kept.count("stale.doc"));
  EXPECT_FALSE(kept.count("link.doc"));
  EXPECT_TRUE(kept.count("whole.doc"));
  EXPECT_EQ(m_counters.existingSelected.load(), 3u);  // after, before, whole
  EXPECT_EQ(m_counters.deletedSelected.load(), 1u);
  EXPECT_EQ(m_counters.recordsProcessed.load(), SmallVolume::kRecords);
}

TEST_F(MftScanTest, ListingFileHasOneLinePerRecordWithDiskLba) {
  SmallVolume v;
  addUsualTree(v);
  testing::MemoryDiskProvider disks;
  disks.add(0, v.image);
  filters::FilterSettings filter = test::allFilesFilter();
  filter.analyticTextFile = true;
  const ScanReport report = scanLogicalDisk(disks, v.params(), filter, m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done);
  const auto size = std::filesystem::file_size(m_folder.file(tree::kListingFileName));
  EXPECT_EQ(size, 137u + 9u * 170u);  // ten records, the lost folder has no line
}

}  // namespace
}  // namespace vartena::ntfs
