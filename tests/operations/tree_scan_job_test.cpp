// The tree scan job over the demo disk: the letter's volume and its file system chosen by the
// job, a volume handed in directly, and the letters it refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "operations/tree_scan_job.h"
#include "sample/demo_image.h"
#include "tree/result_file.h"

namespace vartena::operations_test {
namespace {

using operations::TreeScanStatus;

// Every test gets one demo disk, in memory as disk 0, and the partition tables read from it.
// request() builds a scan request for a letter and scan() runs it against the shared disks, tables
// and counters.
class TreeScanJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto image = sample::buildDemoImage();
    ASSERT_TRUE(image.ok());
    // The disk has to be added before the next line, because discoverPartitions() reads the tables
    // through disks.
    disks.add(0, std::move(image).value());
    tables = disk::discoverPartitions(disks);
  }

  operations::TreeScanRequest request(char letter) const {
    operations::TreeScanRequest r;
    r.letter = letter;
    // No extension filtering and a search for deleted files too, so what is selected does not hang
    // on file types.
    r.filter.noExtensionFilter = true;
    r.filter.extensionFlags.fill(false);
    r.filter.searchDeleted = true;
    // Results go to the test's own folder, the same one in which the refusal test looks for a
    // result file that must not exist.
    r.output = tree::ScanOutput{dir.path(), texts::UiLanguage::English};
    return r;
  }

  operations::TreeScanOutcome scan(const operations::TreeScanRequest& r) {
    operations::NoQuestions questions;
    return operations::runTreeScan(disks, tables, r, counters, questions);
  }

  testing::MemoryDiskProvider disks;
  disk::PartitionTables tables;
  testing::TempDir dir;
  tree::ScanCounters counters;
};

TEST_F(TreeScanJobTest, TheLettersFileSystemChoosesTheScan) {
  const struct {
    char letter;
    disk::FsKind kind;
    // The lower-case d has to reach volume D just as well as the upper-case C reaches its own.
    tree::TreeForm form;
  } cases[] = {{'C', disk::FsKind::Ntfs, tree::TreeForm::Ntfs}, {'d', disk::FsKind::Fat32, tree::TreeForm::Fat}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    const operations::TreeScanOutcome o = scan(request(c.letter));
    ASSERT_EQ(o.status, TreeScanStatus::Done) << o.detail;
    EXPECT_EQ(o.fileSystem, c.kind);
    EXPECT_TRUE(counters.isFinished());
    auto result = tree::readResultFile(o.resultPath);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result.value().header.mode, c.form);
    // More than one record is required, so a result holding a single record does not pass.
    EXPECT_GT(o.recordsWritten, 1u);
  }
}

TEST_F(TreeScanJobTest, AVolumeHandedInIsScannedWithoutItsLetter) {
  // Letter 0 finds no volume by itself: the refusal test below gets NoVolume for it. Done can
  // therefore only come from the geometry put into r.volume.
  operations::TreeScanRequest r = request(0);
  disk::VolumeGeometry fat;
  fat.disk = 0;
  fat.startLba = sample::kDemoFatStart;
  fat.sectorCount = sample::kDemoFatSectors;
  fat.fsKind = disk::FsKind::Fat32;
  const disk::MountedVolume* d = tables.volumeOf('D');
  // volumeOf() returns a pointer that is null without such a volume, so this must stop the test
  // before the lines that read through it.
  ASSERT_NE(d, nullptr);
  fat.sectorsPerCluster = d->sectorsPerCluster;
  fat.reservedSectors = d->reservedSectors;
  fat.fatSectors = d->fatSectors;
  fat.rootCluster = d->rootCluster;
  r.volume = fat;
  const operations::TreeScanOutcome o = scan(r);
  EXPECT_EQ(o.status, TreeScanStatus::Done) << o.detail;
  EXPECT_EQ(o.fileSystem, disk::FsKind::Fat32);
}

TEST_F(TreeScanJobTest, LettersWithoutAScannableVolumeAreRefusedBeforeAnyRead) {
  for (const char letter : {'E', 'Z', '1', '\0'}) {
    // The trace shows the letter as a number because the last case is the NUL character.
    SCOPED_TRACE(static_cast<int>(letter));
    const operations::TreeScanOutcome o = scan(request(letter));
    EXPECT_EQ(o.status, TreeScanStatus::NoVolume);
    EXPECT_TRUE(counters.isFinished());
    EXPECT_FALSE(std::filesystem::exists(dir.file(tree::kResultFileName)));
  }
  // The letter comes back in upper case with a colon, q as "Q:", in the detail that goes into the
  // message.
  EXPECT_EQ(scan(request('q')).detail, "Q:");
}

TEST_F(TreeScanJobTest, ADiskThatCannotBeOpenedIsUnavailable) {
  operations::TreeScanRequest r = request('C');
  // C's geometry is copied and just its disk number changed. SetUp() adds only disk 0, so opening
  // disk 5 is what fails, not the description of the volume.
  disk::VolumeGeometry gone = disk::volumeGeometryOf(*tables.volumeOf('C'));
  gone.disk = 5;  // no disk there
  r.volume = gone;
  const operations::TreeScanOutcome o = scan(r);
  EXPECT_EQ(o.status, TreeScanStatus::DiskUnavailable);
  EXPECT_FALSE(o.detail.empty()) << "the system's reason goes with the message";
}

}  // namespace
}  // namespace vartena::operations_test
