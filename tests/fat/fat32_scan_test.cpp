// The FAT-32 scan over hand-built volumes: records field by field, listing columns, order of the
// depth-first walk, counters, and the damaged structures that must end the walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fat_builder.h"
#include "fat_test_support.h"
#include "fixtures/memory_disk.h"
#include "fixtures/faulty_disk.h"
#include "fat/fat_directory.h"
#include "tree/tree_link.h"
#include "texts/cp1251.h"

namespace vartena::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::uint8_t kDir = 0x10;
constexpr std::uint8_t kFile = 0x20;

ScanOutcome scan(FatBuilder& b, const TempFolder& tmp, const filters::FilterSettings& f = acceptAll()) {
  MemoryDiskProvider disks;
  disks.add(0, b.bytes());
  return runScan(disks, b.params(), tmp.path(), f);
}

// Root: README.TXT (cluster 10, 100 bytes), "Папка с длинным именем" folder (cluster 3) holding
// "Отчёт за год.doc" (cluster 11-12 and 20: two fragments), DATA folder (cluster 4, empty).
FatBuilder sampleVolume() {
  FatBuilder b;
  b.shortEntry(2, 0, "VOLUMELABEL", 0x08, 0, 0);
  b.shortEntry(2, 1, "README  TXT", kFile, 10, 100);
  b.chain(10);
  std::size_t i = b.namedEntry(2, 2, u"Папка с длинным именем", "PAPKAS~1   ", kDir, 3, 0);
  b.chain(3);
  b.shortEntry(2, i, "DATA       ", kDir, 4, 0);
  b.chain(4);
  b.shortEntry(3, 0, ".          ", kDir, 3, 0);
  b.shortEntry(3, 1, "..         ", kDir, 0, 0);
  b.namedEntry(3, 2, u"Отчет за год.doc", "OTCHET~1DOC", kFile, 11, 1500);
  b.setFat(11, 12);
  b.setFat(12, 20);
  b.setFat(20, kEndOfChain);
  b.shortEntry(4, 0, ".          ", kDir, 4, 0);
  b.shortEntry(4, 1, "..         ", kDir, 0, 0);
  return b;
}

