// The source guard over a fake sysfs and mount table: the output folder's own device number is
// described there as a partition, a loop device, a dm device or a FUSE mount, and the source is
// an image file (any path to it: a hard link, a symbolic link) or a block device node made in the
// test (never opened).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/temp_dir.h"
#include "recovery/output_guard.h"

namespace vartena::recovery_test {
namespace {

namespace fs = std::filesystem;
using recovery::SourceArea;

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

SourceArea area(const std::string& path, disk::Lba start, std::uint64_t count) {
  SourceArea a;
  a.diskPath = path;
  a.startLba = start;
  a.sectorCount = count;
  return a;
}

class OutputGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = dir.file("out");
    fs::create_directory(folder);
    image = dir.write("disk.img", std::vector<std::uint8_t>(4096));
    other = dir.write("other.img", std::vector<std::uint8_t>(4096));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    folderDevice = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    roots.sysRoot = dir.file("sys");
    roots.mountInfoPath = dir.file("mountinfo");
    roots.devRoot = dir.file("dev");
    writeText(roots.mountInfoPath, "");
  }

  // A block device of the fake sysfs: its folder under devices/, its "dev" file, its link in
  // dev/block. Returns its folder.
  fs::path blockDevice(const fs::path& under, const std::string& name, const std::string& majorMinor) {
    const fs::path device = under / name;
    writeText(device / "dev", majorMinor + "\n");
    const fs::path link = fs::path(roots.sysRoot) / "dev" / "block" / majorMinor;
    fs::create_directories(link.parent_path());
    fs::remove(link);
    fs::create_directory_symlink(device, link);
    return device;
  }
  fs::path devices() const { return fs::path(roots.sysRoot) / "devices" / "virtual" / "block"; }

  // The folder's file system on loop0 (or its partition loop0p1 from sector 2048), backed by
  // backing at byte offset.
  void folderOnLoop(const std::string& backing, std::uint64_t offset, bool partition) {
    const fs::path loop = blockDevice(devices(), "loop0", partition ? "7:0" : folderDevice);
    writeText(loop / "loop" / "backing_file", backing + "\n");
    writeText(loop / "loop" / "offset", std::to_string(offset) + "\n");
    writeText(loop / "loop" / "sizelimit", "0\n");
    if (partition) {
      const fs::path p = blockDevice(loop, "loop0p1", folderDevice);
      writeText(p / "partition", "1\n");
      writeText(p / "start", "2048\n");
      writeText(p / "size", "4096\n");
    }
  }

  // The folder's file system on partition sdb<n> of disk sdb (8:16), at start for size sectors.
  void folderOnPartition(int n, std::uint64_t start, std::uint64_t size) {
    const fs::path disk = blockDevice(devices(), "sdb", "8:16");
    const fs::path p = blockDevice(disk, "sdb" + std::to_string(n), folderDevice);
    writeText(p / "partition", std::to_string(n) + "\n");
    writeText(p / "start", std::to_string(start) + "\n");
    writeText(p / "size", std::to_string(size) + "\n");
  }

  // A device node of disk sdb (8:16), made here and only ever stat()ed.
  std::string sdbNode() {
    const std::string node = dir.file("sdb");
    if (::mknod(node.c_str(), S_IFBLK | 0600, makedev(8, 16)) != 0) return {};
    return node;
  }

  testing::TempDir dir;
  std::string folder;
  std::string image;
  std::string other;
  std::string folderDevice;
  recovery::GuardRoots roots;
};

TEST_F(OutputGuard, AnyPathToTheImageBehindALoopDeviceIsTheImage) {
  const std::string hardLink = dir.file("hard-link.img");
  ASSERT_EQ(::link(image.c_str(), hardLink.c_str()), 0);
  const std::string symLink = dir.file("sym-link.img");
  fs::create_symlink(image, symLink);
  folderOnLoop(image, 0, false);
  for (const std::string& source : {image, hardLink, symLink, dir.path() + "/./out/../disk.img"}) {
    SCOPED_TRACE(source);
    const disk::Outcome refused = recovery::checkOutputFolder(folder, recovery::wholeDiskArea(source), roots);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().status, disk::Status::AccessDenied);
  }
  EXPECT_TRUE(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(other), roots));
}

TEST_F(OutputGuard, TheLoopDevicesFileIsComparedByItsNumbersNotItsName) {
  // The loop device was set up through another name of other.img (a hard link): sysfs names the
  // file by that name, and only its numbers tell which image it is.
  const std::string setUpAs = dir.file("setup.img");
  ASSERT_EQ(::link(other.c_str(), setUpAs.c_str()), 0);
  folderOnLoop(setUpAs, 0, false);
  EXPECT_EQ(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(other), roots).error().status,
            disk::Status::AccessDenied);
  EXPECT_TRUE(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(image), roots));
}

