// The folder guard over a fake sysfs and mount table (the folder's own device number is looked up
// there), and the test for an earlier result: serial, size and sector 0 must all match.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include "disk/disk_catalogue.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "photo/earlier_result.h"
#include "photo/folder_guard.h"
#include "photo/photo_result_file.h"

namespace vartena::photo_test {
namespace {

namespace fs = std::filesystem;

// Checks two decisions: whether an output folder lies on the source image, and whether a result
// found in a folder belongs to a connected disk. The guard tests build a small device tree and
// mount table in a temporary folder, keyed by the real device number of the output folder, and
// hand their location to the guard through GuardRoots. The earlier-result tests start from a
// finished result for disk 1, then look it up with the disk unchanged, with one property changed,
// or from an empty folder.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class FolderGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = dir.file("out");
    fs::create_directory(folder);
    image = dir.write("disk.img", std::vector<std::uint8_t>(4096));
    other = dir.write("other.img", std::vector<std::uint8_t>(4096));
    // The folder must exist before this call, because its real device number is what the fake tree
    // has to describe.
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // Sysfs and the mount table both write a device as major:minor, so device 8, 1 becomes "8:1".
    // This one string names the link in dev/block and fills the mount line.
    majorMinor = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    roots.sysRoot = dir.file("sys");
    roots.mountInfoPath = dir.file("mountinfo");
    // The table starts empty, so a refusal can come only from what a test adds.
    writeText(roots.mountInfoPath, "");
  }
  // The folder's file system on loop0 (or its partition loop0p1), backed by file.
  void onLoop(const std::string& file, bool partition) {
    const fs::path loop = fs::path(roots.sysRoot) / "devices" / "virtual" / "block" / "loop0";
    // Only the loop device itself gets a backing_file. For loop0p1 the guard has to get from the
    // partition to its parent to learn which image lies beneath.
    writeText(loop / "loop" / "backing_file", file + "\n");
    fs::path device = loop;
    if (partition) {
      device = loop / "loop0p1";
      writeText(device / "partition", "1\n");
    }
    // Creating a link does not create the directories above it, so they come first.
    fs::create_directories(fs::path(roots.sysRoot) / "dev" / "block");
    fs::create_directory_symlink(device, fs::path(roots.sysRoot) / "dev" / "block" / majorMinor);
    fs::create_directories(fs::path(roots.sysRoot) / "block");
    fs::create_directory_symlink(loop, fs::path(roots.sysRoot) / "block" / "loop0");
  }

  testing::TempDir dir;
  std::string folder;
  std::string image;
  std::string other;
  std::string majorMinor;
  photo::GuardRoots roots;
};

TEST_F(FolderGuard, FolderOnALoopDeviceOfTheImageIsRefused) {
  onLoop(image, false);
  EXPECT_EQ(photo::checkFolderOffSource(folder, image, roots).error().status, disk::Status::AccessDenied);
  // The same tree with another image is allowed: the match with the backing file causes the
  // refusal, not the mere presence of a loop device.
  EXPECT_TRUE(photo::checkFolderOffSource(folder, other, roots).ok());
}

TEST_F(FolderGuard, FolderOnAPartitionOfALoopDeviceOfTheImageIsRefused) {
  onLoop(image, true);
  EXPECT_EQ(photo::checkFolderOffSource(folder, image, roots).error().status, disk::Status::AccessDenied);
}

TEST_F(FolderGuard, FolderOnAMountOfTheImageItselfIsRefused) {
  // The third field is the device number, and the field behind the file system type is the mount
  // source. Here the source is the image itself, and no loop device exists in the tree.
  writeText(roots.mountInfoPath, "36 25 " + majorMinor + " / /mnt/x rw,relatime - fuseblk " + image + " rw\n");
  EXPECT_EQ(photo::checkFolderOffSource(folder, image, roots).error().status, disk::Status::AccessDenied);
  EXPECT_TRUE(photo::checkFolderOffSource(folder, other, roots).ok());
}

TEST_F(FolderGuard, MissingFolderAndFile) {
  // With no device link and no mount line for the folder, the guard allows it.
  EXPECT_TRUE(photo::checkFolderOffSource(folder, image, roots).ok());
  EXPECT_EQ(photo::checkFolderOffSource(dir.file("none"), image, roots).error().status, disk::Status::NotFound);
  // An existing path that is a regular file gets a different status from a missing path.
  EXPECT_EQ(photo::checkFolderOffSource(image, other, roots).error().status, disk::Status::NotADisk);
}

// Disk 1 of two memory disks, and a result made on it.
class EarlierResult : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::uint8_t> bytes(2048 * 512, 0);
    // The 55 AA signature makes sector 0 differ from the all-zero sector of disk 0.
    bytes[510] = 0x55;
    bytes[511] = 0xAA;
    // Disk 0 has another size and content, so a lookup that answers 1 must have compared the disks
    // and not simply taken the first.
    disks.add(0, std::vector<std::uint8_t>(4096 * 512, 0));
    source = disks.add(1, bytes);
    photo::PhotoResultHeader h;
    h.disk = 1;
    h.createdText = "2024.01.02  03:04 ";
    h.diskSectors = 2048;
    // The serial comes from the provider's own answer, so the stored value and the later lookup
    // agree.
    h.serial = serialOf(1);
    auto w = photo::PhotoResultWriter::create(photo::resultPathIn(dir.path()), h,
                                              disk::ByteSpan(bytes.data(), 512));
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(w->append({100, 10}).ok());
    ASSERT_TRUE(w->finish(1, 10).ok());
  }
  std::string serialOf(disk::DiskNumber n) {
    std::string s = disk::identifyDisk(disks, n).serial;
    // Pads with blanks or cuts to 20 characters: a serial of 8 characters gets 12 blanks.
    s.resize(20, ' ');
    return s;
  }

  testing::TempDir dir;
  testing::MemoryDiskProvider disks;
  // Shared with the provider, so a test can alter the disk after the result was written.
  std::shared_ptr<testing::MemoryDisk> source;
};

TEST_F(EarlierResult, OfferedForTheSameDisk) {
  const auto found = photo::findEarlierResult(dir.path(), disks);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->disk, 1);
  EXPECT_EQ(found->createdText, "2024.01.02  03:04 ");
  // The count is right-aligned in seven columns with one blank behind it.
  EXPECT_EQ(found->countText, "      1 ");
  EXPECT_EQ(found->count, 1u);
}

TEST_F(EarlierResult, NotOfferedWhenSectorZeroChanged) {
  // SetUp left this byte at zero, and the size stays as it was.
  source->bytes[0] = 0xEB;
  EXPECT_FALSE(photo::findEarlierResult(dir.path(), disks).has_value());
}

TEST_F(EarlierResult, NotOfferedWhenTheSizeChanged) {
  // One more sector of 512 bytes makes 2049 against the 2048 in the header, while sector 0 stays
  // the same.
  source->bytes.resize(source->bytes.size() + 512);
  EXPECT_FALSE(photo::findEarlierResult(dir.path(), disks).has_value());
}

TEST_F(EarlierResult, NotOfferedWithoutAFile) {
  testing::TempDir empty;
  EXPECT_FALSE(photo::findEarlierResult(empty.path(), disks).has_value());
}

}  // namespace
}  // namespace vartena::photo_test