TEST(Fat32Scan, RecordsCarryEveryFieldAtItsOffset) {
  FatBuilder b = sampleVolume();
  TempFolder tmp;
  const ScanOutcome out = scan(b, tmp);
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done) << out.report.detail;
  ASSERT_EQ(out.records.size(), 4u);  // root, README.TXT, the long-named folder, its file; DATA holds nothing

  const auto folderName = texts::utf8ToCp1251("Папка с длинным именем");
  const auto fileName = texts::utf8ToCp1251("Отчет за год.doc");
  EXPECT_EQ(recordNames(out.records),
            (std::vector<std::string>{texts::utf8ToCp1251("КОРНЕВАЯ ПАПКА"), "README.TXT", folderName, fileName}));

  const auto& root = out.records[0];
  EXPECT_TRUE(root.isFolder());
  EXPECT_EQ(root.parentCluster(), 2u);
  EXPECT_EQ(root.firstCluster(), 2u);
  EXPECT_EQ(root.created(), "2017.11.04 12:00");
  EXPECT_EQ(root.modified(), "2017.11.04 12:00");

  const auto& readme = out.records[1].bytes();
  const disk::ByteSpan r(readme);
  EXPECT_EQ(r[0], '0');
  EXPECT_EQ(disk::le32(r, 1), b.clusterLba(2));   // sector of the entry
  EXPECT_EQ(disk::le16(r, 5), 32u);               // entry 1
  EXPECT_TRUE(disk::bytesEqual(r, 7, "TXT", 3));
  EXPECT_EQ(disk::le32(r, 10), 100u);
  EXPECT_EQ(disk::le32(r, 14), 0u);
  EXPECT_EQ(disk::le32(r, 18), 2u);               // parent: the root cluster
  EXPECT_TRUE(disk::bytesEqual(r, 22, "2021.03.07 10:30", 16));
  EXPECT_TRUE(disk::bytesEqual(r, 38, "2022.12.31 23:05", 16));
  EXPECT_EQ(r[54], ' ');
  EXPECT_EQ(disk::le32(r, 55), 10u);
  EXPECT_EQ(disk::le16(r, 59), 1u);
  EXPECT_TRUE(disk::bytesEqual(r, 61, "README.TXT\0", 11));
  EXPECT_EQ(r[123], 0);
  EXPECT_EQ(r[126], '\r');
  EXPECT_EQ(r[127], '\n');

  // A long name: LBA and offset of its first long-name entry (entry 2 of the root).
  const auto& folder = out.records[2];
  EXPECT_EQ(folder.sectorLba(), b.clusterLba(2));
  EXPECT_EQ(folder.entryOffset(), 64u);
  EXPECT_TRUE(folder.isFolder());
  EXPECT_EQ(folder.bytes()[54], tree::kFolderByte);
  EXPECT_EQ(folder.size(), 0u);  // linked: back to 0 in the final file
  EXPECT_EQ(folder.firstCluster(), 3u);
  EXPECT_EQ(folder.extension(), "   ");

  const auto& doc = out.records[3];
  EXPECT_EQ(doc.parentCluster(), 3u);
  EXPECT_EQ(doc.extension(), "DOC");
  EXPECT_EQ(doc.size(), 1500u);
  EXPECT_EQ(doc.fragments(), 2u);
  EXPECT_EQ(doc.entryOffset(), 64u);

  EXPECT_EQ(out.header.mode, tree::TreeForm::Fat);
  EXPECT_EQ(out.header.existingFound, 2u);
  EXPECT_EQ(out.header.existingSelected, 2u);
  EXPECT_EQ(out.header.existingFoundBytes, 1600u);
  EXPECT_EQ(out.header.deletedFound, 0u);
  EXPECT_EQ(out.header.fatFirstFatLba, 32u);
  EXPECT_EQ(out.header.fatDataLba, b.clusterLba(2));
  EXPECT_EQ(out.header.fatSectorsPerFat, b.params().sectorsPerFat);
  EXPECT_EQ(out.header.fatRootCluster, 2u);
  EXPECT_EQ(out.header.sectorsPerCluster, 1u);
  EXPECT_EQ(out.header.serial, "FATTESTSERIAL0000001");
}

TEST(Fat32Scan, ListingHasHeaderRootAndOneLinePerListedEntryWithoutTheOption) {
  FatBuilder b = sampleVolume();
  TempFolder tmp;
  filters::FilterSettings f = acceptAll();
  f.analyticTextFile = false;
  const ScanOutcome out = scan(b, tmp, f);
  ASSERT_EQ(out.listing.size(), 6u);  // header, root, README, folder, DATA, then the folder's file
  EXPECT_EQ(out.listing[0] + "\r\n", tree::fatListingHeaderLine());
  EXPECT_EQ(texts::cp1251ToUtf8(out.listing[1]),
            "         0|  0|   |4294967295|        2|2017.11.04 12:00|2017.11.04 12:00|П|        2|    0|КОРНЕВАЯ ПАПКА");
  const std::string lba = std::to_string(b.clusterLba(2));
  EXPECT_EQ(out.listing[2], std::string(10 - lba.size(), ' ') + lba +
                                "| 32|TXT|       100|        2|2021.03.07 10:30|2022.12.31 23:05| |       10|    1|README.TXT");
  EXPECT_EQ(out.listing[4].substr(14, 5), "|   |");
  EXPECT_EQ(out.listing[4].substr(out.listing[4].size() - 5), "|DATA");  // no padding after the name
  EXPECT_TRUE(out.listing[5].ends_with("|    2|" + texts::utf8ToCp1251("Отчет за год.doc")));
}