TEST_F(OutputGuard, AVolumeIsRefusedOnlyWhereTheFoldersBytesOverlapIt) {
  // The folder's file system: a loop device over the image from byte 1 MiB (sector 2048) on, or
  // partition 1 of a loop device over the whole image (sectors 2048 to 6143).
  const struct {
    bool partition;
    disk::Lba start;
    std::uint64_t count;
    bool refused;
  } cases[] = {
      {false, 2048, 4096, true},  {false, 0, 2048, false},   {false, 0, 2049, true},
      {false, 0, 0, true},        {true, 2048, 100, true},   {true, 6144, 100, false},
      {true, 6143, 1, true},      {true, 100, 1948, false},  {true, 100, 1949, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.partition ? "partition " : "loop ") << c.start << "+" << c.count);
    fs::remove_all(roots.sysRoot);
    folderOnLoop(image, c.partition ? 0 : 2048 * 512, c.partition);
    const disk::Outcome guard = recovery::checkOutputFolder(folder, area(image, c.start, c.count), roots);
    EXPECT_EQ(!guard, c.refused) << (guard ? "" : guard.error().message);
  }
}

TEST_F(OutputGuard, AMountOfTheImageItselfIsRefusedByAnyPath) {
  const std::string hardLink = dir.file("hard-link.img");
  ASSERT_EQ(::link(image.c_str(), hardLink.c_str()), 0);
  // A FUSE mount has no block device: the mount table names the image it was made from.
  writeText(roots.mountInfoPath, "36 25 " + folderDevice + " / /mnt/x rw,relatime - fuseblk " + hardLink + " rw\n" +
                                     "37 25 0:99 / /mnt/y rw - tmpfs tmpfs rw\n");
  EXPECT_EQ(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(image), roots).error().status,
            disk::Status::AccessDenied);
  EXPECT_EQ(recovery::checkOutputFolder(folder, area(image, 0, 8), roots).error().status, disk::Status::AccessDenied);
  EXPECT_TRUE(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(other), roots));
}

TEST_F(OutputGuard, APartitionOfTheSourceDiskIsRefusedWhenItIsTheVolume) {
  const std::string node = sdbNode();
  if (node.empty()) GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  folderOnPartition(1, 2048, 4096);
  const struct {
    disk::Lba start;
    std::uint64_t count;
    bool refused;
  } cases[] = {
      {2048, 4096, true}, {6144, 4096, false}, {0, 2048, false}, {0, 0, true}, {4000, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << "+" << c.count);
    EXPECT_EQ(!recovery::checkOutputFolder(folder, area(node, c.start, c.count), roots), c.refused);
  }
  EXPECT_FALSE(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(node), roots)) << "a photo search";
  EXPECT_TRUE(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(image), roots));
}

TEST_F(OutputGuard, ADeviceStackedOnTheVolumeIsRefused) {
  const std::string node = sdbNode();
  if (node.empty()) GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  // The folder's file system on dm-0, which lies on sdb1 (sectors 2048 to 6143 of sdb).
  const fs::path disk = blockDevice(devices(), "sdb", "8:16");
  const fs::path part = blockDevice(disk, "sdb1", "8:17");
  writeText(part / "partition", "1\n");
  writeText(part / "start", "2048\n");
  writeText(part / "size", "4096\n");
  const fs::path dm = blockDevice(devices(), "dm-0", folderDevice);
  fs::create_directories(dm / "slaves");
  fs::create_directory_symlink(part, dm / "slaves" / "sdb1");
  EXPECT_FALSE(recovery::checkOutputFolder(folder, area(node, 2048, 4096), roots));
  EXPECT_TRUE(recovery::checkOutputFolder(folder, area(node, 8192, 4096), roots));
}

TEST_F(OutputGuard, AFolderThatCannotBeUsedAndASourceThatIsNoFile) {
  EXPECT_TRUE(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(image), roots));
  EXPECT_EQ(recovery::checkOutputFolder(dir.file("none"), recovery::wholeDiskArea(image), roots).error().status,
            disk::Status::NotFound);
  EXPECT_EQ(recovery::checkOutputFolder(image, recovery::wholeDiskArea(other), roots).error().status,
            disk::Status::NotADisk);
  // A memory disk's name, or no name, refuses nothing.
  folderOnLoop(image, 0, false);
  EXPECT_TRUE(recovery::checkOutputFolder(folder, recovery::wholeDiskArea("memory:0"), roots));
  EXPECT_TRUE(recovery::checkOutputFolder(folder, recovery::wholeDiskArea(""), roots));
}

}  // namespace
}  // namespace vartena::recovery_test
