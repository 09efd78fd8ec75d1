// The extraction job over the demo disk's NTFS tree: the files it chooses, the source disk and
// the output folder it refuses, and how the end of the writing is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/faulty_disk.h"
#include "fixtures/temp_dir.h"
#include "operations/extraction_job.h"
#include "operations/result_opening.h"
#include "operations/tree_scan_job.h"
#include "sample/demo_image.h"

namespace vartena::operations_test {
namespace {

namespace fs = std::filesystem;
using operations::ExtractionChoice;
using operations::ExtractionStatus;

class ExtractionJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto image = sample::buildDemoImage();
    ASSERT_TRUE(image.ok());
    disks = std::make_unique<testing::FaultyDiskProvider>(0, std::move(image).value());
    tables = disk::discoverPartitions(*disks);
    operations::TreeScanRequest scan;
    scan.letter = 'C';
    scan.filter.noExtensionFilter = true;
    scan.filter.extensionFlags.fill(false);
    scan.filter.searchDeleted = true;
    scan.output = tree::ScanOutput{programFolder.path(), texts::UiLanguage::English};
    tree::ScanCounters counters;
    operations::NoQuestions none;
    ASSERT_EQ(operations::runTreeScan(*disks, tables, scan, counters, none).status, operations::TreeScanStatus::Done);
    operations::ResultOpening opened = operations::openResult(programFolder.path(), tables);
    ASSERT_EQ(opened.status, operations::ResultOpenStatus::Opened);
    sourceDisk = opened.sourceDisk;
    table = tree::TreeTable(std::move(opened.file));
  }

  operations::ExtractionRequest request(ExtractionChoice choice, std::vector<std::string> globs = {}) const {
    operations::ExtractionRequest r;
    r.choice = choice;
    r.globs = std::move(globs);
    r.outFolder = out.path();
    r.sourceDisk = sourceDisk;
    return r;
  }

  // prepare() and, when it is ready, run().
  operations::ExtractionOutcome extract(operations::ExtractionRequest r) {
    operations::NoQuestions none;
    operations::ExtractionJob job(table, *disks, tables, std::move(r), progress, none);
    operations::ExtractionOutcome o = job.prepare();
    return o.status == ExtractionStatus::Ready ? job.run() : o;
  }

  std::size_t indexOf(std::string_view name) const {
    for (std::size_t i = 1; i < table.size(); ++i)
      if (table.name(i) == name) return i;
    ADD_FAILURE() << "no entry " << name;
    return 0;
  }

  std::unique_ptr<testing::FaultyDiskProvider> disks;
  disk::PartitionTables tables;
  testing::TempDir programFolder;
  testing::TempDir out;
  disk::DiskNumber sourceDisk = -1;
  tree::TreeTable table;
  recovery::ExtractionProgress progress;
};

TEST_F(ExtractionJobTest, PathsChooseTheMatchingFilesAndOnlyThose) {
  EXPECT_EQ(sourceDisk, 0);
  const operations::ExtractionOutcome o = extract(request(ExtractionChoice::Paths, {"Photos/IMG_*.jpg"}));
  ASSERT_EQ(o.status, ExtractionStatus::Written) << o.detail;
  EXPECT_TRUE(progress.finished.load());
  const struct {
    const char* path;
    std::uintmax_t size;
  } files[] = {{"Razd0/Photos/IMG_0001.jpg", 2497}, {"Razd0/Photos/IMG_0002.jpg", 2501},
               {"Razd0/Photos/IMG_0003.jpg", 2501}, {"Razd0/Photos/IMG_0004.jpg", 2500}};
  for (const auto& f : files) {
    const fs::path p = fs::path(out.path()) / f.path;
    ASSERT_TRUE(fs::exists(p)) << f.path;
    EXPECT_EQ(fs::file_size(p), f.size) << f.path;
  }
  std::size_t written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out.path())) written += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(o.summary.filesWritten, 4u);
}