TEST(Fat32Scan, DescentIsDepthFirstInDirectoryOrder) {
  // root: A(3), B(4), f; A: A1(5), a; A1: x; B: b
  FatBuilder b;
  b.shortEntry(2, 0, "A          ", kDir, 3, 0);
  b.shortEntry(2, 1, "B          ", kDir, 4, 0);
  b.shortEntry(2, 2, "F       TXT", kFile, 30, 1);
  b.shortEntry(3, 0, "A1         ", kDir, 5, 0);
  b.shortEntry(3, 1, "AF      TXT", kFile, 31, 1);
  b.shortEntry(5, 0, "X       TXT", kFile, 32, 1);
  b.shortEntry(4, 0, "BF      TXT", kFile, 33, 1);
  for (std::uint32_t c : {3u, 4u, 5u, 30u, 31u, 32u, 33u}) b.chain(c);
  TempFolder tmp;
  const ScanOutcome out = scan(b, tmp);
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
  const auto names = recordNames(out.records);
  EXPECT_THAT(std::vector<std::string>(names.begin() + 1, names.end()),
              ElementsAre("A", "B", "F.TXT", "A1", "AF.TXT", "X.TXT", "BF.TXT"));
  EXPECT_EQ(out.report.directoriesWalked, 4u);
}

TEST(Fat32Scan, DeepNestingNeedsNoCallStack) {
  constexpr std::uint32_t kDepth = 6000;
  FatBuilder b(kDepth + 20);
  for (std::uint32_t level = 0; level < kDepth; ++level) {
    b.shortEntry(2 + level, 0, "D          ", kDir, 3 + level, 0);
    b.chain(3 + level);
  }
  b.shortEntry(2 + kDepth, 0, "DEEP    TXT", kFile, kDepth + 5, 7);
  b.chain(kDepth + 5);
  TempFolder tmp;
  const ScanOutcome out = scan(b, tmp);
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
  ASSERT_EQ(out.records.size(), kDepth + 2);
  const auto paths = filePaths(out.records, 2);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].first.size(), kDepth * 2 + 8);  // "D/" six thousand times, then DEEP.TXT
}

// Damage that must end the walk; each case says what is still listed.
struct LoopCase {
  const char* what;
  void (*damage)(FatBuilder&);
  std::vector<std::string> files;  // paths of the files listed
};

void baseTree(FatBuilder& b) {
  // root: SUB(3) and R.TXT; SUB: S.TXT and INNER(4); INNER: I.TXT
  b.shortEntry(2, 0, "SUB        ", kDir, 3, 0);
  b.shortEntry(2, 1, "R       TXT", kFile, 40, 10);
  b.shortEntry(3, 0, "S       TXT", kFile, 41, 20);
  b.shortEntry(3, 1, "INNER      ", kDir, 4, 0);
  b.shortEntry(4, 0, "I       TXT", kFile, 42, 30);
  for (std::uint32_t c : {3u, 4u, 40u, 41u, 42u}) b.chain(c);
}

class Fat32Loops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(Fat32Loops, WalkEndsAndListsEachEntryOnce) {
  FatBuilder b;
  baseTree(b);
  GetParam().damage(b);
  TempFolder tmp;
  const ScanOutcome out = scan(b, tmp);
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done) << GetParam().what;
  std::vector<std::string> files;
  for (const auto& [path, size] : filePaths(out.records, 2)) files.push_back(path);
  EXPECT_THAT(files, ElementsAreArray(GetParam().files)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, Fat32Loops,
    ::testing::Values(
        LoopCase{"subdirectory pointing at the root",
                 [](FatBuilder& b) { b.shortEntry(4, 1, "BACK       ", kDir, 2, 0); },
                 {"R.TXT", "SUB/INNER/I.TXT", "SUB/S.TXT"}},
        LoopCase{"subdirectory pointing at its parent",
                 [](FatBuilder& b) { b.shortEntry(4, 1, "UP         ", kDir, 3, 0); },
                 {"R.TXT", "SUB/INNER/I.TXT", "SUB/S.TXT"}},
        LoopCase{"directory chain returning on itself",
                 [](FatBuilder& b) { b.setFat(3, 3); b.setFat(2, 2); },
                 {"R.TXT", "SUB/INNER/I.TXT", "SUB/S.TXT"}},
        LoopCase{"directory chain into an ancestor's cluster",
                 [](FatBuilder& b) { b.setFat(4, 2); },
                 {"R.TXT", "SUB/INNER/I.TXT", "SUB/S.TXT"}},
        LoopCase{"chain past the end of the FAT",
                 [](FatBuilder& b) { b.setFat(3, 0x0FFFFFF0); },
                 {"R.TXT", "SUB/INNER/I.TXT", "SUB/S.TXT"}},
        LoopCase{"free entry in the volume's last cluster",
                 [](FatBuilder& b) {
                   const std::uint32_t last = 121;  // the highest cluster of the builder's volume
                   b.shortEntry(3, 1, "INNER      ", kDir, last, 0);
                   b.shortEntry(last, 0, "I       TXT", kFile, 42, 30);
                   for (std::size_t i = 1; i < 16; ++i) b.shortEntry(last, i, "\xE5OLD    TXT", kFile, 43, 1);
                   b.setFat(last, 0);
                 },
                 {"R.TXT", "SUB/INNER/I.TXT", "SUB/S.TXT"}},
        LoopCase{"subdirectory clusters below 2 and beyond the volume",
                 [](FatBuilder& b) {
                   b.shortEntry(3, 1, "INNER      ", kDir, 1, 0);
                   b.shortEntry(2, 2, "FAR        ", kDir, 0x00FFFFFF, 0);
                 },
                 {"R.TXT", "SUB/S.TXT"}}));

