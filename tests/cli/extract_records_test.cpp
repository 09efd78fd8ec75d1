// Extraction over NTFS volumes built record by record: hostile names, recycle-bin pairs,
// duplicate names, existing files, times, unreadable sectors, a disk that drops off and comes
// back, and a full output file system.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "recovery/extraction.h"
#include "tree/tree_table.h"
#include "cli/cli.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/scoped_mount.h"
#include "fixtures/temp_dir.h"
#include "tree/result_file.h"
#include "sample/image_bytes.h"
#include "sample/ntfs_builder.h"
#include "volume_fixture.h"

namespace vartena::browser {
namespace {

using namespace cli_test;

void put16(Bytes& b, std::size_t at, char16_t u) {
  b[at] = static_cast<std::uint8_t>(u);
  b[at + 1] = static_cast<std::uint8_t>(u >> 8);
}

// "$I" data: version 1 (544 bytes, path at 24) or version 2 (length at 24, path at 28).
Bytes recycleInfo(int version, const std::u16string& path) {
  Bytes data(version == 1 ? 544 : 28 + 2 * (path.size() + 1), 0);
  data[0] = static_cast<std::uint8_t>(version);
  data[8] = 0x10;  // the deleted file's size, not used
  std::size_t at = 24;
  if (version == 2) {
    const auto units = static_cast<std::uint32_t>(path.size() + 1);
    for (int k = 0; k < 4; ++k) data[24 + k] = static_cast<std::uint8_t>(units >> (8 * k));
    at = 28;
  }
  for (std::size_t k = 0; k < path.size(); ++k) put16(data, at + 2 * k, path[k]);
  return data;
}

TEST(ExtractRecords, HostileNamesAndRecyclePathsStayInsideTheChosenFolder) {
  sample::NtfsParams params;
  params.totalSectors = 16384;
  sample::NtfsBuilder b(params);
  const std::uint32_t root = sample::NtfsBuilder::kRootRecord;
  const std::string cyr255 = [] {
    std::string s;
    for (int k = 0; k < 251; ++k) s += "ж";
    return s + ".doc";  // 255 characters, 506 bytes of UTF-8
  }();
  const std::string longSegment(300, 'p');
  struct Named {
    std::string diskName;
    std::string expected;  // relative to the chosen folder
  };
  const std::vector<Named> named = {
      {"../../x", "Razd0/.._.._x"},
      {"a/b", "Razd0/a_b"},
      {"..", "Razd0/__"},
      {".", "Razd0/_"},
      {"back\\slash\x01\x1f\x7f.txt", "Razd0/back_slash___.txt"},
      {"C:evil", "Razd0/C:evil"},
      {cyr255, "Razd0/" + cyr255.substr(0, 250) + ".doc"},
  };
  std::map<std::string, Bytes> expected;
  std::uint8_t seed = 1;
  for (const Named& n : named) {
    const Bytes content = pattern(900 + seed * 10, seed);
    ASSERT_TRUE(b.addFile(root, n.diskName, content).ok()) << n.diskName;
    expected[n.expected] = content;
    ++seed;
  }
  // A hostile folder name: its files stay below it, inside the chosen folder. The file ".."
  // above already took "__", so the folder is numbered.
  auto up = b.addFolder(root, "..");
  ASSERT_TRUE(up.ok());
  const Bytes upContent = pattern(5000, 40);
  ASSERT_TRUE(b.addFile(up.value(), "inner.txt", upContent).ok());
  expected["Razd0/__ (2)/inner.txt"] = upContent;

  // The recycle bin: a version 1 pair, a version 2 pair, a recycled folder, and $I paths that
  // try to climb out or exceed the name limit.
  auto bin = b.addFolder(root, "$Recycle.Bin");
  ASSERT_TRUE(bin.ok());
  auto sid = b.addFolder(bin.value(), "S-1-5-21-1001");
  ASSERT_TRUE(sid.ok());
  struct Pair {
    std::string r;
    int version;
    std::u16string path;
    std::string expected;
  };
  const std::u16string longPath = u"D:\\" + std::u16string(300, u'p') + u".txt";
  const std::vector<Pair> pairs = {
      {"$RAB12CD.doc", 1, u"C:\\Users\\Анна\\Отчёт.doc", "Users/Анна/Отчёт.doc"},
      {"$RXY9876.xls", 2, u"D:\\Work\\plan.xls", "Work/plan.xls"},
      {"$REVIL01.txt", 2, u"C:\\..\\..\\..\\etc\\evil.txt", "etc/evil.txt"},
      {"$RLONG01.txt", 2, longPath, longSegment.substr(0, 251) + ".txt"},
  };
  for (const Pair& p : pairs) {
    const Bytes content = pattern(3000 + seed * 100, seed);
    ++seed;
    ASSERT_TRUE(b.addFile(sid.value(), p.r, content).ok());
    std::string i = p.r;
    i[1] = 'I';
    ASSERT_TRUE(b.addFile(sid.value(), i, recycleInfo(p.version, p.path)).ok());
    expected[p.expected] = content;
  }
  auto recycledFolder = b.addFolder(sid.value(), "$RFOLD01");
  ASSERT_TRUE(recycledFolder.ok());
  const Bytes inFolder = pattern(7000, 77);
  ASSERT_TRUE(b.addFile(recycledFolder.value(), "kept.txt", inFolder).ok());
  ASSERT_TRUE(b.addFile(sid.value(), "$IFOLD01", recycleInfo(1, u"C:\\Projects\\Old")).ok());
  expected["Projects/Old/kept.txt"] = inFolder;
  // A "$R" file without its companion keeps its place in the bin.
  const Bytes orphan = pattern(1500, 99);
  ASSERT_TRUE(b.addFile(sid.value(), "$RNOPAIR.txt", orphan).ok());
  expected["Razd0/$Recycle.Bin/S-1-5-21-1001/$RNOPAIR.txt"] = orphan;

  Volume v;
  v.build(b);
  if (::testing::Test::HasFatalFailure()) return;
  v.markAll();
  testing::FaultyDiskProvider disks(0, v.bytes);
  // The chosen folder is box/out; nothing may appear in box beside it.
  const std::string box = v.dir.file("box");
  const std::string out = box + "/out";
  fs::create_directories(out);
  const recovery::ExtractionSummary s = v.extract(disks, out);
  EXPECT_TRUE(s.failed.empty()) << s.failed.front().path << ": " << s.failed.front().detail;
  EXPECT_TRUE(s.incomplete.empty());
  std::vector<std::string> boxEntries;
  for (const auto& e : fs::directory_iterator(box)) boxEntries.push_back(e.path().filename().string());
  EXPECT_EQ(boxEntries, std::vector<std::string>{"out"});
  const auto files = filesBelow(out);
  for (const auto& [path, content] : expected) {
    auto it = files.find(path);
    ASSERT_NE(it, files.end()) << "missing " << path;
    EXPECT_EQ(it->second, content) << path;
  }
  for (const auto& [path, content] : files) {
    EXPECT_TRUE(expected.count(path)) << "unexpected " << path;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); start <= path.size(); slash = path.find('/', start)) {
      if (slash == std::string::npos) slash = path.size();
      EXPECT_LE(slash - start, 255u) << path;
      start = slash + 1;
    }
  }
  // The "$I" companions themselves are never written.
  for (const auto& [path, content] : files) EXPECT_EQ(path.find("$I"), std::string::npos) << path;
  // Every mark is cleared.
  for (std::size_t i = 1; i < v.table.size(); ++i) EXPECT_FALSE(v.table.marked(i)) << i;
}

