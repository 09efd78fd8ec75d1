// The unformat search over a quick-formatted volume made in memory: an old volume built with many
// files, then the boot sectors, the MFT, the mirror and the files of a new, smaller volume laid
// over it, as a quick format leaves a disk. The expected files follow from where the builder put
// the records: those outside the new MFT and its mirror are the old files found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "disk/le_bytes.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "fixtures/quick_format.h"
#include "fixtures/temp_dir.h"
#include "ntfs/unformat.h"
#include "ntfs/record_builder.h"
#include "sample/ntfs_builder.h"
#include "tree/entry_path.h"
#include "tree/result_file.h"
#include "tree/tree_record.h"
#include "tree/tree_table.h"

namespace vartena::ntfs {
namespace {

using sample::NtfsBuilder;
using sample::NtfsParams;
using vartena::testing::QuickFormatted;
using vartena::testing::quickFormatted;
using vartena::testing::TempDir;

constexpr std::uint64_t kSectors = QuickFormatted::kSectors;
constexpr std::uint32_t kSpc = QuickFormatted::kSpc;
constexpr std::uint64_t kMftLcn = QuickFormatted::kMftLcn;
constexpr std::uint32_t kOldRecords = QuickFormatted::kOldRecords;
constexpr std::uint32_t kNewRecords = QuickFormatted::kNewRecords;

filters::FilterSettings everything() {
  filters::FilterSettings f;
  f.noExtensionFilter = true;
  f.noNameFilter = true;
  f.excludeSystemFiles = false;
  f.searchDeleted = true;
  f.searchExisting = true;
  return f;
}

disk::VolumeGeometry volumeOf() {
  disk::VolumeGeometry v;
  v.disk = 0;
  v.startLba = 0;
  v.sectorCount = kSectors;
  v.sectorsPerCluster = kSpc;
  v.mftLcn = kMftLcn;
  v.mftMirrLcn = (kSectors - 1) / kSpc / 2;
  v.serial = "UNFORMATSERIAL000001";
  return v;
}

struct Searched {
  UnformatReport report;
  tree::ResultFile result;
  std::set<std::string> files;    // names of the file records
  std::set<std::string> folders;  // names of the folder records
  std::map<std::string, std::string> paths;  // file name -> path
};

class UnformatTest : public ::testing::Test {
 protected:
  Searched search(disk::DiskProvider& disks, const UnformatHooks& hooks = {},
             filters::FilterSettings filter = everything()) {
    UnformatSearch s;
    s.volume = volumeOf();
    s.filter = filter;
    s.output.folder = m_dir.path();
    s.errorLogHeader = "HEADER\r\n";
    Searched run;
    run.report = searchFormattedNtfs(disks, s, counters, hooks);
    EXPECT_TRUE(counters.scan.isFinished());
    if (run.report.status != UnformatStatus::Done) return run;
    auto read = tree::readResultFile(run.report.resultPath);
    EXPECT_TRUE(read.ok());
    if (!read.ok()) return run;
    run.result = read.value();
    tree::TreeTable table(run.result);
    tree::EntryPaths paths(table);
    for (std::size_t i = 1; i < table.size(); ++i) {
      if (table.isSystemFile(i) || table.isRoot(i)) continue;
      const std::string name = table.fullName(i);
      (table.isFolder(i) ? run.folders : run.files).insert(name);
      if (!table.isFolder(i)) run.paths[name] = paths.pathOf(i);
    }
    return run;
  }
  Searched search(const std::vector<std::uint8_t>& image, const UnformatHooks& hooks = {}) {
    testing::MemoryDiskProvider disks;
    disks.add(0, image);
    return search(disks, hooks);
  }
  std::string errorLog() const {
    std::ifstream in(m_dir.file(kUnformatErrorLogName), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempDir m_dir;
  UnformatCounters counters;
};

TEST_F(UnformatTest, OldFilesOutsideTheNewMftAreFoundAndTheNewOnesAreNot) {
  const QuickFormatted q = quickFormatted();
  const Searched run = search(q.image);
  ASSERT_EQ(run.report.status, UnformatStatus::Done) << run.report.detail;
  EXPECT_EQ(run.files, q.survivingFiles());
  for (const std::string& name : q.newFiles) EXPECT_EQ(run.files.count(name), 0u) << name;
  EXPECT_FALSE(run.report.stopped);
  EXPECT_FALSE(run.report.newRecordsIncluded);
  EXPECT_EQ(counters.sectorsRead.load(), kSectors) << "the last sector is read too";

  // Folder records 32-39 lay inside the new MFT: their files come under lost folders, named
  // after the old folder's record number.
  for (const auto& [record, name] : q.oldFiles) {
    if (record < kNewRecords) continue;
    const std::string path = run.paths.at(name);
    EXPECT_EQ(path.rfind("Lost folder", 0), 0u) << path;
  }
  // The new volume's files were seen as its own.
  EXPECT_EQ(counters.newFiles.load(), 3u);
  EXPECT_EQ(counters.newFolders.load(), 1u);
  EXPECT_EQ(counters.newBytes.load(), 15000u);
  EXPECT_EQ(errorLog(), "HEADER\r\n") << "the log exists from the start, with its header only";
}

TEST_F(UnformatTest, OldFoldersOutsideTheNewMftKeepTheirPaths) {
  // An old volume whose MFT is larger than the new one: folders made last lie past record 63.
  QuickFormatted q = quickFormatted();
  NtfsParams p;
  p.totalSectors = kSectors;
  p.sectorsPerCluster = kSpc;
  p.mftLcn = kMftLcn;
  p.mftRecords = kOldRecords;
  NtfsBuilder old(p);
  std::uint32_t filler = 0;
  for (int k = 0; k < 40; ++k) filler = old.addFile(NtfsBuilder::kRootRecord, "f" + std::to_string(k) + ".doc", testing::seededContent(k, 900)).value();
  ASSERT_GE(filler, kNewRecords - 1);
  const std::uint32_t docs = old.addFolder(NtfsBuilder::kRootRecord, "Docs").value();
  const std::uint32_t sub = old.addFolder(docs, "Sub").value();
  ASSERT_TRUE(old.addFile(sub, "deep.doc", testing::seededContent(99, 3000)).ok());
  std::vector<std::uint8_t> image = old.build().value();
  // The new MFT's records over the old ones.
  std::memcpy(image.data() + kMftLcn * kSpc * 512, q.image.data() + kMftLcn * kSpc * 512, kNewRecords * 1024);
  std::memcpy(image.data(), q.image.data(), 512);
  const Searched run = search(image);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  EXPECT_EQ(run.paths.at("deep.doc"), "Docs/Sub/deep.doc");
}

TEST_F(UnformatTest, ARecordInTheMirrorOrFoundTwiceIsLeftOutOrKeptOnce) {
  QuickFormatted q = quickFormatted();
  const std::uint32_t copied = std::prev(q.oldFiles.end())->first;
  const std::string copiedName = std::prev(q.oldFiles.end())->second;
  std::vector<std::uint8_t> record(q.image.begin() + static_cast<long>(QuickFormatted::lbaOfOld(copied) * 512),
                                   q.image.begin() + static_cast<long>(QuickFormatted::lbaOfOld(copied) * 512 + 1024));
  // A copy of an old record in the mirror's cluster, after the four records it mirrors: inside the
  // new file system's $MFTMirr, so not an old file.
  std::vector<std::uint8_t> stranger = record;
  disk::put32(stranger, 0x2C, 400);  // record 400: not otherwise found
  const std::size_t mirrorSlot = static_cast<std::size_t>(q.mirrorLcn * kSpc * 512 + 3 * 1024);
  std::memcpy(q.image.data() + mirrorSlot, stranger.data(), 1024);
  // The same old record once more, later on the disk: found twice, kept once, the first place.
  const std::size_t later = static_cast<std::size_t>((kSectors - 64) * 512);
  std::memcpy(q.image.data() + later, record.data(), 1024);

  const Searched run = search(q.image);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  EXPECT_EQ(run.files, q.survivingFiles());
  std::size_t copies = 0;
  for (const tree::TreeRecordBytes& r : run.result.records) {
    const tree::TreeRecord tr(r);
    if (tr.name() != copiedName) continue;
    ++copies;
    EXPECT_EQ(tr.recordLba(), QuickFormatted::lbaOfOld(copied)) << "the first place is kept";
  }
  EXPECT_EQ(copies, 1u);
}

TEST_F(UnformatTest, ARecordNumberReusedByAnotherFileOfAnotherTimeIsKeptToo) {
  QuickFormatted q = quickFormatted();
  const std::uint32_t n = std::prev(q.oldFiles.end())->first;
  std::vector<std::uint8_t> record(q.image.begin() + static_cast<long>(QuickFormatted::lbaOfOld(n) * 512),
                                   q.image.begin() + static_cast<long>(QuickFormatted::lbaOfOld(n) * 512 + 1024));
  // The same number and sequence but another creation time: another file (a volume image kept on
  // the disk has such records), which must not be taken for a copy.
  const std::size_t si = disk::le16(record, 0x14);
  disk::put64(record, si + 0x18, disk::le64(record, si + 0x18) + 1);
  const std::size_t later = static_cast<std::size_t>((kSectors - 64) * 512);
  std::memcpy(q.image.data() + later, record.data(), 1024);
  const Searched run = search(q.image);
  std::size_t found = 0;
  for (const tree::TreeRecordBytes& r : run.result.records)
    if (tree::TreeRecord(r).recordNumber() == n && !tree::TreeRecord(r).isFolder()) ++found;
  EXPECT_EQ(found, 2u);
}

TEST_F(UnformatTest, ARecordAtTheLastSectorIsReadWithZerosAfterTheVolume) {
  // A file record whose $DATA lies in its second sector, on a disk that goes on past the volume
  // with that second sector: the search must not read it, so the record there has no $DATA.
  const QuickFormatted q = quickFormatted();
  test::RecordBuilder b;
  b.flags(1).recordNumber(300).standardInformation().fileName(5, u"edge.doc", 1);
  b.resident(0x40, std::vector<std::uint8_t>(0x1A0, 0));  // an object id that pushes $DATA past byte 512
  b.nonResidentData(5000, 8192, test::encodeRuns({{2, 3000}}));
  std::vector<std::uint8_t> record = b.build();
  ASSERT_GT(b.attributeOffset(3), 512u);
  std::vector<std::uint8_t> disk = q.image;
  disk.resize(disk.size() + 512 * 8, 0);
  std::memcpy(disk.data() + (kSectors - 1) * 512, record.data(), 1024);
  Searched run = search(disk);
  EXPECT_EQ(run.files.count("edge.doc"), 0u) << "read past the volume's end";

  // One sector earlier the record lies wholly inside the volume and is found.
  std::memset(disk.data() + (kSectors - 1) * 512, 0, 1024);
  std::memcpy(disk.data() + (kSectors - 2) * 512, record.data(), 1024);
  run = search(disk);
  EXPECT_EQ(run.files.count("edge.doc"), 1u);
}

TEST_F(UnformatTest, TheMirrorPlacesTheMftWhenItsRecordZeroIsDamagedAndNothingIsLeftOutWithoutBoth) {
  QuickFormatted q = quickFormatted();
  std::memset(q.image.data() + kMftLcn * kSpc * 512, 0, 1024);  // the new record 0
  Searched run = search(q.image);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  EXPECT_EQ(run.files, q.survivingFiles());
  EXPECT_FALSE(run.report.newRecordsIncluded);

  std::memset(q.image.data() + q.mirrorLcn * kSpc * 512, 0, 1024);  // and its copy
  run = search(q.image);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  EXPECT_TRUE(run.report.newRecordsIncluded);
  for (const std::string& name : q.newFiles) EXPECT_EQ(run.files.count(name), 1u) << name;
}

TEST_F(UnformatTest, HousekeepingNamesAreLeftOutByTheirFullNames) {
  QuickFormatted q = quickFormatted();
  std::size_t at = static_cast<std::size_t>((kSectors - 2000) * 512);
  std::uint32_t number = 450;
  for (const char16_t* name : {u"$RmMetadata", u"$Deleted", u"System Volume Information", u"Systems.doc",
                               u"$Delivery.doc", u"$MFTMirr"}) {
    test::RecordBuilder b;
    b.flags(1).recordNumber(number++).standardInformation().fileName(5, name, 1);
    b.nonResidentData(4096, 4096, test::encodeRuns({{1, 5000}}));
    const std::vector<std::uint8_t> r = b.build();
    std::memcpy(q.image.data() + at, r.data(), r.size());
    at += 1024;
  }
  const Searched run = search(q.image);
  EXPECT_EQ(run.files.count("Systems.doc"), 1u);
  EXPECT_EQ(run.files.count("$Delivery.doc"), 1u);
  for (const char* name : {"$RmMetadata", "$Deleted", "System Volume Information", "$MFTMirr"})
    EXPECT_EQ(run.files.count(name) + run.folders.count(name), 0u) << name;
}

TEST_F(UnformatTest, ARootRecordIsCountedAsAFolderEvenWithoutTheFolderFlag) {
  QuickFormatted q = quickFormatted();
  test::RecordBuilder b;
  b.flags(1).recordNumber(5).standardInformation().fileName(5, u".", 3);
  b.nonResidentData(4096, 4096, test::encodeRuns({{1, 6000}}));
  const std::vector<std::uint8_t> r = b.build();
  std::memcpy(q.image.data() + (kSectors - 3000) * 512, r.data(), r.size());
  const Searched run = search(q.image);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  // The surviving old folders (none: records 32-39 were overwritten) plus the old root.
  EXPECT_EQ(counters.scan.existingFolders.load(), 1u);
  EXPECT_EQ(counters.scan.existingFound.load(), q.survivingFiles().size());
  EXPECT_EQ(run.files.count("."), 0u);
}

// Presses STOP (as the progress window's button would) at the search's first transfer.
class StopAtFirstTransfer final : public disk::DiskProvider {
 public:
  StopAtFirstTransfer(std::vector<std::uint8_t> image, UnformatCounters& counters) : m_counters(counters) {
    m_inner.add(0, std::move(image));
  }
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode mode) override {
    auto d = m_inner.open(n, mode);
    if (!d) return d.error();
    return std::unique_ptr<disk::SectorDevice>(std::make_unique<Device>(std::move(d.value()), m_counters, m_pressed));
  }
  std::string pathOf(disk::DiskNumber n) const override { return m_inner.pathOf(n); }

 private:
  class Device final : public disk::SectorDevice {
   public:
    Device(std::unique_ptr<disk::SectorDevice> d, UnformatCounters& c, bool& pressed)
        : m_d(std::move(d)), m_c(c), m_pressed(pressed) {}
    disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan b) override {
      if (b.size() > 4096 && !m_pressed) {
        m_pressed = true;
        m_c.stopRequested.store(1);
      }
      return m_d->read(lba, b);
    }
    disk::TransferResult write(disk::Lba lba, disk::ByteSpan d) override { return m_d->write(lba, d); }
    std::uint64_t sizeBytes() const override { return m_d->sizeBytes(); }
    disk::DeviceKind kind() const override { return m_d->kind(); }
    disk::Result<disk::MediaInfo> mediaInfo() override { return m_d->mediaInfo(); }

   private:
    std::unique_ptr<disk::SectorDevice> m_d;
    UnformatCounters& m_c;
    bool& m_pressed;
  };
  testing::MemoryDiskProvider m_inner;
  UnformatCounters& m_counters;
  bool m_pressed = false;
};

TEST_F(UnformatTest, StopKeepsWhatWasFoundOrAsksWhenNothingWasFound) {
  // The old MFT lies at the volume's start; three more old records lie near the end.
  QuickFormatted q = quickFormatted();
  std::set<std::string> late;
  for (std::uint32_t k = 0; k < 3; ++k) {
    const std::u16string name = u"late" + std::u16string(1, static_cast<char16_t>(u'0' + k)) + u".xls";
    test::RecordBuilder b;
    b.flags(1).recordNumber(480 + k).standardInformation().fileName(5, name, 1);
    b.nonResidentData(4096, 4096, test::encodeRuns({{1, 7000 + k}}));
    const std::vector<std::uint8_t> r = b.build();
    std::memcpy(q.image.data() + (kSectors - 500 + 2 * k) * 512, r.data(), r.size());
    late.insert("late" + std::to_string(k) + ".xls");
  }
  int asked = 0;
  UnformatHooks hooks;
  hooks.goOnWithNothingFound = [&] {
    ++asked;
    return true;
  };

  // Files found by then: the search ends there, and the partial result holds them.
  StopAtFirstTransfer stopped(q.image, counters);
  Searched run = search(stopped, hooks);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  EXPECT_TRUE(run.report.stopped);
  EXPECT_EQ(asked, 0);
  EXPECT_LT(counters.sectorsRead.load(), kSectors);
  EXPECT_FALSE(run.files.empty());
  const std::set<std::string> surviving = q.survivingFiles();
  for (const std::string& name : run.files) EXPECT_EQ(surviving.count(name), 1u) << name;
  for (const std::string& name : late) EXPECT_EQ(run.files.count(name), 0u) << "read after STOP: " << name;

  // Nothing selected by then (only XLS is wanted): asked, and "go on" searches to the end.
  filters::FilterSettings onlyXls;
  onlyXls.noExtensionFilter = false;
  onlyXls.extensionFlags.fill(false);
  onlyXls.extensionFlags[2] = true;
  StopAtFirstTransfer askFirst(q.image, counters);
  run = search(askFirst, hooks, onlyXls);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(run.report.stopped);
  EXPECT_EQ(run.files, late);

  // "No" ends the search without a result.
  UnformatHooks giveUp;
  giveUp.goOnWithNothingFound = [] { return false; };
  StopAtFirstTransfer cancelled(q.image, counters);
  run = search(cancelled, giveUp, onlyXls);
  EXPECT_EQ(run.report.status, UnformatStatus::Cancelled);
}

TEST_F(UnformatTest, UnreadableSectorsAreLoggedAndOnlyTheirRecordsAreLost) {
  const QuickFormatted q = quickFormatted();
  testing::FaultyDiskProvider disks(0, q.image);
  const std::uint32_t lost = std::prev(q.oldFiles.end())->first;
  disks.plan().unreadable = {QuickFormatted::lbaOfOld(lost)};
  UnformatHooks hooks;
  hooks.recovery.sleep = [](int) {};
  const Searched run = search(disks, hooks);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  std::set<std::string> expected = q.survivingFiles();
  expected.erase(q.oldFiles.at(lost));
  EXPECT_EQ(run.files, expected);
  EXPECT_EQ(run.report.unreadableSectors, 1u);
  const std::string log = errorLog();
  EXPECT_NE(log.find(std::to_string(QuickFormatted::lbaOfOld(lost)) + "|"), std::string::npos) << log;
  EXPECT_NE(log.find("Read   sector"), std::string::npos) << log;
}

TEST_F(UnformatTest, OneFileFoundIsAResultAndNoneIsNot) {
  QuickFormatted q = quickFormatted();
  filters::FilterSettings onlyXls;
  onlyXls.noExtensionFilter = false;
  onlyXls.extensionFlags.fill(false);
  onlyXls.extensionFlags[2] = true;  // XLS: the old volume has none
  testing::MemoryDiskProvider disks;
  disks.add(0, q.image);
  Searched run = search(disks, {}, onlyXls);
  EXPECT_EQ(run.report.status, UnformatStatus::NoFileSelected);

  test::RecordBuilder b;
  b.flags(1).recordNumber(470).standardInformation().fileName(5, u"only.xls", 1);
  b.nonResidentData(4096, 4096, test::encodeRuns({{1, 7000}}));
  const std::vector<std::uint8_t> r = b.build();
  std::memcpy(q.image.data() + (kSectors - 100) * 512, r.data(), r.size());
  testing::MemoryDiskProvider withOne;
  withOne.add(0, q.image);
  run = search(withOne, {}, onlyXls);
  ASSERT_EQ(run.report.status, UnformatStatus::Done);
  EXPECT_EQ(run.files, std::set<std::string>{"only.xls"});
}

// findCurrentMft over an $MFT whose runs continue in an extension record that its attribute list
// names: every run is left out of the search.
TEST(CurrentMftTest, TheRunsOfTheAttributeListsExtensionsAreInTheMft) {
  std::vector<std::uint8_t> image(8 * 1024 * 1024, 0);
  const std::uint64_t spc = 8;
  // Record 0: $STANDARD_INFORMATION, $ATTRIBUTE_LIST (the $DATA pieces at VCN 0 in record 0 and
  // at VCN 16 in record 20), $FILE_NAME, $DATA VCN 0-15 at LCN 4.
  std::vector<std::uint8_t> list(0x40, 0);
  const auto entry = [&list](std::size_t at, std::uint64_t vcn, std::uint64_t record) {
    disk::put32(list, at, 0x80);
    disk::put16(list, at + 4, 0x20);
    disk::put64(list, at + 8, vcn);
    disk::put64(list, at + 0x10, record);
  };
  entry(0, 0, 0);
  entry(0x20, 16, 20 | (std::uint64_t{1} << 48));
  test::RecordBuilder r0;
  r0.flags(1).recordNumber(0).standardInformation().resident(0x20, list).fileName(5, u"$MFT", 3);
  std::vector<std::uint8_t> data(0x40, 0);
  const std::vector<std::uint8_t> runs0 = test::encodeRuns({{16, 4}});
  data.resize(0x40 + runs0.size());
  disk::put32(data, 0, 0x80);
  disk::put8(data, 8, 1);
  disk::put64(data, 0x10, 0);
  disk::put64(data, 0x18, 15);  // the piece in the base record: VCN 0-15
  disk::put16(data, 0x20, 0x40);
  disk::put64(data, 0x28, 24 * 4096);
  disk::put64(data, 0x30, 24 * 4096);
  disk::put64(data, 0x38, 24 * 4096);
  std::memcpy(data.data() + 0x40, runs0.data(), runs0.size());
  r0.raw(data);
  const std::vector<std::uint8_t> base = r0.build();
  // Record 20: the $DATA piece VCN 16-23 at LCN 900.
  test::RecordBuilder r20;
  r20.flags(1).recordNumber(20);
  std::vector<std::uint8_t> piece(0x40, 0);
  const std::vector<std::uint8_t> runs20 = test::encodeRuns({{8, 900}});
  piece.resize(0x40 + runs20.size());
  disk::put32(piece, 0, 0x80);
  disk::put8(piece, 8, 1);
  disk::put64(piece, 0x10, 16);
  disk::put64(piece, 0x18, 23);
  disk::put16(piece, 0x20, 0x40);
  std::memcpy(piece.data() + 0x40, runs20.data(), runs20.size());
  r20.raw(piece);
  std::vector<std::uint8_t> extension = r20.build();
  disk::put64(extension, 0x20, 0 | (std::uint64_t{1} << 48));  // base record 0
  std::memcpy(image.data() + 4 * spc * 512, base.data(), 1024);
  std::memcpy(image.data() + (4 * spc + 40) * 512, extension.data(), 1024);

  testing::MemoryDiskProvider disks;
  disks.add(0, image);
  auto device = disks.open(0, disk::OpenMode::Read);
  ASSERT_TRUE(device.ok());
  disk::VolumeGeometry v;
  v.sectorCount = image.size() / 512;
  v.sectorsPerCluster = 8;
  v.mftLcn = 4;
  v.mftMirrLcn = 1000;
  const CurrentMft mft = findCurrentMft(*device.value(), v);
  EXPECT_EQ(mft.source, CurrentMft::Source::Mft);
  // The base run, the extension's run, and the mirror as the boot sector places it (one cluster).
  const std::vector<LbaRange> expected = {{32, 32 + 128}, {7200, 7200 + 64}, {8000, 8008}};
  EXPECT_EQ(mft.ranges, expected);
  EXPECT_TRUE(mft.contains(7263));
  EXPECT_FALSE(mft.contains(7264));
  EXPECT_FALSE(mft.contains(31));
}

}  // namespace
}  // namespace vartena::ntfs