TEST(Fat32Scan, FreeEntryInDirectoryChainContinuesButSubdirectoriesBeyondAreNotEntered) {
  FatBuilder b;
  // The root spans clusters 2 and 3; the FAT entry of 2 is free (0).
  for (std::size_t i = 0; i < 15; ++i) b.shortEntry(2, i, "E" + std::to_string(10 + i) + "      TXT", kFile, 50 + static_cast<std::uint32_t>(i), 5);
  b.shortEntry(2, 15, "EARLY      ", kDir, 5, 0);
  b.shortEntry(3, 0, "LATE    TXT", kFile, 70, 9);
  b.shortEntry(3, 1, "LATEDIR    ", kDir, 4, 0);
  b.shortEntry(4, 0, "HIDDEN  TXT", kFile, 71, 9);
  b.shortEntry(5, 0, "SEEN    TXT", kFile, 72, 9);
  b.setFat(2, 0);
  b.setFat(3, kEndOfChain);
  for (std::uint32_t c = 4; c < 73; ++c) b.chain(c);
  TempFolder tmp;
  const ScanOutcome out = scan(b, tmp);
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
  EXPECT_NE(findRecord(out.records, "LATE.TXT"), nullptr);
  EXPECT_NE(findRecord(out.records, "SEEN.TXT"), nullptr);
  EXPECT_EQ(findRecord(out.records, "HIDDEN.TXT"), nullptr);
  // LATEDIR was listed during the walk but holds no listed file, so the final file drops it.
  EXPECT_NE(std::find_if(out.listing.begin(), out.listing.end(),
                         [](const std::string& l) { return l.ends_with("|LATEDIR"); }),
            out.listing.end());
  // A subdirectory listed before the gap is entered as usual.
  const auto* early = findRecord(out.records, "EARLY");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->fragments(), 1u);
}

TEST(Fat32Scan, FileChainsThatBreakOrLoopCountAllOnes) {
  FatBuilder b;
  b.shortEntry(2, 0, "FREE    BIN", kFile, 10, 3000);
  b.setFat(10, 11);  // 11 is free
  b.shortEntry(2, 1, "LOOP    BIN", kFile, 20, 3000);
  b.setFat(20, 21);
  b.setFat(21, 20);
  b.shortEntry(2, 2, "SPLIT   BIN", kFile, 30, 3000);
  b.setFat(30, 31);
  b.setFat(31, 40);
  b.setFat(40, 41);
  b.setFat(41, 35);
  b.setFat(35, kEndOfChain);
  TempFolder tmp;
  const ScanOutcome out = scan(b, tmp);
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
  EXPECT_EQ(findRecord(out.records, "FREE.BIN")->fragments(), fat::kBrokenChainFragments);
  EXPECT_EQ(findRecord(out.records, "LOOP.BIN")->fragments(), fat::kBrokenChainFragments);
  EXPECT_EQ(findRecord(out.records, "SPLIT.BIN")->fragments(), 3u);
  ASSERT_EQ(out.listing.size(), 5u);
  EXPECT_TRUE(out.listing[2].ends_with("|       10|>>>>>|FREE.BIN"));
  EXPECT_TRUE(out.listing[4].ends_with("|       30|    3|SPLIT.BIN"));
}

