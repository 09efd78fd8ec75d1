/*
 * Checks how disk numbers 0 to 7 are given to paths, from program arguments or from a block device
 * folder, and how devices are traced back to whole disks. The sysfs tests build small folder trees
 * in a temporary directory and pass its path in, so the machine's own disks play no part.
 * FakeSysfs links device numbers to device folders and a mapped device to its slaves, the two
 * steps wholeDisksOf has to follow. The last tests match disk names against a map and expect image
 * files to stay unmarked.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "disk/disk_provider.h"
#include "disk/system_disks.h"
#include "temp_dir.h"

namespace vartena::disk {
namespace {

namespace fs = std::filesystem;

TEST(DiskMapArguments, NextFreeNumberAndExplicitNumbers) {
  // Arguments are taken from left to right: a.img has already received 0 when 0=d.img asks for it.
  // If explicit numbers were placed first, this list would fit.
  auto map = diskMapFromArguments({"a.img", "3=b.img", "c.img", "0=d.img"});
  // "0=d.img" takes a number already given to a.img.
  EXPECT_FALSE(map.ok());

  // 1 is taken before the unnumbered paths come, so a.img gets 0 and c.img skips to 2. Numbers 3
  // to 6 stay empty.
  map = diskMapFromArguments({"1=b.img", "a.img", "c.img", "7=/dev/sdz"});
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(map.value()[0], "a.img");
  EXPECT_EQ(map.value()[1], "b.img");
  EXPECT_EQ(map.value()[2], "c.img");
  EXPECT_FALSE(map.value()[3].has_value());
  EXPECT_EQ(map.value()[7], "/dev/sdz");
}

TEST(DiskMapArguments, Refusals) {
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{"8=a.img"}, "number 8"},
      {{"12=a.img"}, "two-digit number"},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "nine disks"},
      {{"7=x", "a", "b", "c", "d", "e", "f", "g", "h"}, "nine disks with a number"},
      {{"2=a", "2=b"}, "number given twice"},
      {{"3="}, "empty path"},
  };
  for (const Case& c : cases) {
    auto map = diskMapFromArguments(c.args);
    EXPECT_FALSE(map.ok()) << c.why;
    // The check above does not stop the loop, so error() is asked only of a result that failed.
    if (!map.ok()) {
      EXPECT_FALSE(map.error().message.empty()) << c.why;
    }
  }
  auto eight = diskMapFromArguments({"a", "b", "c", "d", "e", "f", "g", "h"});
  EXPECT_TRUE(eight.ok());
}

// Creates the missing parent folders too. The fixture below relies on this for sdb, whose folder
// comes into being only through its removable file.
void touch(const fs::path& p, const std::string& contents = "") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << contents;
}

TEST(DiskMapSysBlock, WholeDisksInNameOrder) {
  disk_tests::TempDir dir;
  const fs::path block = fs::path(dir.path()) / "block";
  // The folders are empty, so the choice can rest on nothing but the names. Partitions, boot
  // areas, optical drives and loop, RAM, RAID and mapped devices are passed over, as is nvme0c0n1.
  for (const char* name : {"sdb", "loop0", "sda", "nvme0n1", "nvme0c0n1", "mmcblk0", "mmcblk0boot0", "sr0", "dm-0",
                           "md127", "zram0", "ram0", "vda", "xvda", "hdc", "sda1"})
    fs::create_directories(block / name);
  // A directory listing comes in no fixed order, so the result has to be sorted for a disk to keep
  // its number from run to run. Seven names remain here, which leaves number 7 empty.
  const DiskMap map = diskMapFromSysBlock(block.string());
  const std::vector<std::string> expected = {"/dev/hdc",  "/dev/mmcblk0", "/dev/nvme0n1", "/dev/sda",
                                             "/dev/sdb",  "/dev/vda",     "/dev/xvda"};
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (i < expected.size()) {
      EXPECT_EQ(map[i], expected[i]) << i;
    } else {
      EXPECT_FALSE(map[i].has_value()) << i;
    }
  }
}

TEST(DiskMapSysBlock, AtMostEightAndMissingFolderGivesNone) {
  disk_tests::TempDir dir;
  // Ten disks, sda to sdj, for eight numbers: sdh is the eighth and takes 7, while sdi and sdj are
  // left out.
  for (char c = 'a'; c <= 'j'; ++c) fs::create_directories(fs::path(dir.path()) / "block" / (std::string("sd") + c));
  const DiskMap map = diskMapFromSysBlock((fs::path(dir.path()) / "block").string());
  EXPECT_EQ(map[7], "/dev/sdh");
  const DiskMap none = diskMapFromSysBlock((fs::path(dir.path()) / "nothing").string());
  for (const auto& entry : none) EXPECT_FALSE(entry.has_value());
}

// A fake sysfs: devices/.../block/sda with partitions sda1 and sda2, nvme0n1 with p1, a
// device-mapper dm-0 over sda2 and nvme0n1p1, and the /sys/dev/block links to them.
class FakeSysfs : public ::testing::Test {
 protected:
  // Neither sda2 nor the NVMe disk gets a major:minor link, so the way from dm-0 to its disks has
  // to lead through the slaves folder. The partition files mark the folders whose parent is the
  // whole disk.
  void SetUp() override {
    root = dir.path();
    const fs::path blocks = root / "devices" / "pci0000:00" / "block";
    fs::create_directories(blocks / "sda" / "sda1");
    fs::create_directories(blocks / "sda" / "sda2");
    fs::create_directories(blocks / "nvme0n1" / "nvme0n1p1");
    touch(blocks / "sda" / "removable", "0\n");
    touch(blocks / "sdb" / "removable", "1\n");
    touch(blocks / "sda" / "sda1" / "partition", "1\n");
    touch(blocks / "sda" / "sda2" / "partition", "2\n");
    touch(blocks / "nvme0n1" / "nvme0n1p1" / "partition", "1\n");
    const fs::path virt = root / "devices" / "virtual" / "block" / "dm-0";
    fs::create_directories(virt / "slaves");
    fs::create_directory_symlink(blocks / "sda" / "sda2", virt / "slaves" / "sda2");
    fs::create_directory_symlink(blocks / "nvme0n1" / "nvme0n1p1", virt / "slaves" / "nvme0n1p1");
    const fs::path links = root / "dev" / "block";
    fs::create_directories(links);
    fs::create_directory_symlink(blocks / "sda", links / "8:0");
    fs::create_directory_symlink(blocks / "sda" / "sda1", links / "8:1");
    fs::create_directory_symlink(blocks / "sdb", links / "8:16");
    fs::create_directory_symlink(virt, links / "253:0");
  }
  disk_tests::TempDir dir;
  fs::path root;
};

TEST_F(FakeSysfs, PartitionWholeDiskAndDeviceMapper) {
  const std::string sys = root.string();
  EXPECT_EQ(wholeDisksOf(8, 1, sys), std::vector<std::string>{"sda"});
  EXPECT_EQ(wholeDisksOf(8, 0, sys), std::vector<std::string>{"sda"});
  // The slave links were made with sda2 first, yet nvme0n1 is expected first: the result is in
  // name order. Each slave is a partition and is replaced by its disk.
  EXPECT_EQ(wholeDisksOf(253, 0, sys), (std::vector<std::string>{"nvme0n1", "sda"}));
  EXPECT_TRUE(wholeDisksOf(9, 9, sys).empty());
}

TEST_F(FakeSysfs, RemovableFlag) {
  const std::string sys = root.string();
  // The result is an optional, so comparing it with false also requires that a value is there. An
  // empty optional would not be equal to false.
  EXPECT_EQ(removableFlag(8, 0, sys), false);
  EXPECT_EQ(removableFlag(8, 16, sys), true);
  // The folder of sda1 has no removable file. The answer is then no value, rather than false or
  // the flag of the parent disk.
  EXPECT_FALSE(removableFlag(8, 1, sys).has_value());
}

TEST(SystemDisks, NamesAreMatchedAgainstTheMap) {
  disk_tests::TempDir dir;
  DiskMap map;
  map[0] = dir.write("disk.img", std::vector<std::uint8_t>(512));
  map[2] = "/dev/vartena-test-sda";  // no such node: compared as written
  map[5] = "/dev/vartena-test-nvme0n1";
  // Names come without the /dev/ prefix that the map's paths carry. Both devices share the start
  // vartena-test-, so a match on part of the name would mark too many.
  const auto marks = diskNumbersOf({"vartena-test-sda"}, map);
  EXPECT_FALSE(marks[0]);
  EXPECT_TRUE(marks[2]);
  EXPECT_FALSE(marks[5]);
  const auto both = diskNumbersOf({"vartena-test-nvme0n1", "vartena-test-sda"}, map);
  EXPECT_TRUE(both[2]);
  EXPECT_TRUE(both[5]);
}

TEST(SystemDisks, ImagesAreNeverTheSystemDisk) {
  disk_tests::TempDir dir;
  DiskMap map;
  map[0] = dir.write("disk.img", std::vector<std::uint8_t>(512));
  // An empty fake sysfs: nothing is found, nothing is marked.
  const SystemDisks disks = findSystemDisks(map, dir.path(), dir.path());
  for (DiskNumber n = 0; n < kMaxDisks; ++n) {
    EXPECT_FALSE(disks.isSystemDisk(n));
    EXPECT_FALSE(disks.isProgramDisk(n));
  }
  // A number outside 0 to 7 gets a plain no, so callers may ask without checking the range first.
  EXPECT_FALSE(disks.isSystemDisk(-1));
  EXPECT_FALSE(disks.isSystemDisk(8));
}

}  // namespace
}  // namespace vartena::disk