TEST_F(ExtractionJobTest, NothingChosenIsRefusedBeforeAnythingIsWritten) {
  const struct {
    operations::ExtractionRequest request;
    const char* what;
  } cases[] = {
      {request(ExtractionChoice::Marked), "no marks"},
      {request(ExtractionChoice::Paths, {"*.none"}), "a glob that matches nothing"},
      {[&] {
         auto r = request(ExtractionChoice::Single);
         r.single = indexOf("Documents");  // a folder
         return r;
       }(),
       "a single folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(extract(c.request).status, ExtractionStatus::NothingChosen);
  }
  EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST_F(ExtractionJobTest, SourceDiskAndOutputFolderAreCheckedByTheJob) {
  auto noDisk = request(ExtractionChoice::All);
  noDisk.sourceDisk = -1;
  const operations::ExtractionOutcome missing = extract(noDisk);
  EXPECT_EQ(missing.status, ExtractionStatus::NoSourceDisk);
  EXPECT_EQ(missing.detail, table.header().serial);

  auto intoFile = request(ExtractionChoice::All);
  intoFile.outFolder = programFolder.file(tree::kResultFileName);
  const operations::ExtractionOutcome notAFolder = extract(intoFile);
  EXPECT_EQ(notAFolder.status, ExtractionStatus::OutputUnusable);
  EXPECT_NE(notAFolder.detail.find("not a folder"), std::string::npos) << notAFolder.detail;

  auto absent = request(ExtractionChoice::All);
  absent.outFolder = out.file("new/deeper");
  EXPECT_EQ(extract(absent).status, ExtractionStatus::OutputUnusable) << "nothing is made unless asked";
  EXPECT_FALSE(fs::exists(out.file("new")));
  absent.makeOutFolder = true;
  EXPECT_EQ(extract(absent).status, ExtractionStatus::Written);
  EXPECT_TRUE(fs::exists(out.file("new/deeper/Razd0/Documents/Budget 2023.xls")));
}

TEST_F(ExtractionJobTest, UnreadableSectorsAndAMissingDiskAreToldApart) {
  // The budget's first data sector cannot be read: written with zeros there, and named.
  const std::size_t budget = indexOf("Budget 2023.xls");
  disks->plan().unreadable.insert(table.dataLba(budget));
  const operations::ExtractionOutcome damaged = extract(request(ExtractionChoice::Paths, {"Documents/Budget*"}));
  ASSERT_EQ(damaged.status, ExtractionStatus::Incomplete);
  ASSERT_EQ(damaged.summary.incomplete.size(), 1u);
  EXPECT_EQ(damaged.summary.incomplete[0].path, "Razd0/Documents/Budget 2023.xls");
  EXPECT_EQ(fs::file_size(out.file("Razd0/Documents/Budget 2023.xls")), 90000u);

  auto other = request(ExtractionChoice::All);
  other.sourceDisk = 3;  // a disk number with no disk behind it
  const operations::ExtractionOutcome unavailable = extract(other);
  EXPECT_EQ(unavailable.status, ExtractionStatus::DiskUnavailable);
  EXPECT_FALSE(unavailable.detail.empty());
}

TEST(ExtractionMessage, FolderInLinesOf56CharactersAtMostSix) {
  EXPECT_EQ(operations::folderLines("/tmp/out"), "/tmp/out");
  const std::string lines = operations::folderLines(std::string(400, 'a'));
  EXPECT_EQ(lines, std::string(56, 'a') + "\n" + std::string(56, 'a') + "\n" + std::string(56, 'a') + "\n" +
                       std::string(56, 'a') + "\n" + std::string(56, 'a') + "\n" + std::string(56, 'a'));
  // Characters, not bytes: 57 Cyrillic letters make a line of 56 and one of 1.
  std::string cyrillic;
  for (int k = 0; k < 57; ++k) cyrillic += "ж";
  const std::string split = operations::folderLines(cyrillic);
  EXPECT_EQ(split.find('\n'), 56u * 2);
  EXPECT_EQ(split.substr(56u * 2 + 1), "ж");
}

TEST(ResultOpening, TheResultsDiskIsFoundByItsSerialAndAMissingFileIsTold) {
  testing::TempDir folder;
  testing::FaultyDiskProvider disks(2, std::vector<std::uint8_t>(512 * 8192, 0));
  const disk::PartitionTables tables = disk::discoverPartitions(disks);
  const std::string serial = tables.disks[2].record.serial;
  ASSERT_TRUE(tables.disks[2].record.present);
  const std::string path = tree::programFilePath(folder.path(), tree::kResultFileName);
  tree::ResultHeader h;
  h.serial = serial;
  ASSERT_TRUE(tree::writeResultFile(path, h, {}).ok());
  operations::ResultOpening opened = operations::openResult(folder.path(), tables);
  EXPECT_EQ(opened.status, operations::ResultOpenStatus::Opened);
  EXPECT_EQ(opened.sourceDisk, 2);

  h.serial = "NO SUCH SERIAL 12345";
  ASSERT_TRUE(tree::writeResultFile(path, h, {}).ok());
  EXPECT_EQ(operations::openResult(folder.path(), tables).sourceDisk, -1);

  std::ofstream(path, std::ios::trunc) << "not a result";
  opened = operations::openResult(folder.path(), tables);
  EXPECT_EQ(opened.status, operations::ResultOpenStatus::Damaged);
  EXPECT_FALSE(opened.detail.empty());
  EXPECT_FALSE(operations::endsRun(opened.status));
  EXPECT_EQ(operations::resultOpenMessage(opened, texts::UiLanguage::English).title,
            "File VartenaDataRecoverySAVE.bin is damaged.");

  fs::remove(path);
  opened = operations::openResult(folder.path(), tables);
  EXPECT_EQ(opened.status, operations::ResultOpenStatus::Missing);
  EXPECT_TRUE(operations::endsRun(opened.status));
  EXPECT_EQ(operations::resultOpenMessage(opened, texts::UiLanguage::English).title,
            "File VartenaDataRecoverySAVE.bin was not found.");
}

TEST(ResultOpening, SourceDiskIsTheFirstPresentDiskWithTheSerial) {
  disk::PartitionTables tables;
  tables.disks[1].record.present = true;
  tables.disks[1].record.serial = "WD-123";
  tables.disks[4].record.present = true;
  tables.disks[4].record.serial = "WD-123              ";
  tables.disks[2].record.serial = "OTHER";
  EXPECT_EQ(operations::sourceDiskOf(tables, "WD-123"), 1);
  EXPECT_EQ(operations::sourceDiskOf(tables, "OTHER"), -1) << "a disk that is not present";
  EXPECT_EQ(operations::sourceDiskOf(tables, "NONE"), -1);
}

}  // namespace
}  // namespace vartena::operations_test