TEST(Fat32Scan, CountersAndFilter) {
  FatBuilder b = sampleVolume();
  b.shortEntry(2, 6, "EMPTY   TXT", kFile, 0, 0);  // size 0: not listed, not counted
  TempFolder tmp;
  filters::FilterSettings f = acceptAll();
  f.noNameFilter = false;
  f.prefixes[0] = {true, "READ"};
  MemoryDiskProvider disks;
  disks.add(0, b.bytes());
  tree::ScanCounters counters;
  tree::ScanOutput output;
  output.folder = tmp.path();
  const auto report = fat::scanFat32(disks, b.params(), f, counters, output);
  ASSERT_EQ(report.status, fat::Fat32ScanStatus::Done);
  EXPECT_TRUE(counters.isFinished());
  EXPECT_EQ(counters.existingFound.load(), 2u);
  EXPECT_EQ(counters.existingFoundBytes.load(), 1600u);
  EXPECT_EQ(counters.existingFolders.load(), 2u);
  EXPECT_EQ(counters.deletedFound.load() + counters.deletedSelected.load() + counters.deletedFolders.load(), 0u);
  EXPECT_EQ(counters.deletedFoundBytes.load() + counters.deletedSelectedBytes.load(), 0u);
  // The prefix accepts README.TXT; the .doc falls through to the system rule, which accepts it too.
  EXPECT_EQ(counters.existingSelected.load(), 2u);
  EXPECT_EQ(counters.sectorsRead.load(), 3u);  // root, the folder, DATA
}

TEST(Fat32Scan, NothingSelectedWritesNoResult) {
  FatBuilder b = sampleVolume();
  TempFolder tmp;
  filters::FilterSettings f;  // the default extension filter: neither TXT nor DOC is ... DOC is on
  f.extensionFlags.fill(false);
  const ScanOutcome out = scan(b, tmp, f);
  EXPECT_EQ(out.report.status, fat::Fat32ScanStatus::NoFileSelected);
  EXPECT_FALSE(std::filesystem::exists(tmp.file(tree::kResultFileName)));
}

TEST(Fat32Scan, UnreadableDirectorySectorCostsOnlyItsOwnEntries) {
  // A root of four sectors with 60 files; its second sector cannot be read.
  FatBuilder b(200, 4);
  for (std::uint32_t k = 0; k < 60; ++k) {
    char name[12];
    std::snprintf(name, sizeof name, "F%02u     TXT", k);
    b.shortEntry(2, k, name, kFile, 100 + k, 10);
    b.chain(100 + k);
  }
  FaultyDiskProvider disks(0, b.bytes());
  disks.plan().unreadable.insert(b.clusterLba(2) + 1);
  TempFolder tmp;
  const ScanOutcome out = runScan(disks, b.params(), tmp.path());
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
  EXPECT_EQ(out.records.size(), 1u + 60 - 16);
  EXPECT_NE(findRecord(out.records, "F15.TXT"), nullptr);
  EXPECT_EQ(findRecord(out.records, "F16.TXT"), nullptr);
  EXPECT_EQ(findRecord(out.records, "F31.TXT"), nullptr);
  EXPECT_NE(findRecord(out.records, "F32.TXT"), nullptr);
  EXPECT_NE(findRecord(out.records, "F59.TXT"), nullptr);
  EXPECT_EQ(out.report.unreadableDirectorySectors, 1u);
}

void markDeleted(FatBuilder& b, std::uint32_t cluster, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i <= to; ++i) b.entry(cluster, i)[0] = 0xE5;
}

