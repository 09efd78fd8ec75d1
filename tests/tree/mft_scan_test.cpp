#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "ntfs/tree_messages.h"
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

// A typed range may run past the disk's end: what lies on the disk is scanned, and no read asks
// for a sector the disk does not have (a device may answer those with zeros, or with errors that
// start the retries and the lost-readiness question).
TEST_F(MftScanTest, AChainRangePastTheDisksEndReadsOnlyTheDisk) {
  constexpr std::uint64_t kSectors = 4096;
  std::vector<std::uint8_t> image(512 * kSectors, 0);
  test::putRecord(image, kSectors - 6, folder(40, 5, "Tail"));
  test::putRecord(image, kSectors - 2, file(41, 40, "last.doc", 10));  // the disk's last two sectors
  testing::FaultyDiskProvider disks(0, image);
  std::uint64_t furthest = 0;
  disks.plan().onRead = [&](disk::Lba lba, std::uint64_t sectors) { furthest = std::max(furthest, lba + sectors); };
  ChainRanges ranges{};
  ranges[0] = {kSectors - 100, 300};
  tree::ScanCounters counters;
  const ScanReport report =
      scanChainRanges(disks, SmallVolume().params(), ranges, test::allFilesFilter(), counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done);
  const auto names = byName(readBack().records);
  ASSERT_TRUE(names.count("last.doc"));
  EXPECT_EQ(names.at("last.doc").recordLba(), kSectors - 2);
  EXPECT_LE(furthest, kSectors);
  EXPECT_EQ(counters.recordsProcessed.load(), 300u);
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


// ---- Full names and hard links ----------------------------------------------------------------

RecordSpec wideFile(std::uint32_t n, std::uint32_t parent, std::u16string name, std::uint64_t size) {
  RecordSpec s = file(n, parent, "", size);
  s.wideName = std::move(name);
  return s;
}

// The entries of a result with their full names from the names file beside it.
struct Entry {
  tree::TreeRecord record;
  std::string fullName;
};
std::map<std::string, Entry> byFullName(const tree::ResultFile& result) {
  std::map<std::string, Entry> out;
  EXPECT_EQ(result.names.size(), result.records.size());
  for (std::size_t i = 0; i < result.records.size() && i < result.names.size(); ++i)
    out.emplace(std::string(result.names.at(i)), Entry{tree::TreeRecord(result.records[i]), std::string(result.names.at(i))});
  return out;
}

TEST_F(MftScanTest, FullNamesGoBesideTheResultAndTheSingleByteNamesKeepEveryCharacter) {
  SmallVolume v;
  v.addSystem();
  v.add(folder(16, 5, "Docs"));
  RecordSpec cyrillic = folder(17, 16, "");
  cyrillic.wideName = u"Отчёты ЁёІіЇїЄєҐґ";
  v.add(cyrillic);
  v.add(wideFile(18, 17, u"中文文件名.txt", 10));
  v.add(wideFile(19, 17, u"mixed Ж中😀.doc", 20));
  v.add(wideFile(20, 16, std::u16string(70, u'я') + u".doc", 30));  // more than the record's 62 bytes
  v.add(wideFile(21, 16, u"line\nbreak\\back.doc", 40));             // escaped in the names file
  testing::MemoryDiskProvider disks;
  disks.add(0, v.image);
  const ScanReport report = scanLogicalDisk(disks, v.params(), test::allFilesFilter(), m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;

  const tree::ResultFile result = readBack();
  const auto entries = byFullName(result);
  struct Want {
    std::string full;
    std::string cp1251;  // the record's 62-byte field
    std::uint32_t parent;
  };
  for (const Want& w : {Want{"Отчёты ЁёІіЇїЄєҐґ", "\xCE\xF2\xF7\xB8\xF2\xFB \xA8\xB8\xB2\xB3\xAF\xBF\xAA\xBA\xA5\xB4", 16},
                        Want{"中文文件名.txt", "?????.txt", 17}, Want{"mixed Ж中😀.doc", "mixed \xC6??.doc", 17},
                        Want{"line\nbreak\\back.doc", "line\nbreak\\back.doc", 16}}) {
    SCOPED_TRACE(w.full);
    const auto it = entries.find(w.full);
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->second.record.name(), w.cp1251);
    EXPECT_EQ(it->second.record.parentNumber(), w.parent);
  }
  std::string ya;
  for (int k = 0; k < 70; ++k) ya += "я";
  ASSERT_TRUE(entries.count(ya + ".doc"));
  EXPECT_EQ(entries.at(ya + ".doc").record.name(), std::string(62, '\xFF'));
  // The names file's escapes, as a text editor shows them.
  std::ifstream namesFile(m_folder.file(tree::kNamesFileName), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(namesFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\nline\\nbreak\\\\back.doc\n"), std::string::npos);
}

TEST_F(MftScanTest, EveryHardLinkIsAnEntryOfItsOwnFolder) {
  SmallVolume v;
  v.addSystem();
  v.add(folder(16, 5, "A"));
  v.add(folder(17, 5, "B"));
  v.add(folder(18, 5, "C"));
  // ntfs-3g: POSIX names in two folders.
  RecordSpec posix = file(20, 16, "first.doc", 100);
  posix.extraNames = {{17, u"second.doc", 0}};
  v.add(posix);
  // Windows: a long name, its DOS alias, a link in a third folder.
  RecordSpec windows = file(21, 17, "Long report.doc", 200);
  windows.extraNames = {{17, u"LONGRE~1.DOC", 2}, {18, u"copy of report.doc", 1}};
  v.add(windows);
  testing::MemoryDiskProvider disks;
  disks.add(0, v.image);
  const ScanReport report = scanLogicalDisk(disks, v.params(), test::allFilesFilter(), m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;
  const auto entries = byFullName(readBack());
  struct Want {
    const char* name;
    std::uint32_t parent;
    std::uint32_t record;
    std::uint64_t size;
  };
  for (const Want& w : {Want{"first.doc", 16, 20, 100}, Want{"second.doc", 17, 20, 100},
                        Want{"Long report.doc", 17, 21, 200}, Want{"copy of report.doc", 18, 21, 200}}) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(entries.count(w.name));
    const tree::TreeRecord& r = entries.at(w.name).record;
    EXPECT_EQ(r.parentNumber(), w.parent);
    EXPECT_EQ(r.recordNumber(), w.record);
    EXPECT_EQ(r.size(), w.size);
    EXPECT_EQ(r.recordLba(), SmallVolume::lbaOf(w.record));
    EXPECT_EQ(r.extension(), "DOC");
  }
  EXPECT_FALSE(entries.count("LONGRE~1.DOC"));  // an alias is no link of its own
  EXPECT_EQ(entries.count("C"), 1u);             // the folder of the third link is kept
  // Each file is counted once.
  EXPECT_EQ(m_counters.existingSelected.load(), 2u);
  EXPECT_EQ(m_counters.existingSelectedBytes.load(), 300u);
}

// ---- Records that cannot be read --------------------------------------------------------------

TEST_F(MftScanTest, LostRecordsAreCountedShownAndKeptBesideTheResult) {
  SmallVolume v;
  addUsualTree(v);
  testing::FaultyDiskProvider disks(0, v.image);
  for (std::uint32_t n : {19u, 20u, 21u, 23u}) disks.plan().unreadable.insert(SmallVolume::lbaOf(n));
  const ScanReport report = scanLogicalDisk(disks, v.params(), test::allFilesFilter(), m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;
  EXPECT_EQ(report.unreadableRecords, 4u);
  EXPECT_EQ(m_counters.unreadableRecords.load(), 4u);
  EXPECT_EQ(readBack().notes.unreadableRecords, 4u);
  EXPECT_EQ(recordsLostText(texts::UiLanguage::English, 4),
            "MFT records that could not be read: 4\r\n(unreadable sectors, or places past the end of the disk).\r\n"
            "The files and folders they described are not in the directory tree.");
}

TEST_F(MftScanTest, NoFileBecauseEveryUserRecordIsUnreadableIsNotNoFileSelected) {
  SmallVolume v;
  addUsualTree(v);
  testing::FaultyDiskProvider disks(0, v.image);
  for (std::uint32_t n = 16; n < SmallVolume::kRecords; ++n) disks.plan().unreadable.insert(SmallVolume::lbaOf(n));
  const ScanReport report = scanLogicalDisk(disks, v.params(), test::allFilesFilter(), m_counters, output());
  EXPECT_EQ(report.status, ScanStatus::RecordsUnreadable);
  EXPECT_EQ(report.unreadableRecords, 16u);
  EXPECT_FALSE(std::filesystem::exists(m_folder.file(tree::kResultFileName)));
}

// A record 0 that claims more records than the disk can hold (its runs reach far past the end):
// the scan reads only what lies on the volume and the disk, counts the rest as lost, and does
// not read for minutes.
TEST_F(MftScanTest, RunsPastTheVolumeAndTheDiskAreClippedNotRead) {
  constexpr std::uint64_t kClaimed = 0xFFFFFFFFull;  // records: 4 TiB of MFT
  constexpr std::uint64_t kDiskSectors = 1024 * 1024 / 512;
  struct Case {
    const char* what;
    std::uint64_t volumeSectors;  // 0: unknown
    std::uint64_t realSize;
    std::uint64_t secondRun;      // clusters from LCN 40
    ScanStatus status;
    std::uint64_t read;           // records read
    std::uint64_t total;          // records the scan accounts for
  };
  const std::uint64_t secondStart = SmallVolume::kStart + SmallVolume::kSecondLcn * SmallVolume::kSpc;  // LBA 384
  const Case cases[] = {
      {"bounded by the disk", 0, kClaimed * 1024, 1ull << 32, ScanStatus::Done, 16 + (kDiskSectors - secondStart) / 2,
       kClaimed},
      {"bounded by the volume", 1000, kClaimed * 1024, 1ull << 32, ScanStatus::Done,
       16 + (SmallVolume::kStart + 1000 - secondStart) / 2, kClaimed},
      {"bounded by the runs", 0, 1ull << 52, 4, ScanStatus::Done, 32, 32},
      {"numbers beyond 32 bits", 0, (1ull << 33) * 1024, 1ull << 32, ScanStatus::MftTooLarge, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallVolume v;
    addUsualTree(v);
    RecordSpec mft = test::makeSpec(0, 5, "$MFT");
    mft.size = c.realSize;
    mft.allocated = c.realSize;
    mft.runs = {{4, SmallVolume::kFirstLcn}, {c.secondRun, SmallVolume::kSecondLcn}};
    v.add(mft);
    testing::FaultyDiskProvider disks(0, v.image);
    NtfsVolumeParams params = v.params();
    params.volumeSectors = c.volumeSectors;
    tree::ScanCounters counters;
    const ScanReport report = scanLogicalDisk(disks, params, test::allFilesFilter(), counters, output());
    ASSERT_EQ(report.status, c.status) << report.detail;
    if (c.status != ScanStatus::Done) continue;
    EXPECT_EQ(counters.recordsTotal.load(), c.total);
    EXPECT_EQ(counters.recordsProcessed.load(), c.total);
    EXPECT_EQ(report.unreadableRecords, c.total - c.read);
    EXPECT_LT(disks.plan().reads, 64);  // a few transfers, not billions of records
    EXPECT_TRUE(byName(readBack().records).count("a.txt"));
  }
}

TEST_F(MftScanTest, FragmentTablePastTheDiskIsNotRead) {
  SmallVolume v;
  addUsualTree(v);
  testing::FaultyDiskProvider disks(0, v.image);
  // The second fragment says it goes on far past the end of the 1 MiB disk.
  std::vector<MftFragment> fragments = SmallVolume::fragments();
  fragments[1].lastRecord = 0xFFFFFFF0u;
  const ScanReport report =
      scanMftFragments(disks, v.params(), fragments, 0xFFFFFFF0u, test::allFilesFilter(), m_counters, output());
  ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;
  const std::uint64_t inside = 16 + (2048 - SmallVolume::lbaOf(16)) / 2;
  EXPECT_EQ(report.unreadableRecords, std::uint64_t{0xFFFFFFF0u} + 1 - inside);
  EXPECT_LT(disks.plan().reads, 64);
}

}  // namespace
}  // namespace vartena::ntfs
