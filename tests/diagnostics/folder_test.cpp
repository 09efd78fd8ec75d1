// Where the reports may go, and the drive field of the disk choice: the analysis folder is refused
// on the disk being scanned (a fake sysfs describes the folder's file system as a partition of a
// loop device backed by the scanned image), and a typed character names a disk or a drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include "diagnostics/drive_field.h"
#include "diagnostics/report_folder.h"
#include "disk/partition_scan.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "sample/image_bytes.h"
#include "scan_fixture.h"

namespace vartena::diagnostics {
namespace {

namespace fs = std::filesystem;

// sysRoot in which the file system of `folder` lies on partition loop7p1 of loop7, whose backing
// file is `image`.
void fakeLoopSysfs(const std::string& sysRoot, const std::string& folder, const std::string& image) {
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  const fs::path loop = fs::path(sysRoot) / "devices/virtual/block/loop7";
  fs::create_directories(loop / "loop7p1");
  fs::create_directories(loop / "loop");
  std::ofstream(loop / "loop7p1" / "partition") << "1\n";
  std::ofstream(loop / "loop" / "backing_file") << image << "\n";
  fs::create_directories(fs::path(sysRoot) / "dev/block");
  fs::create_symlink(loop / "loop7p1", fs::path(sysRoot) / "dev/block" /
                                           (std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev))));
  fs::create_directories(fs::path(sysRoot) / "block");
  fs::create_symlink(loop, fs::path(sysRoot) / "block/loop7");
}

// The same, one floor higher: the folder's file system lies on a device-mapper device (LVM or
// dm-crypt) whose only slave is that partition.
void fakeMappedSysfs(const std::string& sysRoot, const std::string& folder, const std::string& image) {
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  const fs::path loop = fs::path(sysRoot) / "devices/virtual/block/loop7";
  const fs::path dm = fs::path(sysRoot) / "devices/virtual/block/dm-0";
  fs::create_directories(loop / "loop7p1");
  fs::create_directories(loop / "loop");
  fs::create_directories(dm / "slaves");
  std::ofstream(loop / "loop7p1" / "partition") << "1\n";
  std::ofstream(loop / "loop" / "backing_file") << image << "\n";
  fs::create_symlink(loop / "loop7p1", dm / "slaves" / "loop7p1");
  fs::create_directories(fs::path(sysRoot) / "dev/block");
  fs::create_symlink(dm, fs::path(sysRoot) / "dev/block" /
                             (std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev))));
  fs::create_directories(fs::path(sysRoot) / "block");
  fs::create_symlink(loop, fs::path(sysRoot) / "block/loop7");
}

class AnalysisFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(work.path().empty());
    disk = test::buildSampleDisk();
    ASSERT_FALSE(HasFailure());
    image = work.file("scanned.img");
    other = work.file("other.img");
    ASSERT_TRUE(sample::writeImageFile(image, disk.bytes).ok());
    ASSERT_TRUE(sample::writeImageFile(other, disk.bytes).ok());
    folder = work.file("reports");
    fs::create_directory(folder);
    sysRoot = work.file("sys");
    fakeLoopSysfs(sysRoot, folder, image);
    ASSERT_FALSE(HasFailure());
  }
  testing::TempDir work;
  test::SampleDisk disk;
  std::string image, other, folder, sysRoot;
};

TEST_F(AnalysisFolder, RefusedOnTheScannedDiskAndVolume) {
  disk::DiskMap map;
  map[0] = image;
  map[1] = other;
  disk::PathDiskProvider provider(map);
  EXPECT_EQ(checkAnalysisFolder("reports", provider, 0, nullptr, sysRoot), FolderVerdict::NotAbsolute);
  EXPECT_EQ(checkAnalysisFolder(work.file("missing"), provider, 0, nullptr, sysRoot), FolderVerdict::NotAFolder);
  EXPECT_EQ(checkAnalysisFolder(image, provider, 0, nullptr, sysRoot), FolderVerdict::NotAFolder);
  // Through the loop device and its partition, the folder lies on the image of disk 0.
  EXPECT_EQ(checkAnalysisFolder(folder, provider, 0, nullptr, sysRoot), FolderVerdict::OnScannedDisk);
  EXPECT_EQ(checkAnalysisFolder(folder, provider, 1, nullptr, sysRoot), FolderVerdict::Ok);
  EXPECT_EQ(checkAnalysisFolder(folder, provider, 2, nullptr, sysRoot), FolderVerdict::Ok);

  // Through a mapped device stacked on the partition, too.
  const std::string mapped = work.file("mapped");
  fakeMappedSysfs(mapped, folder, image);
  EXPECT_EQ(checkAnalysisFolder(folder, provider, 0, nullptr, mapped), FolderVerdict::OnScannedDisk);
  EXPECT_EQ(checkAnalysisFolder(folder, provider, 1, nullptr, mapped), FolderVerdict::Ok);

  disk::MountedVolume byNode;
  byNode.deviceNode = "/dev/loop7p1";
  EXPECT_EQ(checkAnalysisFolder(folder, provider, 0, &byNode, sysRoot), FolderVerdict::OnScannedVolume);
  disk::MountedVolume byMount;
  byMount.mountPoint = work.path();
  EXPECT_EQ(checkAnalysisFolder(folder, provider, 1, &byMount, sysRoot), FolderVerdict::OnScannedVolume);
  disk::MountedVolume elsewhere;
  elsewhere.mountPoint = work.path() + "/repo";  // a prefix of the name, not a parent folder
  EXPECT_EQ(checkAnalysisFolder(folder, provider, 1, &elsewhere, sysRoot), FolderVerdict::Ok);
}