// Root: a live long-named file, a deleted long-named file, a deleted 8.3 file, a long name
// beginning with "е" (0xE5 in code page 1251), a deleted folder tree (a long-named file, a
// subfolder with a file, an entry left unmarked), a deleted folder whose cluster a live file
// owns now and one whose cluster holds no directory any more.
FatBuilder deletedVolume() {
  FatBuilder b;
  std::size_t i = b.namedEntry(2, 0, u"Живой файл.txt", "ZHIVOJ~1TXT", kFile, 10, 100);
  b.chain(10);
  const std::size_t gone = i;
  i = b.namedEntry(2, i, u"Удалённый отчёт.doc", "UDALYO~1DOC", kFile, 11, 700);
  markDeleted(b, 2, gone, i - 1);
  b.shortEntry(2, i++, "\xE5OTES   TXT", kFile, 12, 50);
  const std::size_t folder = i;
  i = b.namedEntry(2, i, u"Старая папка", "STARAY~1   ", kDir, 20, 0);
  markDeleted(b, 2, folder, i - 1);
  i = b.namedEntry(2, i, u"еда.txt", "EDA     TXT", kFile, 13, 40);
  b.chain(13);
  b.shortEntry(2, i++, "\xE5" "EUSED     ", kDir, 10, 0);
  b.shortEntry(2, i++, "\xE5UNK       ", kDir, 30, 0);
  b.shortEntry(30, 0, "NOT A DIR  ", kFile, 31, 5);

  b.shortEntry(20, 0, ".          ", kDir, 20, 0);
  b.shortEntry(20, 1, "..         ", kDir, 0, 0);
  std::size_t k = b.namedEntry(20, 2, u"inner file.doc", "INNERF~1DOC", kFile, 21, 30);
  markDeleted(b, 20, 2, k - 1);
  b.shortEntry(20, k++, "\xE5UB        ", kDir, 22, 0);
  b.shortEntry(20, k++, "KEPT    TXT", kFile, 24, 8);
  b.shortEntry(22, 0, ".          ", kDir, 22, 0);
  b.shortEntry(22, 1, "..         ", kDir, 20, 0);
  b.shortEntry(22, 2, "\xE5" "EEP    TXT", kFile, 23, 5);
  return b;
}

TEST(Fat32Scan, DeletedFilesAndFoldersAreListedAsDeleted) {
  FatBuilder b = deletedVolume();
  TempFolder tmp;
  filters::FilterSettings f = acceptAll();
  f.searchDeleted = true;
  MemoryDiskProvider disks;
  disks.add(0, b.bytes());
  tree::ScanCounters counters;
  tree::ScanOutput output;
  output.folder = tmp.path();
  ASSERT_EQ(fat::scanFat32(disks, b.params(), f, counters, output).status, fat::Fat32ScanStatus::Done);
  const ScanOutcome out = runScan(disks, b.params(), tmp.path(), f);
  using P = std::pair<std::string, std::uint32_t>;
  EXPECT_THAT(filePaths(out.records, 2),
              ElementsAre(P{"_OTES.TXT", 50}, P{"Живой файл.txt", 100}, P{"Старая папка/KEPT.TXT", 8},
                          P{"Старая папка/_UB/_EEP.TXT", 5}, P{"Старая папка/inner file.doc", 30},
                          P{"Удалённый отчёт.doc", 700}, P{"еда.txt", 40}));
  for (const auto& r : out.records) {
    const std::string name = texts::cp1251ToUtf8(r.name());
    const bool live = name == "Живой файл.txt" || name == "еда.txt" || name == "КОРНЕВАЯ ПАПКА";
    EXPECT_EQ(r.isDeleted(), !live) << name;
    EXPECT_EQ(r.bytes()[tree::fat_offset::kDeleted], live ? 0 : tree::kDeletedByte) << name;
    if (!live && !r.isFolder()) {
      EXPECT_EQ(r.fragments(), fat::kBrokenChainFragments) << name;
    }
  }
  // The deleted long name's record points at its first long-name entry.
  const auto* report = findRecord(out.records, texts::utf8ToCp1251("Удалённый отчёт.doc"));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->sectorLba(), b.clusterLba(2));
  EXPECT_EQ(report->entryOffset(), 3 * 32u);  // after the live file's two long-name entries and its short one
  EXPECT_EQ(report->firstCluster(), 11u);
  EXPECT_EQ(counters.existingFound.load(), 2u);
  EXPECT_EQ(counters.deletedFound.load(), 5u);
  EXPECT_EQ(counters.deletedSelected.load(), 5u);
  EXPECT_EQ(counters.deletedFoundBytes.load(), 700u + 50 + 30 + 8 + 5);
  // Старая папка, its _UB and _UNK (listed, holds nothing, dropped); not _EUSED.
  EXPECT_EQ(counters.deletedFolders.load(), 3u);
  EXPECT_EQ(counters.existingFolders.load(), 0u);
  EXPECT_EQ(findRecord(out.records, "NOT A DIR"), nullptr);
}

