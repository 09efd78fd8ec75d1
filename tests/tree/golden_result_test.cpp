// The result and listing files of the demo volumes, byte for byte against stored copies, so that
// any change of the record layouts, the header, the listing columns or the scan's choices shows.
// Run with VARTENA_UPDATE_GOLDEN=1 to write the stored copies anew after an intended change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "disk/partition_scan.h"
#include "fixtures/memory_disk.h"
#include "fat/fat32_tree.h"
#include "tree/listing.h"
#include "ntfs/mft_scan.h"
#include "tree/result_file.h"
#include "sample/demo_image.h"
#include "scan_fixture.h"

namespace vartena::ntfs::test {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void compareWithGolden(const std::string& produced, const std::string& goldenName) {
  const std::string golden = std::string(VARTENA_TREE_TEST_DIR) + "/golden/" + goldenName;
  const std::string actual = readAll(produced);
  ASSERT_FALSE(actual.empty()) << produced;
  if (std::getenv("VARTENA_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << actual;
    return;
  }
  const std::string expected = readAll(golden);
  ASSERT_FALSE(expected.empty()) << "missing " << golden;
  ASSERT_EQ(actual.size(), expected.size()) << goldenName;
  for (std::size_t i = 0; i < actual.size(); ++i)
    ASSERT_EQ(actual[i], expected[i]) << goldenName << ": first difference at byte " << i << " (record " << i / 128
                                      << ", offset " << i % 128 << ")";
}

class DemoGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    auto image = sample::buildDemoImage();
    ASSERT_TRUE(image.ok());
    disks.add(0, std::move(image).value());
    tables = disk::discoverPartitions(disks);
    ASSERT_FALSE(folder.path().empty());
  }
  testing::MemoryDiskProvider disks;
  disk::PartitionTables tables;
  TempFolder folder;
};

// With the listing option the result is written alongside the listing; without it (the common
// case) the writer takes its faster path over the stretches between folders. Both write the
// same result.
TEST_F(DemoGolden, NtfsResultWithAndWithoutTheListing) {
  const disk::MountedVolume* c = tables.volumeOf('C');
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->fsKind, disk::FsKind::Ntfs);
  NtfsVolumeParams params;
  params.disk = c->diskNumber;
  params.volumeStart = c->startLba;
  params.sectorsPerCluster = c->sectorsPerCluster;
  params.mftLcn = c->mftLcn;
  params.serial = c->serial;
  for (const bool listing : {true, false}) {
    SCOPED_TRACE(listing ? "with the listing" : "without the listing");
    TempFolder output;
    filters::FilterSettings filter = allFilesFilter();
    filter.analyticTextFile = listing;
    tree::ScanCounters counters;
    const ScanReport report =
        scanLogicalDisk(disks, params, filter, counters, tree::ScanOutput{output.path(), texts::UiLanguage::English});
    ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;
    compareWithGolden(report.resultPath, "demo_ntfs_result.bin");
    const std::string listingPath = tree::programFilePath(output.path(), tree::kListingFileName);
    if (listing) {
      compareWithGolden(listingPath, "demo_ntfs_listing.txt");
    } else {
      EXPECT_FALSE(std::filesystem::exists(listingPath));
    }
  }
}

TEST_F(DemoGolden, Fat32ResultAndListing) {
  const disk::MountedVolume* d = tables.volumeOf('D');
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->fsKind, disk::FsKind::Fat32);
  fat::Fat32VolumeParams params;
  params.disk = d->diskNumber;
  params.volumeStart = d->startLba;
  params.sectorsPerCluster = d->sectorsPerCluster;
  params.reservedSectors = d->reservedSectors;
  params.sectorsPerFat = d->fatSectors;
  params.rootCluster = d->rootCluster;
  params.volumeSectors = d->endLba - d->startLba + 1;
  params.serial = d->serial;
  tree::ScanCounters counters;
  const fat::Fat32ScanReport report =
      fat::scanFat32(disks, params, allFilesFilter(), counters, tree::ScanOutput{folder.path(), texts::UiLanguage::English});
  ASSERT_EQ(report.status, fat::Fat32ScanStatus::Done) << report.detail;
  compareWithGolden(report.resultPath, "demo_fat_result.bin");
  compareWithGolden(report.listingPath, "demo_fat_listing.txt");
}

}  // namespace
}  // namespace vartena::ntfs::test
