/*
 * Builds sample NTFS volumes and checks them with the Sleuth Kit tools and with the program's own
 * record decoder. SampleVolume adds live, deleted, destroyed and reused entries in a fixed order
 * and keeps their record numbers, their expected contents and the finished image. The tool tests
 * write that image to a temporary folder and compare listings and file contents, while the decoder
 * test gathers the MFT from its runs in memory. Other tests use an NtfsBuilder directly for
 * cluster layout, a fragmented MFT and refused input. Tests that need a tool are skipped where it
 * is not installed.
 */
#include <gtest/gtest.h>

#include <string>

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"
#include "sample/ntfs_builder.h"
#include "tool_runner.h"

namespace vartena::sample {
namespace {

using testing::haveTool;
using testing::runTool;
using testing::TempFolder;

// i * 7 alone repeats every 256 bytes; i / 4096 makes each 4096-byte block differ from the one
// before, so byte 4096 is seed + 1. Clusters read in the wrong order therefore do not compare
// equal.
ImageBytes pattern(std::size_t size, std::uint8_t seed) {
  ImageBytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 4096);
  return b;
}

// The span borrows the string's memory, so it must not be used once s is gone.
disk::ByteSpan text(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// A small volume with one of every kind of entry the scans must handle.
struct SampleVolume {
  // These are MFT record numbers, which the tests look up in the listings and multiply by 1024 to
  // find a record. gone and reused keep the numbers of folders that no longer exist in the
  // finished image, because their children still name them as parent.
  std::uint32_t docs = 0, photos = 0, deep = 0, gone = 0, reused = 0;
  std::uint32_t small = 0, big = 0, fragmented = 0, backward = 0, sparse = 0, cyrillic = 0, dos = 0;
  std::uint32_t deletedFile = 0, deletedFolder = 0, inDeleted = 0, orphan = 0, reuser = 0, lostParentChild = 0;
  ImageBytes bigData = pattern(40000, 1), fragData = pattern(50000, 2), backData = pattern(30000, 3);
  ImageBytes sparseData = ImageBytes(10 * 4096, 0);
  ImageBytes bytes;

  explicit SampleVolume(NtfsParams params = {}) {
    // Ten blocks of 4096 bytes, of which just 0 and 8 hold data. Blocks 1 to 7 and block 9 stay
    // zero, which is what the sparse list {1, 7}, {9, 1} below describes as first block and count.
    // The two must agree, or the file would not read back as sparseData.
    for (std::size_t i = 0; i < 4096; ++i) sparseData[i] = 0x11, sparseData[8 * 4096 + i] = 0x22;
    NtfsBuilder b(params);
    docs = b.addFolder(NtfsBuilder::kRootRecord, "Documents").value();
    photos = b.addFolder(NtfsBuilder::kRootRecord, "Photos").value();
    deep = b.addFolder(docs, "Archive").value();
    small = b.addFile(docs, "note.txt", text("A short resident note.\r\n")).value();
    big = b.addFile(docs, "report.doc", bigData).value();
    FileOptions frag;
    frag.fragments = 4;
    fragmented = b.addFile(deep, "budget.xls", fragData, frag).value();
    FileOptions back;
    // Later fragments lie before earlier ones on the disk, so the run list needs negative cluster
    // offsets.
    back.fragments = 3;
    back.backwardFragments = true;
    backward = b.addFile(photos, "beach.jpg", backData, back).value();
    FileOptions sp;
    sp.sparse = {{1, 7}, {9, 1}};
    sparse = b.addFile(docs, "sparse.bin", sparseData, sp).value();
    cyrillic = b.addFile(docs, "Отчёт за год.txt", text("Привет")).value();
    // This entry carries a separate DOS name, so the decoder has to tell the long name from the
    // short one.
    FileOptions withDos;
    withDos.dosName = "LONGFI~1.TXT";
    dos = b.addFile(docs, "long file name.txt", text("dos and win32"), withDos).value();
    FileOptions del;
    del.deleted = true;
    deletedFile = b.addFile(docs, "deleted.txt", pattern(9000, 4), del).value();
    // The folder is deleted but its record stays in place, so the file inside can still be listed
    // under its old path.
    deletedFolder = b.addFolder(NtfsBuilder::kRootRecord, "Old stuff", true).value();
    inDeleted = b.addFile(deletedFolder, "old letter.doc", pattern(5000, 5), del).value();
    // Vanished is added as a live folder so that orphan.txt can be put in it, and its record is
    // destroyed only afterwards. Destroying it first would leave no folder to add the file to.
    gone = b.addFolder(NtfsBuilder::kRootRecord, "Vanished").value();
    lostParentChild = b.addFile(gone, "orphan.txt", pattern(6000, 6), del).value();
    // The same order matters here: temp file.txt must get Temp as its parent before new.jpg takes
    // over Temp's record. Afterwards the parent number leads to a different entry, and the file
    // has to count as an orphan, not as a child of new.jpg.
    reused = b.addFolder(NtfsBuilder::kRootRecord, "Temp", true).value();
    orphan = b.addFile(reused, "temp file.txt", pattern(7000, 7), del).value();
    EXPECT_TRUE(b.destroyRecord(gone));
    reuser = b.reuseRecord(reused, photos, "new.jpg", pattern(3000, 8)).value();
    bytes = b.build().value();
  }
};

// Returns the listing line whose path column is exactly path, or an empty string if there is none.
// A match must follow a tab and end its line: "Documents" is passed over inside
// "Documents/Archive", and "new.jpg" inside "Photos/new.jpg". path must not be empty, since the
// search moves on by its length.
std::string lineFor(const std::string& listing, const std::string& path) {
  std::size_t pos = 0;
  while ((pos = listing.find(path, pos)) != std::string::npos) {
    const std::size_t end = pos + path.size();
    if (pos > 0 && listing[pos - 1] == '\t' && (end == listing.size() || listing[end] == '\n')) {
      // On the first line rfind finds no newline and returns npos; npos + 1 wraps to 0, so the
      // line starts at 0 and its length comes out as end.
      return listing.substr(listing.rfind('\n', pos) + 1, end - listing.rfind('\n', pos) - 1);
    }
    pos = end;
  }
  return {};
}

TEST(NtfsBuilder, SleuthKitListsLiveDeletedAndOrphanedEntries) {
  if (!haveTool("fls")) GTEST_SKIP() << "fls (sleuthkit) is not installed";
  SampleVolume v;
  TempFolder tmp;
  ASSERT_TRUE(writeImageFile(tmp.file("ntfs.img"), v.bytes));
  const auto out = runTool("fls -r -p -f ntfs " + tmp.file("ntfs.img"));
  ASSERT_EQ(out.status, 0) << out.text;
  struct Expect { const char* path; std::uint32_t record; bool deleted; };
  const Expect rows[] = {
      {"Documents", v.docs, false},                       {"Documents/Archive", v.deep, false},
      {"Documents/Archive/budget.xls", v.fragmented, false}, {"Documents/note.txt", v.small, false},
      {"Documents/report.doc", v.big, false},             {"Documents/sparse.bin", v.sparse, false},
      {"Documents/Отчёт за год.txt", v.cyrillic, false},   {"Documents/long file name.txt", v.dos, false},
      {"Photos/beach.jpg", v.backward, false},            {"Photos/new.jpg", v.reuser, false},
      {"Documents/deleted.txt", v.deletedFile, true},     {"Old stuff", v.deletedFolder, true},
      {"Old stuff/old letter.doc", v.inDeleted, true},    {"$OrphanFiles/orphan.txt", v.lostParentChild, true},
      {"$OrphanFiles/temp file.txt", v.orphan, true},      {"$MFT", 0, false}};
  for (const Expect& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string line = lineFor(out.text, row.path);
    ASSERT_FALSE(line.empty()) << out.text;
    // fls prints the record number first in an address such as 40-128-1. The space before and the
    // dash after keep record 4 from matching 40 or 64.
    EXPECT_NE(line.find(" " + std::to_string(row.record) + "-"), std::string::npos) << line;
    // fls marks deleted entries with an asterisk, and no path in the table contains one.
    EXPECT_EQ(line.find('*') != std::string::npos, row.deleted) << line;
  }
  // Neither old folder name may appear: one record was destroyed and the other now belongs to
  // new.jpg.
  EXPECT_EQ(lineFor(out.text, "Vanished"), "");
  EXPECT_EQ(lineFor(out.text, "Temp"), "");
}

TEST(NtfsBuilder, SleuthKitReadsEveryFileBackByteForByte) {
  if (!haveTool("icat")) GTEST_SKIP() << "icat (sleuthkit) is not installed";
  SampleVolume v;
  TempFolder tmp;
  ASSERT_TRUE(writeImageFile(tmp.file("ntfs.img"), v.bytes));
  // A named string is needed because both iterators in the table must come from the same object.
  const std::string resident = "A short resident note.\r\n";
  struct Expect { std::uint32_t record; ImageBytes content; };
  const Expect rows[] = {{v.small, ImageBytes(resident.begin(), resident.end())},
                         {v.big, v.bigData},
                         {v.fragmented, v.fragData},
                         {v.backward, v.backData},
                         {v.sparse, v.sparseData},
                         {v.deletedFile, pattern(9000, 4)},
                         {v.inDeleted, pattern(5000, 5)},
                         {v.reuser, pattern(3000, 8)}};
  for (const Expect& row : rows) {
    SCOPED_TRACE(row.record);
    // The output is compared byte for byte with the file, so icat's own messages are kept out of
    // it.
    const auto out = runTool("icat -f ntfs " + tmp.file("ntfs.img") + " " + std::to_string(row.record) + " 2>/dev/null");
    ASSERT_EQ(out.status, 0);
    EXPECT_TRUE(out.text == std::string(row.content.begin(), row.content.end())) << out.text.size();
  }
}

TEST(NtfsBuilder, FragmentsAndSparseRunsAreLaidOutAsAsked) {
  NtfsBuilder b({});
  const std::uint32_t folder = b.addFolder(NtfsBuilder::kRootRecord, "F").value();
  FileOptions frag;
  frag.fragments = 4;
  const auto f = b.addFile(folder, "f.bin", pattern(16 * 4096, 1), frag).value();
  const auto runs = b.clusterRunsOf(f);
  ASSERT_EQ(runs.size(), 4u);
  // A run is its first cluster and its length. The comparison is strict, so there must be a gap:
  // after a run of 4 clusters at 100, the next may start at 105 but not at 104, which would just
  // continue the first.
  for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_GT(runs[i].first, runs[i - 1].first + runs[i - 1].second);
  FileOptions back;
  back.fragments = 2;
  back.backwardFragments = true;
  const auto g = b.addFile(folder, "g.bin", pattern(8 * 4096, 1), back).value();
  const auto backRuns = b.clusterRunsOf(g);
  ASSERT_EQ(backRuns.size(), 2u);
  EXPECT_LT(backRuns[1].first, backRuns[0].first);
  FileOptions sp;
  sp.sparse = {{0, 2}};
  const auto h = b.addFile(folder, "h.bin", ImageBytes(4 * 4096), sp).value();
  // The first two of the four blocks are a hole. clusterRunsOf gives only clusters in use, so one
  // run of two remains.
  ASSERT_EQ(b.clusterRunsOf(h).size(), 1u);
  EXPECT_EQ(b.clusterRunsOf(h)[0].second, 2u);
  EXPECT_TRUE(b.build());
}

TEST(NtfsBuilder, TheMftCanLieInSeveralFragments) {
  NtfsParams params;
  params.mftRecords = 256;
  params.mftFragments = 3;
  NtfsBuilder b(params);
  ASSERT_EQ(b.mftRuns().size(), 3u);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(b.addFile(NtfsBuilder::kRootRecord, "file" + std::to_string(i) + ".txt", text("x")));
  const ImageBytes bytes = b.build().value();
  // The boot sector names only the first cluster of the MFT. The other fragments are found through
  // the run list in the MFT's own record 0.
  EXPECT_EQ(disk::le64(bytes, 0x30), params.mftLcn);
  if (!haveTool("fls")) GTEST_SKIP() << "fls (sleuthkit) is not installed";
  TempFolder tmp;
  ASSERT_TRUE(writeImageFile(tmp.file("ntfs.img"), bytes));
  const auto out = runTool("fls -f ntfs " + tmp.file("ntfs.img"));
  ASSERT_EQ(out.status, 0) << out.text;
  // Two hundred names overflow the index root into index blocks.
  for (int i : {0, 77, 199}) EXPECT_FALSE(lineFor(out.text, "file" + std::to_string(i) + ".txt").empty()) << i;
}

TEST(NtfsBuilder, RefusesWhatCannotBeBuilt) {
  NtfsParams tiny;
  // A hundred sectors cannot hold the volume. The constructor has no result, so the failure shows
  // in each later call.
  tiny.totalSectors = 100;
  NtfsBuilder t(tiny);
  EXPECT_FALSE(t.addFolder(NtfsBuilder::kRootRecord, "x"));
  EXPECT_FALSE(t.build());
  NtfsParams full;
  // This leaves room for exactly one user file, so the second is refused.
  full.mftRecords = NtfsBuilder::kFirstUserRecord + 1;
  NtfsBuilder b(full);
  ASSERT_TRUE(b.addFile(NtfsBuilder::kRootRecord, "one", text("1")));
  EXPECT_FALSE(b.addFile(NtfsBuilder::kRootRecord, "two", text("2")));
  const auto file = b.addFile(NtfsBuilder::kRootRecord, "x", text("1"));
  EXPECT_FALSE(file);
  EXPECT_FALSE(b.addFile(40, "not a folder", text("1")));
  FileOptions resident;
  // Resident data lies inside the file record, and 2000 bytes do not fit in 1024.
  resident.form = DataForm::Resident;
  NtfsBuilder c({});
  EXPECT_FALSE(c.addFile(NtfsBuilder::kRootRecord, "big", ImageBytes(2000), resident));
  EXPECT_FALSE(c.addFile(NtfsBuilder::kRootRecord, "", text("1")));
  // Record 3 is one of the file system's own, and record 60 in the next call was never handed out
  // by this builder.
  EXPECT_FALSE(c.destroyRecord(3));
  EXPECT_FALSE(c.reuseRecord(60, NtfsBuilder::kRootRecord, "r", text("1")));
  ASSERT_TRUE(c.build());
  EXPECT_FALSE(c.build());
}

TEST(NtfsBuilder, RecordsDecodeThroughTheSystemsOwnDecoder) {
  NtfsParams params;
  params.mftFragments = 2;
  SampleVolume v(params);
  // Follow the MFT's own record 0 through the boot sector's MFT cluster.
  const std::uint64_t clusterSize = std::uint64_t{disk::le8(v.bytes, 0x0D)} * 512;
  // Byte 0x0D gives the sectors per cluster and 0x30 the first cluster of the MFT; their product
  // in bytes is where record 0 starts.
  std::vector<std::uint8_t> record0(v.bytes.begin() + static_cast<std::ptrdiff_t>(disk::le64(v.bytes, 0x30) * clusterSize),
                                    v.bytes.begin() + static_cast<std::ptrdiff_t>(disk::le64(v.bytes, 0x30) * clusterSize + 1024));
  ntfs::FileRecordInfo info;
  ASSERT_EQ(ntfs::decodeFileRecord(record0, info), 0);
  ASSERT_EQ(info.runCount, 2);
  // The runs are joined in file order, so record n lies at n * 1024 in mft however the MFT is
  // split on the disk.
  std::vector<std::uint8_t> mft;
  for (std::uint16_t r = 0; r < info.runCount; ++r) {
    const auto from = static_cast<std::ptrdiff_t>(info.runs[r].lcn * clusterSize);
    mft.insert(mft.end(), v.bytes.begin() + from, v.bytes.begin() + from + static_cast<std::ptrdiff_t>(info.runs[r].length * clusterSize));
  }
  ASSERT_EQ(mft.size(), 128u * 1024);
  // Decoding applies the fixups in place, so the second look works on a copy.
  std::vector<std::uint8_t> again = mft;
  struct Expect { std::uint32_t record; bool inUse; bool directory; std::string_view name; std::uint32_t parent; std::uint64_t size; };
  // The root, record 5, is its own parent. Sizes are in bytes: the six letters of the Cyrillic
  // file take two each in UTF-8, which makes 12. Deleted entries keep their name, parent and size,
  // and two of them still point to the numbers of the lost folders.
  const Expect rows[] = {
      {5, true, true, ".", 5, 0},
      {v.docs, true, true, "Documents", 5, 0},
      {v.small, true, false, "note.txt", v.docs, 24},
      {v.big, true, false, "report.doc", v.docs, 40000},
      {v.dos, true, false, "long file name.txt", v.docs, 13},
      // "ё" is 0xB8 in code page 1251.
      {v.cyrillic, true, false, "\xCE\xF2\xF7\xB8\xF2 \xE7\xE0 \xE3\xEE\xE4.txt", v.docs, 12},
      {v.deletedFile, false, false, "deleted.txt", v.docs, 9000},
      {v.deletedFolder, false, true, "Old stuff", 5, 0},
      {v.lostParentChild, false, false, "orphan.txt", v.gone, 6000},
      {v.orphan, false, false, "temp file.txt", v.reused, 7000},
      {v.reuser, true, false, "new.jpg", v.photos, 3000}};
  for (const Expect& row : rows) {
    SCOPED_TRACE(row.record);
    std::span<std::uint8_t> record(mft.data() + std::size_t{row.record} * 1024, 1024);
    // These checks must come before decoding, which puts the original bytes back at the sector
    // ends.
    EXPECT_EQ(disk::le16(record, 0x1FE), disk::le16(record, 0x30));  // update-sequence number at both sector ends
    EXPECT_EQ(disk::le16(record, 0x3FE), disk::le16(record, 0x30));
    ASSERT_EQ(ntfs::decodeFileRecord(record, info), 0);
    EXPECT_EQ(info.recordNumber, row.record);
    EXPECT_EQ(info.inUse, row.inUse);
    EXPECT_EQ(info.isDirectory, row.directory);
    EXPECT_EQ(info.longNameView(), row.name);
    EXPECT_EQ(info.parentNumber, row.parent);
    EXPECT_EQ(info.realSize, row.size);
  }
  std::span<std::uint8_t> dosRecord(again.data() + std::size_t{v.dos} * 1024, 1024);
  ASSERT_EQ(ntfs::decodeFileRecord(dosRecord, info), 0);
  EXPECT_EQ(std::string_view(info.shortName.data()), "LONGFI~1.TXT");
  std::span<std::uint8_t> sparseRecord(again.data() + std::size_t{v.sparse} * 1024, 1024);
  ASSERT_EQ(ntfs::decodeFileRecord(sparseRecord, info), 0);
  // Run 0 is the data of block 0, and run 1 is the hole over blocks 1 to 7, marked by a special
  // cluster number.
  EXPECT_EQ(info.runs[1].lcn, ntfs::kSparseLcn);
  std::span<std::uint8_t> goneRecord(again.data() + std::size_t{v.gone} * 1024, 1024);
  // A destroyed record is reported by a result of 1, unlike the deleted ones above, which still
  // decode with 0.
  EXPECT_EQ(ntfs::decodeFileRecord(goneRecord, info), 1);
}

}  // namespace
}  // namespace vartena::sample