TEST(Fat32Scan, DeletedChoicesOfTheFilterApply) {
  struct Row {
    bool existing, deleted;
    std::size_t files;
  };
  for (const Row& row : {Row{true, false, 2}, Row{false, true, 5}, Row{true, true, 7}}) {
    FatBuilder b = deletedVolume();
    TempFolder tmp;
    filters::FilterSettings f = acceptAll();
    f.searchExisting = row.existing;
    f.searchDeleted = row.deleted;
    const ScanOutcome out = scan(b, tmp, f);
    ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
    EXPECT_EQ(filePaths(out.records, 2).size(), row.files) << row.existing << row.deleted;
  }
}

// One bad sector in the first FAT: the second copy gives it, sector by sector. A sector that
// neither copy gives (or the only copy) stops the scan with its own LBA in the message.
struct FatSectorCase {
  const char* what;
  std::uint32_t fatCount;
  std::vector<disk::Lba> unreadable;  // relative to the first FAT
  bool done;
  const char* detail;
};

class Fat32BadFatSectors : public ::testing::TestWithParam<FatSectorCase> {};

TEST_P(Fat32BadFatSectors, SecondCopyStandsIn) {
  const FatSectorCase& c = GetParam();
  FatBuilder b = sampleVolume();
  b.mirrorFat();
  auto params = b.params();
  if (c.fatCount == 1) {
    // One FAT twice as long: the data area starts where it did.
    params.fatCount = 1;
    params.sectorsPerFat *= 2;
  }
  FaultyDiskProvider disks(0, b.bytes());
  for (disk::Lba lba : c.unreadable) disks.plan().unreadable.insert(32 + lba);
  TempFolder tmp;
  const ScanOutcome out = runScan(disks, params, tmp.path());
  SCOPED_TRACE(c.what);
  if (c.done) {
    ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done) << out.report.detail;
    const std::string doc = texts::utf8ToCp1251("Папка с длинным именем/Отчет за год.doc");
    EXPECT_THAT(filePaths(out.records, 2),
                ElementsAre(std::pair<std::string, std::uint32_t>{"README.TXT", 100},
                            std::pair<std::string, std::uint32_t>{texts::cp1251ToUtf8(doc), 1500}));
    EXPECT_EQ(findRecord(out.records, texts::utf8ToCp1251("Отчет за год.doc"))->fragments(), 2u);
  } else {
    EXPECT_EQ(out.report.status, fat::Fat32ScanStatus::FatUnreadable);
    EXPECT_EQ(out.report.detail, c.detail);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Fat32BadFatSectors,
    ::testing::Values(
        FatSectorCase{"first sector of the first FAT", 2, {0}, true, ""},
        FatSectorCase{"both copies of the first sector", 2, {0, 1}, false,
                      "the file allocation table cannot be read at LBA 32, nor its copy at LBA 33"},
        FatSectorCase{"the only copy", 1, {0}, false, "the file allocation table cannot be read at LBA 32"}));

TEST(Fat32Scan, BadParametersAreRefused) {
  FatBuilder b = sampleVolume();
  MemoryDiskProvider disks;
  disks.add(0, b.bytes());
  TempFolder tmp;
  tree::ScanCounters counters;
  tree::ScanOutput output;
  output.folder = tmp.path();
  auto params = b.params();
  params.rootCluster = 1;
  EXPECT_EQ(fat::scanFat32(disks, params, acceptAll(), counters, output).status, fat::Fat32ScanStatus::BadVolume);
  params = b.params();
  params.sectorsPerCluster = 0;
  EXPECT_EQ(fat::scanFat32(disks, params, acceptAll(), counters, output).status, fat::Fat32ScanStatus::BadVolume);
  params = b.params();
  params.disk = 3;
  EXPECT_EQ(fat::scanFat32(disks, params, acceptAll(), counters, output).status,
            fat::Fat32ScanStatus::DiskUnavailable);
}