TEST(ExtractRecords, DuplicatesAndExistingFilesAreNeverOverwrittenAndTimesAreSet) {
  sample::NtfsParams params;
  params.totalSectors = 16384;
  sample::NtfsBuilder b(params);
  auto docs = b.addFolder(sample::NtfsBuilder::kRootRecord, "Docs");
  ASSERT_TRUE(docs.ok());
  const Bytes older = pattern(20000, 1), newer = pattern(30000, 2), third = pattern(40, 3), fresh = pattern(6000, 4);
  const std::uint64_t filetime = 132000000000000000ull;  // 2019-04-17 18:40 UTC
  const std::int64_t unixSeconds = 132000000000000000ll / 10000000 - 11644473600ll;
  sample::FileOptions deleted;
  deleted.deleted = true;
  deleted.time = filetime;
  sample::FileOptions live;
  live.time = filetime + 5;  // half a microsecond later
  ASSERT_TRUE(b.addFile(docs.value(), "dup.txt", older, deleted).ok());
  ASSERT_TRUE(b.addFile(docs.value(), "dup.txt", newer, live).ok());
  ASSERT_TRUE(b.addFile(docs.value(), "dup.txt", third, deleted).ok());
  ASSERT_TRUE(b.addFile(docs.value(), "keep.doc", fresh, live).ok());

  Volume v;
  v.build(b);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string out = v.dir.file("out");
  fs::create_directories(out + "/Razd0/Docs");
  { std::ofstream(out + "/Razd0/Docs/keep.doc") << "precious"; }
  // A file where a folder should go: the folder gets a numbered name instead.
  fs::create_directories(out + "/again");
  testing::FaultyDiskProvider disks(0, v.bytes);
  v.markAll();
  recovery::ExtractionSummary s = v.extract(disks, out);
  EXPECT_TRUE(s.failed.empty());
  EXPECT_EQ(s.filesWritten, 4u);
  // Times first: reading the files would move their access times.
  struct stat st {};
  ASSERT_EQ(::stat((out + "/Razd0/Docs/dup (2).txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, unixSeconds);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500);
  EXPECT_EQ(st.st_atim.tv_sec, unixSeconds);
  ASSERT_EQ(::stat((out + "/Razd0/Docs/dup.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, unixSeconds);
  EXPECT_EQ(st.st_mtim.tv_nsec, 0);
  auto files = filesBelow(out);
  EXPECT_EQ(files["Razd0/Docs/keep.doc"], Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
  EXPECT_EQ(files["Razd0/Docs/keep (2).doc"], fresh);
  // Table order: the first "dup.txt" keeps the name, the later ones are numbered.
  EXPECT_EQ(files["Razd0/Docs/dup.txt"], older);
  EXPECT_EQ(files["Razd0/Docs/dup (2).txt"], newer);
  EXPECT_EQ(files["Razd0/Docs/dup (3).txt"], third);

  // A second extraction into the same folder writes everything again beside the first.
  v.markAll();
  s = v.extract(disks, out);
  EXPECT_TRUE(s.failed.empty());
  files = filesBelow(out);
  EXPECT_EQ(files.size(), 9u);
  EXPECT_EQ(files["Razd0/Docs/dup (4).txt"], older);
  EXPECT_EQ(files["Razd0/Docs/keep (3).doc"], fresh);
}

// One file of 128 sectors (64 KiB) in one run, for the read-error cases.
struct OneFile {
  Volume v;
  Bytes content = pattern(65536, 9);
  disk::Lba dataLba = 0;

  void make() {
    sample::NtfsParams params;
    params.totalSectors = 16384;
    sample::NtfsBuilder b(params);
    sample::FileOptions opt;
    opt.form = sample::DataForm::NonResident;
    auto rec = b.addFile(sample::NtfsBuilder::kRootRecord, "disk.dat", content, opt);
    ASSERT_TRUE(rec.ok());
    const auto runs = b.clusterRunsOf(rec.value());
    ASSERT_EQ(runs.size(), 1u);
    dataLba = runs[0].first * params.sectorsPerCluster;
    v.build(b);
  }
};

TEST(ExtractRecords, UnreadableSectorIsWrittenAsZerosAndNamedInTheSummary) {
  OneFile f;
  f.make();
  if (::testing::Test::HasFatalFailure()) return;
  testing::FaultyDiskProvider disks(0, f.v.bytes);
  disks.plan().unreadable = {f.dataLba + 100};
  f.v.markAll();
  const std::string out = f.v.dir.file("out");
  fs::create_directories(out);
  const recovery::ExtractionSummary s = f.v.extract(disks, out);
  EXPECT_TRUE(s.failed.empty());
  ASSERT_EQ(s.incomplete.size(), 1u);
  EXPECT_EQ(s.incomplete[0].path, "Razd0/disk.dat");
  EXPECT_EQ(s.incomplete[0].reason, recovery::ProblemReason::UnreadableSectors);
  EXPECT_EQ(s.incomplete[0].count, 1u);
  Bytes expected = f.content;
  std::fill(expected.begin() + 100 * 512, expected.begin() + 101 * 512, std::uint8_t{0});
  EXPECT_EQ(readFile(out + "/Razd0/disk.dat"), expected);
}

TEST(ExtractRecords, DiskThatVanishesAndReturnsContinuesAtTheSameSector) {
  OneFile f;
  f.make();
  if (::testing::Test::HasFatalFailure()) return;
  // Count the reads of a clean extraction; then the disk drops off at its last read (the data).
  int cleanReads = 0;
  {
    testing::FaultyDiskProvider disks(0, f.v.bytes);
    f.v.markAll();
    const std::string out = f.v.dir.file("clean");
    fs::create_directories(out);
    ASSERT_TRUE(f.v.extract(disks, out).failed.empty());
    cleanReads = disks.plan().reads;
  }
  testing::FaultyDiskProvider disks(0, f.v.bytes);
  disks.plan().vanishAfterReads = cleanReads - 1;
  disks.plan().vanishOpens = 3;
  std::vector<disk::Lba> asked;
  disk::ReadRecoveryHooks hooks;
  hooks.lostReadiness = [&](disk::DiskNumber d, disk::Lba lba, int code) {
    EXPECT_EQ(d, 0);
    // Why the disk cannot be opened again (no device), not the read that failed first (EIO).
    EXPECT_EQ(code, ENODEV);
    asked.push_back(lba);
    return true;  // the user reconnected the drive and pressed CONTINUE
  };
  f.v.markAll();
  const std::string out = f.v.dir.file("out");
  fs::create_directories(out);
  const recovery::ExtractionSummary s = f.v.extract(disks, out, hooks);
  EXPECT_FALSE(s.diskLost);
  EXPECT_TRUE(s.failed.empty());
  EXPECT_TRUE(s.incomplete.empty());
  ASSERT_FALSE(asked.empty());
  for (disk::Lba lba : asked) EXPECT_EQ(lba, f.dataLba);
  EXPECT_EQ(readFile(out + "/Razd0/disk.dat"), f.content);

  // A user who gives up: the file is named as incomplete, the run stops.
  testing::FaultyDiskProvider gone(0, f.v.bytes);
  gone.plan().vanishAfterReads = cleanReads - 1;
  gone.plan().vanishOpens = 1000;
  hooks.lostReadiness = [](disk::DiskNumber, disk::Lba, int) { return false; };
  f.v.markAll();
  const std::string out2 = f.v.dir.file("out2");
  fs::create_directories(out2);
  const recovery::ExtractionSummary lost = f.v.extract(gone, out2, hooks);
  EXPECT_TRUE(lost.diskLost);
  EXPECT_EQ(lost.diskLostError, std::string(std::strerror(ENODEV)) + " (19)");
  ASSERT_EQ(lost.incomplete.size(), 1u);
  EXPECT_EQ(lost.incomplete[0].path, "Razd0/disk.dat");
}

TEST(ExtractRecords, FullOutputFileSystemIsCountedAsAFailure) {
  OneFile f;
  f.make();
  if (::testing::Test::HasFatalFailure()) return;
  const std::string out = f.v.dir.file("small");
  fs::create_directories(out);
  const auto mount = testing::ScopedMount::tmpfs(out, "size=16k");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(mount.error());
  testing::FaultyDiskProvider disks(0, f.v.bytes);
  f.v.markAll();
  const recovery::ExtractionSummary s = f.v.extract(disks, out);
  ASSERT_EQ(s.failed.size(), 1u);
  EXPECT_EQ(s.failed[0].path, "Razd0/disk.dat");
  EXPECT_NE(s.failed[0].detail.find("No space"), std::string::npos) << s.failed[0].detail;
  EXPECT_EQ(s.filesWritten, 0u);
}

}  // namespace
}  // namespace vartena::browser
