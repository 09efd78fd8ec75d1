/*
 * Tests the way from single file and folder records to a stored result: the byte layout of a
 * record, the linking of files to their folders, the listing lines, and the writing and reading of
 * the result file. Linking puts a mark in the size field of the folders it keeps and appends
 * made-up lost folders for parents missing from the table. The writer relies on those marks: it
 * leaves out unmarked folders and clears the marks of the others. Linking and writing are tested
 * in both the NTFS and the FAT form, whose fields sit at different offsets.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "disk/disk_catalogue.h"
#include "fixtures/memory_disk.h"
#include "fixtures/scoped_mount.h"
#include "tree/listing.h"
#include "tree/result_file.h"
#include "tree/tree_link.h"
#include "ntfs/tree_messages.h"
#include "scan_fixture.h"
#include "texts/cp1251.h"
#include "texts/tree_texts.h"

namespace vartena::ntfs {
namespace {

// The sector 1000 + n gives each record its own nonzero address, 1030 for record 30, whereas a
// made-up lost folder has sector 0.
tree::TreeRecordBytes ntfsFile(std::uint32_t n, std::uint32_t parent, const char* name, std::uint64_t size) {
  tree::TreeRecord r;
  r.setRecordNumber(n);
  r.setParentNumber(parent);
  r.setSize(size);
  r.setName(name);
  r.setRecordLba(1000 + n);
  return r.bytes();
}
// Sets no size, because the size field of a folder is where linkTree puts its mark. A folder built
// here therefore starts unmarked, and the writer would drop it.
tree::TreeRecordBytes ntfsFolder(std::uint32_t n, std::uint32_t parent, const char* name) {
  tree::TreeRecord r;
  r.setRecordNumber(n);
  r.setParentNumber(parent);
  r.setFolder(true);
  r.setName(name);
  r.setRecordLba(1000 + n);
  return r.bytes();
}

// The setters get values whose bytes differ from one another, so a field at a wrong offset or in a
// wrong byte order shows up. The offsets are written as plain numbers on purpose of the check:
// named constants would move along with a changed layout and hide it.
TEST(TreeRecordLayout, FieldsSitAtTheirOffsets) {
  tree::TreeRecord r;
  r.setExtension("DOC");
  r.setRecordLba(0x12'3456'789AULL);
  r.setSize(5'000'000'000ULL);
  r.setRecordNumber(0x01020304);
  r.setParentNumber(0x05060708);
  r.setCreated("2017.01.02 03:04");
  r.setModified("2018.05.06 07:08");
  r.setFolder(false);
  r.setDeleted(true);
  r.setDataLba(0xAB'CDEF'0123ULL);
  r.setRunCount(300);
  r.setName(std::string(70, 'n'));
  const tree::TreeRecordBytes& b = r.bytes();
  EXPECT_EQ(b[0], '0');
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 4), "DOC");
  // Sector numbers are 40 bits wide and stored in two places: the low 32 bits in the main field,
  // the top byte near the end of the record. 0x123456789A gives 0x3456789A at offset 4 and 0x12 at
  // offset 124.
  EXPECT_EQ(disk::le32(b, 4), 0x3456789Au);
  EXPECT_EQ(b[124], 0x12);
  // The size is split the same way: 5,000,000,000 is 1 * 2^32 + 705,032,704, so 705,032,704 goes
  // to offset 8 and 1 to offset 123. Code that reads only the 32-bit field sees a wrong size for
  // files of 4 GiB and more.
  EXPECT_EQ(disk::le32(b, 8), static_cast<std::uint32_t>(5'000'000'000ULL));
  EXPECT_EQ(b[123], 5'000'000'000ULL >> 32);
  EXPECT_EQ(disk::le32(b, 12), 0x01020304u);
  EXPECT_EQ(disk::le32(b, 16), 0x05060708u);
  EXPECT_EQ(std::string(b.begin() + 20, b.begin() + 36), "2017.01.02 03:04");
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 52), "2018.05.06 07:08");
  EXPECT_EQ(b[52], ' ');
  EXPECT_EQ(b[53], ' ');
  EXPECT_EQ(b[54], 0xD3);
  EXPECT_EQ(disk::le32(b, 55), 0xCDEF0123u);
  EXPECT_EQ(b[125], 0xAB);
  EXPECT_EQ(b[59], 255);  // the run count saturates
  // The name field takes 62 bytes, 60 to 121, and a zero follows at 122. Of the 70 characters
  // given, the last eight are cut.
  EXPECT_EQ(std::string(b.begin() + 60, b.begin() + 122), std::string(62, 'n'));
  EXPECT_EQ(b[122], 0);
  EXPECT_EQ(b[126], '\r');
  EXPECT_EQ(b[127], '\n');
  EXPECT_EQ(r.size(), 5'000'000'000ULL);
  EXPECT_EQ(r.recordLba(), 0x12'3456'789AULL);

  // A lost folder carries both the folder and the deleted byte, hangs under record 5, the NTFS
  // root, and has a fixed date and sector 0, as no record on the disk stands behind it. Its number
  // is padded to 16 columns, which makes the name 27 characters long.
  const tree::TreeRecord lost = tree::makeNtfsLostFolder(1234);
  EXPECT_EQ(lost.name(), "Lost folder            1234");
  EXPECT_EQ(lost.bytes()[52], ' ');
  EXPECT_EQ(lost.bytes()[53], 0xCF);
  EXPECT_EQ(lost.bytes()[54], 0xD3);
  EXPECT_EQ(lost.parentNumber(), 5u);
  EXPECT_EQ(lost.recordLba(), 0u);
  EXPECT_EQ(lost.modified(), "2017.01.01 00:00");
}

// The folders a linked table keeps: the names of the records that carry the mark, in table
// order, the appended "Lost folder" records last.
std::vector<std::string> keptFolders(const std::vector<tree::TreeRecordBytes>& records, tree::TreeForm form) {
  const bool fat = form == tree::TreeForm::Fat;
  const std::size_t size = fat ? tree::fat_offset::kSize : tree::ntfs_offset::kSize;
  const std::size_t name = fat ? tree::fat_offset::kName : tree::ntfs_offset::kName;
  std::vector<std::string> kept;
  for (const tree::TreeRecordBytes& r : records) {
    // Only the mark is tested, not the folder byte. That is why the FAT root, which the input
    // tables mark themselves, also appears among the expected names.
    if (disk::le32(r, size) != tree::kLinkedMark) continue;
    const auto* start = reinterpret_cast<const char*>(r.data() + name);
    // strnlen ends the name at its first zero byte or at kNameLength, so a name that fills the
    // whole field does not run on into the bytes behind it.
    kept.emplace_back(start, ::strnlen(start, tree::ntfs_offset::kNameLength));
  }
  return kept;
}

// Fills the raw bytes at the FAT offsets, because the TreeRecord setters write the NTFS layout.
// The name is copied without its zero and ends at the zeroed bytes around it, so it must be
// shorter than the space left for it. For a folder, size is the place of the mark: 0 means
// unmarked.
tree::TreeRecordBytes fatEntry(std::uint32_t cluster, std::uint32_t parent, bool isFolder, std::uint32_t size,
                               const char* name = "") {
  tree::TreeRecordBytes r{};
  r[tree::fat_offset::kMark] = '0';
  r[tree::fat_offset::kFolder] = isFolder ? tree::kFolderByte : ' ';
  disk::put32(r, tree::fat_offset::kFirstCluster, cluster);
  disk::put32(r, tree::fat_offset::kParentCluster, parent);
  disk::put32(r, tree::fat_offset::kSize, size);
  std::memcpy(r.data() + tree::fat_offset::kName, name, std::strlen(name));
  return r;
}

// FAT numbers its data clusters from 2, so this is the lowest cluster a root folder can have.
constexpr std::uint32_t kFatRoot = 2;

struct LinkCase {
  const char* what;
  tree::TreeForm form;
  std::vector<tree::TreeRecordBytes> records;
  std::vector<std::string> kept;  // the folders kept, by name, lost folders last
  std::size_t lostFolders;
};

// GoogleTest finds this overload through the namespace of LinkCase, so the two must stay together.
// Without it a parameter would be printed as a dump of the bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.what; }

// Tables whose linked trees are written out by hand.
const std::vector<LinkCase>& linkCases() {
  // A size whose low 32 bits are all zero: the 32-bit field holds 0 and only the high byte holds
  // 1. Such a file must still start a chain, while a file of size 0 must not, so the linking has
  // to look at both parts.
  constexpr std::uint64_t k4GiB = 0x1'0000'0000ULL;
  // Read each case as chains: a file with a size marks its parent, then the parent of that folder,
  // up to the root or a folder already marked. In the case with folders A to D, file 30 marks B
  // and A; file 31 then marks D and C and can stop at B. A parent without a record becomes a lost
  // folder, once per number, however many chains reach it.
  static const std::vector<LinkCase> cases = {
      {"a missing parent met by chains that are not next to each other gets one lost folder",
       tree::TreeForm::Ntfs,
       {ntfsFile(30, 99, "first", 10), ntfsFolder(16, 5, "A"), ntfsFile(31, 16, "between", 10),
        ntfsFile(32, 99, "second", 10), ntfsFile(33, 16, "again in A", 10), ntfsFile(34, 99, "third", 10)},
       {"A", "Lost folder              99"},
       1},
      {"two folders under one missing parent, their files apart: one lost folder holds both",
       tree::TreeForm::Ntfs,
       {ntfsFolder(60, 88, "X"), ntfsFolder(61, 88, "Y"), ntfsFile(30, 60, "in X", 1), ntfsFile(31, 5, "root file", 1),
        ntfsFile(32, 61, "in Y", 1)},
       {"X", "Y", "Lost folder              88"},
       1},
      {"files of exactly 4 GiB and 8 GiB start their chains",
       tree::TreeForm::Ntfs,
       {ntfsFolder(16, 5, "Four"), ntfsFolder(17, 5, "Eight"), ntfsFolder(18, 5, "Empty"),
        ntfsFile(30, 16, "four.vhd", k4GiB), ntfsFile(31, 17, "eight.vhd", 2 * k4GiB), ntfsFile(32, 18, "zero", 0),
        ntfsFile(33, 77, "lost four.vhd", 3 * k4GiB)},
       {"Four", "Eight", "Lost folder              77"},
       1},
      {"a folder reached only through an already linked folder",
       tree::TreeForm::Ntfs,
       {ntfsFolder(16, 5, "A"), ntfsFolder(17, 16, "B"), ntfsFolder(18, 17, "C"), ntfsFolder(19, 18, "D"),
        ntfsFile(30, 17, "in B", 1), ntfsFile(31, 19, "in D", 1)},
       {"A", "B", "C", "D"},
       0},
      {"a folder listed after its files, under a missing grandparent",
       tree::TreeForm::Ntfs,
       {ntfsFile(30, 50, "early", 3), ntfsFolder(50, 76, "late"), ntfsFile(31, 51, "in sub", 3),
        ntfsFolder(51, 50, "sub")},
       {"late", "sub", "Lost folder              76"},
       1},
      {"empty folders, unsized files, root files and system files start no chain",
       tree::TreeForm::Ntfs,
       {ntfsFolder(16, 5, "A"), ntfsFolder(17, 16, "B"), ntfsFile(30, 17, "f1", 10), ntfsFile(31, 17, "f2", 10),
        ntfsFolder(18, 5, "Empty"), ntfsFile(32, 18, "zero", 0), ntfsFile(35, 5, "rootfile", 1),
        ntfsFolder(5, 5, "."), ntfsFolder(20, 5, "Sys"), ntfsFile(36, 20, "$Bitmap", 9), ntfsFile(37, 20, "$MFT", 4096),
        ntfsFile(38, 20, "$TxfLogContainer00000000000000000001", 9)},
       {"A", "B"},
       0},
      {"a damaged chain that loops ends at the folder met twice",
       tree::TreeForm::Ntfs,
       {ntfsFolder(40, 41, "loopA"), ntfsFolder(41, 40, "loopB"), ntfsFile(36, 40, "inloop", 1)},
       {"loopA", "loopB"},
       0},
      {"FAT: a missing parent cluster met by chains apart gets one lost folder",
       tree::TreeForm::Fat,
       {fatEntry(kFatRoot, kFatRoot, true, tree::kLinkedMark, "root"), fatEntry(10, kFatRoot, true, 0, "DIR"),
        fatEntry(20, 77, false, 5, "one"), fatEntry(21, 10, false, 5, "in DIR"), fatEntry(22, 77, false, 5, "two"),
        fatEntry(12, kFatRoot, true, 0, "EMPTY"), fatEntry(23, kFatRoot, false, 5, "root file")},
       {"root", "DIR", "Lost folder              77"},
       1},
      {"FAT: a folder reached only through an already linked folder",
       tree::TreeForm::Fat,
       {fatEntry(kFatRoot, kFatRoot, true, tree::kLinkedMark, "root"), fatEntry(10, kFatRoot, true, 0, "A"),
        fatEntry(11, 10, true, 0, "B"), fatEntry(12, 11, true, 0, "C"), fatEntry(20, 10, false, 5, "in A"),
        fatEntry(21, 12, false, 5, "in C"), fatEntry(22, 12, false, 0, "empty in C")},
       {"root", "A", "B", "C"},
       0},
  };
  return cases;
}

class LinkTreeCases : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTreeCases, KeepsTheFoldersOfTheHandWrittenTree) {
  const LinkCase& c = GetParam();
  // A copy, since linkTree writes marks into the records and appends lost folders to the vector,
  // while the parameter is const and still needed for the comparison of sizes below.
  std::vector<tree::TreeRecordBytes> records = c.records;
  // The default options stand for the NTFS form, whose root is record 5. The FAT form must be told
  // its root cluster, or files in the root could not be told from files of a missing parent.
  const tree::LinkOptions options =
      c.form == tree::TreeForm::Fat ? tree::LinkOptions{tree::TreeForm::Fat, kFatRoot} : tree::LinkOptions{};
  const tree::LinkSummary s = tree::linkTree(records, options);
  EXPECT_EQ(keptFolders(records, c.form), c.kept) << c.what;
  EXPECT_EQ(s.lostFolders, c.lostFolders) << c.what;
  EXPECT_EQ(records.size(), c.records.size() + c.lostFolders) << c.what;
  // The root record of the FAT form is kept from the start, not by the pass.
  const std::size_t markedBefore = c.form == tree::TreeForm::Fat ? 1 : 0;
  // Lost folders count as linked folders too. The first FAT case keeps root, DIR and one lost
  // folder, three names, and expects 2 because root was marked beforehand.
  EXPECT_EQ(s.linkedFolders, c.kept.size() - markedBefore) << c.what;
}

// Each row becomes a test of its own, so one wrong tree does not hide the results of the others.
INSTANTIATE_TEST_SUITE_P(Table, LinkTreeCases, ::testing::ValuesIn(linkCases()));

// An extra beside the cases above, which hold the expected trees: a plan made in stretches (as
// the decoding threads make it) and appended links the table exactly as the pass over the whole
// table does, wherever the stretches are cut: same marks, same lost
// folders in the same order. The table repeats parents across cuts, and has missing parents met
// by several chains, a folder listed after its files, a loop, system names and unsized files.
TEST(LinkTree, PlanMadeInStretchesLinksAsTheWholeTable) {
  std::vector<tree::TreeRecordBytes> table;
  for (std::uint32_t round = 0; round < 40; ++round) {
    const std::uint32_t base = 1000 + round * 100;
    // Every third folder hangs under the root and the next two hang under the folder before them:
    // 1000 under 5, 1100 under 1000, 1200 under 1100, then 1300 under 5 again. Chains thus cross
    // from one round into earlier ones.
    table.push_back(ntfsFolder(base, round % 3 == 0 ? 5 : base - 100, "dir"));
    for (std::uint32_t i = 0; i < 3 + round % 4; ++i) table.push_back(ntfsFile(base + 10 + i, base, "f", 1 + i));
    // The parents 900 to 904 come round again every five rounds, so each is met by eight chains
    // far apart and must still give a single lost folder.
    table.push_back(ntfsFile(base + 20, 900 + round % 5, "lost", 7));              // missing parents
    table.push_back(ntfsFile(base + 21, base + 50, "early", 3));                   // its folder comes next
    table.push_back(ntfsFolder(base + 50, 77 + round % 2, "late"));                // a missing grandparent
    table.push_back(ntfsFile(base + 22, base, "zero", 0));
    table.push_back(ntfsFile(base + 23, base, "$Bitmap", 9));
    // No record has the number base + 60. Only the system name keeps this file from starting a
    // chain and adding one more lost folder in each round.
    table.push_back(ntfsFile(base + 24, base + 60, "$MFT", 9));
    // True in rounds 4, 13, 22 and 31. The two folders name each other as parent, so a chain
    // entering at loopB gets back to it without meeting the root.
    if (round % 9 == 4) {
      table.push_back(ntfsFolder(base + 70, base + 71, "loopA"));
      table.push_back(ntfsFolder(base + 71, base + 70, "loopB"));
      table.push_back(ntfsFile(base + 25, base + 71, "inloop", 1));
    }
  }
  std::vector<tree::TreeRecordBytes> whole = table;
  const tree::LinkSummary want = tree::linkTree(whole, tree::LinkOptions{});
  // Guards the test itself: the comparisons below would prove little on a table without lost
  // folders. This one has seven missing parents, 900 to 904 with 77 and 78.
  ASSERT_GT(want.lostFolders, 3u);
  // The table has 472 records. Length 1 plans each record alone, 1000 takes the table in one
  // piece, and 64 leaves a shorter last stretch of 24.
  for (const std::size_t stretch : {1, 2, 5, 7, 64, 1000}) {
    SCOPED_TRACE(stretch);
    tree::LinkPlan plan;
    for (std::size_t start = 0; start < table.size(); start += stretch) {
      tree::LinkPlan part;
      const std::size_t n = std::min(stretch, table.size() - start);
      // The part is noted with 0 as if it began the table, and its real place is given only to
      // append. A stretch can therefore be noted before the length of the stretches ahead of it is
      // known.
      part.note(std::span<const tree::TreeRecordBytes>(table).subspan(start, n), 0, tree::TreeForm::Ntfs);
      plan.append(part, start);
    }
    std::vector<tree::TreeRecordBytes> linked = table;
    const tree::LinkSummary got = tree::linkTree(linked, tree::LinkOptions{}, plan);
    EXPECT_EQ(got.lostFolders, want.lostFolders);
    EXPECT_EQ(got.linkedFolders, want.linkedFolders);
    // A plain truth check, so that a failure does not print two tables of raw records.
    EXPECT_TRUE(linked == whole);
  }
}

// Each file names a parent of its own, 1000 to 30999, and the files are numbered from 100000, so
// no file can be taken for a missing parent. The table doubles, and as lost folders are appended
// in the order they are met, the last one has number 30999.
TEST(LinkTree, ManyMissingParentsHaveNoFixedLimit) {
  constexpr std::uint32_t kFiles = 30000;
  std::vector<tree::TreeRecordBytes> records;
  records.reserve(kFiles);
  for (std::uint32_t i = 0; i < kFiles; ++i) records.push_back(ntfsFile(100000 + i, 1000 + i, "f", 1));
  const tree::LinkSummary s = tree::linkTree(records, tree::LinkOptions{});
  EXPECT_EQ(s.lostFolders, kFiles);
  EXPECT_EQ(records.size(), 2u * kFiles);
  EXPECT_EQ(tree::TreeRecord(records.back()).recordNumber(), 1000 + kFiles - 1);
}

// Looks at single bytes where the cases above compare only names and counts. DIR holds a file with
// a size and gets the mark, EMPTY keeps 0, and cluster 77 comes back as the seventh record.
TEST(LinkTree, FatKeysUseFirstClusterAndParentField) {
  constexpr std::uint32_t kRoot = 2;
  std::vector<tree::TreeRecordBytes> records = {
      fatEntry(kRoot, kRoot, true, tree::kLinkedMark),  // the root record, kept from the start
      fatEntry(10, kRoot, true, 0),               // DIR
      fatEntry(11, 10, false, 5),                 // DIR/file
      fatEntry(12, kRoot, true, 0),               // EMPTY
      fatEntry(13, 77, false, 5),                 // parent cluster 77 not listed
      fatEntry(14, kRoot, false, 5),              // root file
  };
  const tree::LinkSummary s = tree::linkTree(records, tree::LinkOptions{tree::TreeForm::Fat, kRoot});
  EXPECT_EQ(s.lostFolders, 1u);
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(disk::le32(records[1], tree::fat_offset::kSize), tree::kLinkedMark);
  EXPECT_EQ(disk::le32(records[3], tree::fat_offset::kSize), 0u);
  const tree::TreeRecordBytes& lost = records[6];
  EXPECT_EQ(lost[tree::fat_offset::kFolder], tree::kFolderByte);
  EXPECT_EQ(disk::le32(lost, tree::fat_offset::kFirstCluster), 77u);
  // The FAT lost folder has 0 as its parent, not the root cluster 2. The NTFS one differs here and
  // names the root record 5.
  EXPECT_EQ(disk::le32(lost, tree::fat_offset::kParentCluster), 0u);
  EXPECT_EQ(std::string(lost.begin() + tree::fat_offset::kExtension, lost.begin() + tree::fat_offset::kExtension + 3), "...");
  EXPECT_EQ(std::string(lost.begin() + tree::fat_offset::kName, lost.begin() + tree::fat_offset::kName + 27),
            "Lost folder              77");
  EXPECT_EQ(std::string(lost.begin() + tree::fat_offset::kCreated, lost.begin() + tree::fat_offset::kCreated + 16),
            "2017.01.01 00:00");
}

// System files start no chain when folders are linked, so a user's file wrongly matched here could
// cost its folder the place in the result. Names must match as a whole: the false rows share a
// beginning with real ones, as "Mountains.jpg" does with "MountPointManagerRemoteDatabase". After
// "$TxfLogContainer" digits are accepted and an X is not.
TEST(SystemNames, FullNamesOnly) {
  struct Case {
    const char* name;
    bool system;
  };
  for (const Case& c : {Case{"$LogFile", true}, Case{"$Volume", true}, Case{"$AttrDef", true}, Case{"$Bitmap", true},
                        Case{"$Boot", true}, Case{"$BadClus", true}, Case{"$Secure", true}, Case{"$UpCase", true},
                        Case{"$Extend", true}, Case{"$Tops", true}, Case{"$TxfLog", true}, Case{"$Txf", true},
                        Case{"$TxfLogContainer00000000000000000001", true},
                        Case{"MountPointManagerRemoteDatabase", true}, Case{"tracking.log", true},
                        Case{"WPSettings.dat", true}, Case{"IndexerVolumeGuid", true},
                        Case{"Mountains.jpg", false}, Case{"Index.doc", false}, Case{"tracking.xls", false},
                        Case{"WPSetup.doc", false}, Case{"$Logo.png", false}, Case{"$Volume2", false},
                        Case{"$TxfLogContainerX", false}, Case{"", false}}) {
    EXPECT_EQ(tree::isNtfsSystemName(c.name), c.system) << c.name;
  }
}

TEST(Listing, LineColumns) {
  tree::TreeRecord r;
  r.setExtension("DOC");
  r.setRecordLba(123456);
  r.setSize(5'000'000'000ULL);
  r.setRecordNumber(42);
  r.setParentNumber(1234567890);  // keeps its last nine digits
  r.setCreated("2017.01.02 03:04");
  r.setModified("2018.05.06 07:08");
  r.setDeleted(true);
  r.setDataLba(800);
  r.setRunCount(7);
  r.setName("report.doc");
  tree::ListingLine line;
  ASSERT_TRUE(tree::formatListingLine(r, line));
  // Built with an explicit length because the line holds a zero byte at column 167, before its
  // line end. A string made from the bare pointer would stop there and lose the "\r\n".
  const std::string l(line.data(), line.size());
  EXPECT_EQ(l.substr(0, 11), "     123456");
  EXPECT_EQ(l.substr(11, 1), "|");
  EXPECT_EQ(l.substr(12, 3), "DOC");
  EXPECT_EQ(l.substr(16, 11), " 5000000000");
  EXPECT_EQ(l.substr(28, 16), "2017.01.02 03:04");
  EXPECT_EQ(l.substr(45, 16), "2018.05.06 07:08");
  EXPECT_EQ(l.substr(61, 3), "  |");
  EXPECT_EQ(l.substr(64, 9), "       42");
  EXPECT_EQ(l.substr(74, 9), "234567890");
  // Two single-character columns between bars: column 84 for the folder byte, blank for this file,
  // and column 86 for the deleted byte.
  EXPECT_EQ(l.substr(83, 5), "| |\xD3|");
  EXPECT_EQ(l.substr(88, 11), "        800");
  EXPECT_EQ(l.substr(99, 5), "|  7|");
  // The column is 63 wide while a record's name has at most 62 characters, so at least one blank
  // follows even the longest name.
  EXPECT_EQ(l.substr(104, 63), "report.doc" + std::string(53, ' '));
  EXPECT_EQ(l[167], '\0');
  EXPECT_EQ(l.substr(168), "\r\n");
  for (std::size_t bar : {11, 15, 27, 44, 63, 73, 83, 85, 87, 99, 103}) EXPECT_EQ(l[bar], '|') << bar;

  // A folder leaves the columns for size, data sector and run count blank instead of printing
  // zeros; the bars stay where they are.
  tree::TreeRecord f;
  f.setFolder(true);
  f.setRecordLba(9);
  f.setName("Docs");
  ASSERT_TRUE(tree::formatListingLine(f, line));
  EXPECT_EQ(std::string(line.data() + 16, 11), std::string(11, ' '));
  EXPECT_EQ(std::string(line.data() + 88, 11), std::string(11, ' '));
  EXPECT_EQ(std::string(line.data() + 100, 3), "   ");
  EXPECT_EQ(static_cast<std::uint8_t>(line[84]), tree::kFolderByte);
  // A made-up lost folder gets no line. The return value has to be checked before the buffer is
  // used, as it does not hold a line for this record.
  EXPECT_FALSE(tree::formatListingLine(tree::makeNtfsLostFolder(77), line));

  EXPECT_EQ(tree::listingHeaderLine(texts::UiLanguage::English).size(), 137u);
  const std::string ru = tree::listingHeaderLine(texts::UiLanguage::Russian);
  EXPECT_EQ(ru.size(), 137u);
  // The Russian header is in code page 1251, one byte per character, so its first 11 bytes are 11
  // whole characters and both languages reach the same 137 bytes. It is turned into UTF-8 only to
  // compare it with the literal.
  EXPECT_EQ(texts::cp1251ToUtf8(ru.substr(0, 11)), "№ Физ.сект.");
}

// GoogleTest makes a new fixture for each test, so every test starts with a folder of its own and
// no result left by another.
class ResultFileTest : public ::testing::Test {
 protected:
  test::TempFolder m_folder;
  std::string path() const { return m_folder.file(tree::kResultFileName); }
  // Opening the stream replaces an earlier file, and its destructor closes it on return, so the
  // bytes are written out before a test reads the file back.
  void writeBytes(const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// Most fields get a different small number, so two swapped fields cannot pass. volumeStart needs
// more than 32 bits, which would show a lost upper half at offset 82. The value 16 is expected
// both at 78 and at 90: the FAT header holds the sectors per cluster twice.
TEST_F(ResultFileTest, HeaderRoundTripAndOffsets) {
  tree::ResultHeader h;
  h.mode = tree::TreeForm::Fat;
  h.lowestLcn = 1;
  h.highestLcn = 2;
  h.existingFound = 3;
  h.deletedFound = 4;
  h.existingSelected = 5;
  h.deletedSelected = 6;
  h.existingFoundBytes = 7;
  h.deletedFoundBytes = 8;
  h.existingSelectedBytes = 9;
  h.deletedSelectedBytes = 10;
  h.serial = "SER";
  h.sectorsPerCluster = 16;
  h.volumeStart = 0x1'0000'0002ULL;
  h.fatDataLba = 11;
  h.fatFirstFatLba = 12;
  h.fatSectorsPerFat = 13;
  h.fatRootCluster = 14;
  const tree::TreeRecordBytes b = tree::encodeResultHeader(h);
  EXPECT_EQ(b[0], 'Z');
  EXPECT_EQ(b[1], 'F');
  const std::vector<std::pair<std::size_t, std::uint32_t>> words = {
      {2, 1}, {6, 2}, {10, 3}, {14, 4}, {18, 5}, {22, 6}, {78, 16}, {90, 16}, {94, 11}, {98, 12}, {102, 13}, {106, 14}};
  for (const auto& [off, v] : words) EXPECT_EQ(disk::le32(b, off), v) << off;
  for (const auto& [off, v] : std::vector<std::pair<std::size_t, std::uint64_t>>{{26, 7}, {34, 8}, {42, 9}, {50, 10}, {82, 0x100000002ULL}}) {
    EXPECT_EQ(disk::le64(b, off), v) << off;
  }
  // The serial is padded with blanks to 20 characters and decoding keeps them: "SER" comes back as
  // 20 characters. Code that compares it with a serial from elsewhere must allow for the padding.
  EXPECT_EQ(std::string(b.begin() + 58, b.begin() + 78), "SER                 ");
  for (std::size_t i = 110; i < 128; ++i) EXPECT_EQ(b[i], 0) << i;
  auto back = tree::decodeResultHeader(b);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->volumeStart, h.volumeStart);
  EXPECT_EQ(back->fatRootCluster, 14u);
  EXPECT_EQ(back->serial, "SER                 ");

  h.mode = tree::TreeForm::Ntfs;  // the FAT-32 fields stay 0
  const tree::TreeRecordBytes n = tree::encodeResultHeader(h);
  EXPECT_EQ(n[1], 'N');
  for (std::size_t off : {94, 98, 102, 106}) EXPECT_EQ(disk::le32(n, off), 0u) << off;
}

TEST_F(ResultFileTest, WriterDropsUnmarkedFoldersAndClearsMarks) {
  std::vector<tree::TreeRecordBytes> records = {ntfsFolder(16, 5, "Kept"), ntfsFolder(17, 5, "Dropped"),
                                          ntfsFile(30, 16, "f", 5)};
  // The mark is set by hand, which tests the writer without linkTree. It must be gone from the
  // file, where a reader would take it for a folder size, hence the check for 0 below.
  disk::put32(records[0], tree::ntfs_offset::kSize, tree::kLinkedMark);
  ASSERT_TRUE(tree::writeResultFile(path(), tree::ResultHeader{}, records).ok());
  auto read = tree::readResultFile(path());
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->records.size(), 2u);
  EXPECT_EQ(tree::TreeRecord(read->records[0]).name(), "Kept");
  EXPECT_EQ(tree::TreeRecord(read->records[0]).sizeField(), 0u);
  EXPECT_EQ(tree::TreeRecord(read->records[1]).name(), "f");

  // The writer does not create missing folders; it reports a failure.
  EXPECT_FALSE(tree::writeResultFile(m_folder.file("no/such/dir/x.bin"), tree::ResultHeader{}, records).ok());
}

// Thousands of records with marked and unmarked folders between the files, in both forms: more
// runs and changed copies than one batch of the writer holds. Written over a longer earlier
// result, the file holds exactly the new records.
TEST_F(ResultFileTest, WriterKeepsOrderAcrossBatchesAndReplacesALongerResult) {
  // The header and 5000 records take 640,128 bytes. Each pass below writes 3143 records and a
  // header, 402,432 bytes, so a file not cut to its new length would keep old records at its end.
  std::vector<tree::TreeRecordBytes> longer(5000, ntfsFile(30, 5, "old", 1));
  ASSERT_TRUE(tree::writeResultFile(path(), tree::ResultHeader{}, longer).ok());
  for (const tree::TreeForm form : {tree::TreeForm::Ntfs, tree::TreeForm::Fat}) {
    SCOPED_TRACE(static_cast<char>(form));
    const bool fat = form == tree::TreeForm::Fat;
    const std::size_t folderByte = fat ? tree::fat_offset::kFolder : tree::ntfs_offset::kFolder;
    const std::size_t sizeField = fat ? tree::fat_offset::kSize : tree::ntfs_offset::kSize;
    std::vector<tree::TreeRecordBytes> records;
    std::vector<tree::TreeRecordBytes> want;
    for (std::uint32_t i = 0; i < 4000; ++i) {
      tree::TreeRecordBytes r = ntfsFile(100 + i, 5, "f", 10 + i);
      r[0] = 'x';  // the FAT form's mark byte, which the writer sets to '0'
      // About four in ten records are folders, and the even ones carry the mark. Record 0 is a
      // marked folder and stays, 1 and 7 are unmarked folders and go, 2 is a file and 4 a marked
      // folder, so stretches to copy, skip and change follow each other closely.
      const bool folder = i % 3 == 1 || i % 7 == 0;
      const bool marked = folder && i % 2 == 0;
      if (folder) {
        r[folderByte] = tree::kFolderByte;
        disk::put32(r, sizeField, marked ? tree::kLinkedMark : 0);
      } else {
        // Needed for the FAT form: the record was built in the NTFS layout, so the byte at the FAT
        // folder offset belongs to some other field until it is set here.
        r[folderByte] = ' ';
      }
      records.push_back(r);
      if (folder && !marked) continue;
      if (marked) disk::put32(r, sizeField, 0);
      if (fat) r[0] = '0';
      want.push_back(r);
    }
    tree::ResultHeader h;
    h.mode = form;
    std::size_t written = 0;
    ASSERT_TRUE(tree::writeResultFile(path(), h, records, nullptr, &written).ok());
    // The count returned through the pointer covers the records written, without the header, which
    // is why the file size adds one.
    EXPECT_EQ(written, want.size());
    EXPECT_EQ(std::filesystem::file_size(path()), (want.size() + 1) * tree::kTreeRecordSize);
    auto read = tree::readResultFile(path());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->header.mode, form);
    ASSERT_EQ(read->records.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(read->records[i], want[i]) << i;
  }
}

TEST_F(ResultFileTest, AFullDiskIsAFailureAndLeavesNoCutResult) {
  const std::string small = m_folder.file("small");
  // The folder has to exist before the small file system can be mounted on it.
  std::filesystem::create_directories(small);
  const auto mount = vartena::testing::ScopedMount::tmpfs(small, "size=16k");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(mount.error());
  std::vector<tree::TreeRecordBytes> records(2000, ntfsFile(30, 5, "f", 5));  // 256 KB of records
  const std::string target = small + "/" + tree::kResultFileName;
  EXPECT_FALSE(tree::writeResultFile(target, tree::ResultHeader{}, records).ok());
  // A cut file could be taken for a whole one: 16 KB is exactly 128 blocks of 128 bytes, so its
  // length would not give it away. The writer must remove it after the failed write.
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ResultFileTest, DamagedFilesAreRefused) {
  tree::TreeRecordBytes header = tree::encodeResultHeader(tree::ResultHeader{});
  std::vector<std::uint8_t> good(header.begin(), header.end());
  // A header and two records of zeros make a good file, 384 bytes. Reading checks the frame, not
  // the contents of the records or the counts in the header, which are not set here.
  good.resize(3 * 128, 0);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool ok;
  };
  std::vector<std::uint8_t> notZ = good;
  notZ[0] = 'Y';
  std::vector<std::uint8_t> badMode = good;
  badMode[1] = 'Q';
  std::vector<std::uint8_t> ragged = good;
  ragged.push_back(0);
  for (const Case& c : {Case{"good", good, true}, Case{"empty", {}, false},
                        Case{"shorter than the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 100), false},
                        Case{"not a multiple of 128", ragged, false}, Case{"first byte not Z", notZ, false},
                        Case{"unknown mode", badMode, false}}) {
    SCOPED_TRACE(c.what);
    writeBytes(c.bytes);
    auto r = tree::readResultFile(path());
    EXPECT_EQ(r.ok(), c.ok);
    if (!r.ok()) {
      // Damaged contents give BadFormat with a message, while a file that is not there gives
      // NotFound below, so a caller can tell a broken result from one not made yet.
      EXPECT_EQ(r.error().status, disk::Status::BadFormat);
      EXPECT_FALSE(r.error().message.empty());
    } else {
      EXPECT_EQ(r->records.size(), 2u);
    }
  }
  // The last case leaves its file behind, so it must go before the missing file can be tested.
  std::remove(path().c_str());
  auto missing = tree::readResultFile(path());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().status, disk::Status::NotFound);
}

TEST(ResultFileTexts, QuestionForAMissingSourceDiskNamesItsSerial) {
  // Exactly 20 characters, the full width of the serial field in the header, so no padding blurs
  // the expected text. The English question is checked with the blanks around the serial, the
  // Russian one only for the serial itself.
  const std::string serial = "NO SUCH SERIAL 12345";
  const std::string question = diskNotFoundText(texts::UiLanguage::English, serial);
  EXPECT_NE(question.find("                  NO SUCH SERIAL 12345  \r\n"), std::string::npos);
  EXPECT_NE(diskNotFoundText(texts::UiLanguage::Russian, serial).find("NO SUCH SERIAL 12345"), std::string::npos);
}

}  // namespace
}  // namespace vartena::ntfs