// The names file beside the result holds each record's full name, in the result's order: past
// the thousands of names the scan keeps in one stretch, after a folder the result leaves out
// (it holds no file), and for a name that has to be escaped in the file. The names hold letters
// code page 1251 lacks, which the single-byte names could not stand in for.
TEST(Fat32Scan, NamesFileNamesEveryRecordInOrder) {
  constexpr std::uint32_t kFiles = 4500;
  constexpr std::uint32_t kFirstFileCluster = 1700;
  FatBuilder b(kFirstFileCluster + kFiles);
  b.chain(2, 1500);  // 5 entries a file, on through contiguous clusters
  std::size_t i = b.namedEntry(2, 0, u"Пустая папка с длинным именем", "PUSTAY~1   ", kDir, 1600, 0);
  b.chain(1600);
  b.shortEntry(1600, 0, ".          ", kDir, 1600, 0);
  b.shortEntry(1600, 1, "..         ", kDir, 0, 0);
  const auto number = [](std::uint32_t k) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", k);
    return std::string(digits);
  };
  const std::uint32_t escaped = 4095;  // the name with a backslash, at the edge of a stretch
  for (std::uint32_t k = 0; k < kFiles; ++k) {
    const std::string digits = number(k);
    std::u16string name = (k == escaped ? u"back\\slash " : u"Файл номер ") + std::u16string(digits.begin(), digits.end()) +
                          u" с длинным именем, ёлка 中文.txt";
    const std::string alias = "F" + digits + "~1 TXT";
    i = b.namedEntry(2, i, name, alias, kFile, kFirstFileCluster + k, 10);
    b.chain(kFirstFileCluster + k);
  }
  TempFolder tmp;
  const ScanOutcome out = scan(b, tmp);
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done) << out.report.detail;
  auto result = tree::readResultFile(tree::programFilePath(tmp.path(), tree::kResultFileName));
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result->records.size(), 1u + kFiles);
  ASSERT_EQ(result->names.size(), result->records.size());
  EXPECT_EQ(result->names.at(0), "КОРНЕВАЯ ПАПКА");
  for (std::size_t r = 1; r < result->records.size(); ++r) {
    const std::uint32_t k = tree::FatTreeRecord(result->records[r]).firstCluster() - kFirstFileCluster;
    const std::string expected =
        (k == escaped ? "back\\slash " : "Файл номер ") + number(k) + " с длинным именем, ёлка 中文.txt";
    ASSERT_EQ(result->names.at(r), expected) << r;
  }
}

TEST(Fat32Scan, FileWhoseParentFolderWasNotListedGoesUnderLostFolder) {
  FatBuilder b = sampleVolume();
  TempFolder tmp;
  tree::ScanCounters counters;
  tree::bump(counters.existingSelected);
  std::vector<tree::TreeRecordBytes> records{tree::makeFatRootRecord(2).bytes()};
  tree::FatTreeRecord file;
  file.setName("ORPHAN.TXT");
  file.setSize(10);
  file.setParentCluster(77);
  file.setFirstCluster(90);
  records.push_back(file.bytes());
  tree::ScanOutput output;
  output.folder = tmp.path();
  const auto report = fat::finishFat32Scan(records, b.params(), counters, output);
  ASSERT_EQ(report.status, fat::Fat32ScanStatus::Done);
  EXPECT_EQ(report.lostFolders, 1u);
  auto result = tree::readResultFile(report.resultPath);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result->records.size(), 3u);
  const tree::FatTreeRecord lost(result->records[2]);
  EXPECT_EQ(lost.name(), "Lost folder              77");
  EXPECT_TRUE(lost.isFolder());
  EXPECT_EQ(lost.firstCluster(), 77u);
  EXPECT_EQ(lost.parentCluster(), 0u);
  EXPECT_EQ(lost.extension(), "...");
  EXPECT_EQ(lost.created(), "2017.01.01 00:00");
  EXPECT_EQ(lost.modified(), "2017.01.01 00:00");
}

}  // namespace
}  // namespace vartena::testing