TEST_F(AnalysisFolder, DriveFieldNamesADiskOrADrive) {
  disk::DiskMap map;
  map[0] = image;
  map[7] = other;
  disk::PathDiskProvider provider(map);
  disk::PartitionTables tables =
      disk::discoverPartitions(provider, {work.file("none"), work.file("none")});
  // Without the fake sysfs nothing says where the folder lies: it conflicts with no disk.
  const std::string noSys = work.file("nosys");
  struct Case {
    char typed;
    const std::string* root;
    DriveFieldVerdict verdict;
    disk::DiskNumber disk;
    disk::Lba first;
    disk::Lba highest;
  };
  const disk::Lba last = test::kDiskSectors - 1;
  const Case cases[] = {
      {' ', &noSys, DriveFieldVerdict::Empty, -1, 0, 0},
      {'8', &noSys, DriveFieldVerdict::PhysicalDisk, 7, 0, last},
      {'1', &noSys, DriveFieldVerdict::PhysicalDisk, 0, 0, last},
      {'1', &sysRoot, DriveFieldVerdict::PhysicalConflict, -1, 0, 0},
      {'8', &sysRoot, DriveFieldVerdict::PhysicalDisk, 7, 0, last},
      {'2', &noSys, DriveFieldVerdict::WrongPhysical, -1, 0, 0},
      {'9', &noSys, DriveFieldVerdict::WrongPhysical, -1, 0, 0},
      {'0', &noSys, DriveFieldVerdict::WrongPhysical, -1, 0, 0},
      {'/', &noSys, DriveFieldVerdict::WrongPhysical, -1, 0, 0},
      {'A', &noSys, DriveFieldVerdict::WrongLogical, -1, 0, 0},
      {'b', &noSys, DriveFieldVerdict::WrongLogical, -1, 0, 0},
      {'c', &noSys, DriveFieldVerdict::LogicalDrive, 0, test::kNtfsStart, test::kFatStart - 1},
      {'D', &noSys, DriveFieldVerdict::LogicalDrive, 0, test::kFatStart, test::kFatStart + test::kFatSectors - 1},
      {'D', &sysRoot, DriveFieldVerdict::PhysicalConflict, -1, 0, 0},
      {'Z', &noSys, DriveFieldVerdict::WrongLogical, -1, 0, 0},
  };
  for (const Case& c : cases) {
    const DriveFieldDecision d = decideDriveField(static_cast<std::uint8_t>(c.typed), tables, provider, folder, *c.root);
    EXPECT_EQ(d.verdict, c.verdict) << c.typed;
    if (c.disk < 0) continue;
    EXPECT_EQ(d.disk, c.disk) << c.typed;
    EXPECT_EQ(d.firstLba, c.first) << c.typed;
    EXPECT_EQ(d.highestLba, c.highest) << c.typed;
  }
  // The letter of the drive holding the folder is the logical conflict; after choosing a folder
  // elsewhere the same letter is accepted.
  tables.volumes[1].mountPoint = work.path();  // D
  EXPECT_EQ(decideDriveField('D', tables, provider, folder, noSys).verdict, DriveFieldVerdict::LogicalConflict);
  testing::TempDir another;
  EXPECT_EQ(decideDriveField('D', tables, provider, another.path(), noSys).verdict, DriveFieldVerdict::LogicalDrive);
}

}  // namespace
}  // namespace vartena::diagnostics
