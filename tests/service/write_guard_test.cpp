// The write guard on the job side: every refusal of a disk to be written, over image files and
// memory disks that claim block-device numbers of a fake sysfs and mount table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "disk/disk_catalogue.h"
#include "fixtures/disk_set.h"
#include "fixtures/fake_sysfs.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "service/write_guard.h"

namespace vartena::service {
namespace {

using disk::DiskNumber;
using testing::FakeSysfs;
using testing::MemoryDiskProvider;

// Checks how openForWriting answers for targets that are free, in use, changed, unknown or named
// twice, and how an opened disk handles writes and its finish. The fixture keeps a fake sysfs and
// mount table in a temporary folder; a test registers its disks, mounts, holders or loop devices
// there before the open that should notice them. A request captures the disk's identity when it is
// built, and the guard compares that with what it finds at opening. The provider pointer decides
// whether memory disks or image files stand behind the disk numbers.
constexpr std::size_t kDiskBytes = 256 * 512;

// The mark is 16 bytes including its trailing space and starts at byte 62 * 512 = 31744, inside
// the 131072-byte disk. The rest stays zero.
std::vector<std::uint8_t> markedBytes(bool marked) {
  std::vector<std::uint8_t> bytes(kDiskBytes, 0);
  if (marked) std::copy_n("WRITING ENABLED ", 16, bytes.begin() + 62 * 512);
  return bytes;
}

class WriteGuardTest : public ::testing::Test {
 protected:
  // Runs before each test body, so a test can still point rootPath or programFolder at the
  // temporary folder afterwards.
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    machine.sysRoot = sysfs.sysRoot();
    machine.mountInfo = sysfs.mountInfo();
    // By default "/" and the program folder lie on no disk of the fake tree.
    machine.rootPath = "/proc";
    machine.programFolder = "/proc";
  }

  // Disk n of the memory provider, claiming to be block device NAME (8:16 * n) of the fake tree.
  std::shared_ptr<testing::MemoryDisk> blockDisk(DiskNumber n, const std::string& name, bool marked = false) {
    auto d = memory.add(n, markedBytes(marked));
    d->identity = sysfs.addDisk(name, 8, static_cast<unsigned>(16 * n));
    // Disk 0 becomes 8:0 with partition 8:1, and disk 1 becomes 8:16 with partition 8:17. Tests
    // that mount or alias a device rely on these numbers.
    sysfs.addPartition(name, name + "1", 8, static_cast<unsigned>(16 * n + 1));
    return d;
  }

  // The identity is read here and now, so the disk must already be in the current provider. A test
  // gets a mismatch by altering the request afterwards.
  GuardRequest request(DiskNumber n, bool needsMark = false) {
    GuardRequest r;
    r.target = confirmedDisk(n, disk::identifyDisk(*provider, n));
    r.needsMark = needsMark;
    return r;
  }

  GuardResult open(const GuardRequest& r) { return openForWriting(*provider, r, machine); }

  testing::TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and the fake tree is built
  // from dir.path().
  FakeSysfs sysfs{dir.path()};
  MachineView machine;
  MemoryDiskProvider memory;
  // Tests over image files or a provider of their own redirect this pointer; request() and open()
  // both go through it.
  disk::DiskProvider* provider = &memory;
};

TEST_F(WriteGuardTest, AFreeDiskOpensOnceAndWritesAreChecked) {
  auto d = blockDisk(0, "sdb");
  GuardResult g = open(request(0));
  ASSERT_EQ(g.refusal, WriteRefusal::None) << g.detail;
  ASSERT_NE(g.disk, nullptr);
  EXPECT_EQ(g.disk->sectorCount(), 256u);
  const std::vector<std::uint8_t> data(2 * 512, 0xAB);
  // Two sectors from LBA 100 fill 100 and 101, so the first byte of sector 102 must still be zero.
  EXPECT_FALSE(g.disk->write(100, data).has_value());
  EXPECT_EQ(d->bytes[100 * 512], 0xAB);
  EXPECT_EQ(d->bytes[102 * 512], 0x00);
  // Past the end nothing at all is written.
  const auto past = g.disk->write(255, data);
  ASSERT_TRUE(past.has_value());
  EXPECT_EQ(past->lba, 255u);
  EXPECT_EQ(d->bytes[255 * 512], 0x00);
  EXPECT_FALSE(g.disk->tableTouched());
  const FinishReport end = g.disk->finish();
  EXPECT_FALSE(end.flushFailure.has_value());
  EXPECT_EQ(end.table, disk::TableReread::NotNeeded);
  EXPECT_EQ(d->flushes, 1);
  EXPECT_EQ(d->rereads, 0);
}

TEST_F(WriteGuardTest, AWriteToTheTableSectorsAsksTheKernelToRereadThem) {
  struct Case {
    disk::TableReread kernel;
  };
  for (const Case c : {Case{disk::TableReread::Reread}, Case{disk::TableReread::Refused}}) {
    // A fresh disk for each case keeps the reread count at 1. The provider pointer refers to this
    // local, so it may be used only within the same pass of the loop.
    MemoryDiskProvider own;
    auto d = own.add(0, markedBytes(false));
    d->reread = c.kernel;
    provider = &own;
    GuardResult g = open(request(0));
    ASSERT_NE(g.disk, nullptr);
    EXPECT_FALSE(g.disk->write(3, std::vector<std::uint8_t>(512, 1)).has_value());
    EXPECT_TRUE(g.disk->tableTouched());
    const FinishReport end = g.disk->finish();
    EXPECT_EQ(end.table, c.kernel);
    EXPECT_EQ(d->rereads, 1);
    // A refused reread carries EBUSY as its system code; a successful one carries 0.
    EXPECT_EQ(end.tableSystemCode, c.kernel == disk::TableReread::Refused ? EBUSY : 0);
  }
}

TEST_F(WriteGuardTest, TheDiskHoldingRootOrTheProgramFolderIsRefused) {
  blockDisk(0, "sdb");
  blockDisk(1, "sdc");
  // The temporary folder's file system stands for a partition of sdb.
  sysfs.placeFileSystemOf(dir.path(), "sdb", "sdb1");
  // Only the root path leads to sdb here, so disk 0 is the system disk while disk 1 stays free.
  machine.rootPath = dir.path();
  EXPECT_EQ(open(request(0)).refusal, WriteRefusal::SystemDisk);
  EXPECT_EQ(open(request(1)).refusal, WriteRefusal::None);
  // Root goes back to a path on no fake disk, so that the refusal can come from the program folder
  // alone.
  machine.rootPath = "/proc";
  machine.programFolder = dir.path();
  EXPECT_EQ(open(request(0)).refusal, WriteRefusal::ProgramDisk);
  EXPECT_EQ(open(request(1)).refusal, WriteRefusal::None);
}

TEST_F(WriteGuardTest, MountedPartitionsAndHoldersAreRefused) {
  blockDisk(0, "sdb");
  blockDisk(1, "sdc");
  blockDisk(2, "sdd");
  blockDisk(3, "sde");
  // The mount table writes a space as octal 040, and the detail checked below has it decoded. 8:17
  // is 16 * 1 + 1, the partition of disk 1.
  sysfs.mount(8, 17, "/media/user/USB\\040DISK");  // sdc1
  sysfs.mount(8, 32, "/mnt/whole");                // sdd itself
  sysfs.addHolder("sde", "sde1", "dm-0");          // LVM over a partition
  EXPECT_EQ(open(request(0)).refusal, WriteRefusal::None);
  const GuardResult mounted = open(request(1));
  EXPECT_EQ(mounted.refusal, WriteRefusal::MountedPartition);
  EXPECT_EQ(mounted.detail, "/media/user/USB DISK");
  EXPECT_EQ(open(request(2)).refusal, WriteRefusal::MountedPartition);
  const GuardResult held = open(request(3));
  EXPECT_EQ(held.refusal, WriteRefusal::Held);
  EXPECT_EQ(held.detail, "dm-0");
}

TEST_F(WriteGuardTest, ABlockDeviceThatSysfsDoesNotKnowIsRefused) {
  auto d = memory.add(0, markedBytes(false));
  // No addDisk call registers 259:7, so the fake tree has no entry for it, and the guard refuses
  // instead of assuming the disk is free.
  d->identity = disk::DeviceIdentity{disk::DeviceIdentity::Kind::Block, 259, 7, 0, 0};
  EXPECT_EQ(open(request(0)).refusal, WriteRefusal::UnknownDevice);
}

TEST_F(WriteGuardTest, AnUnmarkedTargetIsRefusedWhereTheMarkIsNeeded) {
  blockDisk(0, "sdb", false);
  blockDisk(1, "sdc", true);
  // The same unmarked disk is refused or opened depending on needsMark alone.
  EXPECT_EQ(open(request(0, true)).refusal, WriteRefusal::NotMarked);
  EXPECT_EQ(open(request(0, false)).refusal, WriteRefusal::None);
  EXPECT_EQ(open(request(1, true)).refusal, WriteRefusal::None);
}

TEST_F(WriteGuardTest, ADiskThatChangedSinceTheChoiceIsRefused) {
  blockDisk(0, "sdb");
  GuardRequest r = request(0);
  GuardRequest otherSerial = r;
  otherSerial.target.serial = "SOME OTHER SERIAL   ";
  EXPECT_EQ(open(otherSerial).refusal, WriteRefusal::IdentityChanged);
  GuardRequest otherSize = r;
  // One sector more than the disk has is enough to count as another disk, even with the serial
  // unchanged.
  otherSize.target.sizeBytes += 512;
  EXPECT_EQ(open(otherSize).refusal, WriteRefusal::IdentityChanged);
  GuardRequest missing = r;
  // No disk 5 was added, so the answer is a missing disk and not a changed identity.
  missing.target.number = 5;
  EXPECT_EQ(open(missing).refusal, WriteRefusal::NoSuchDisk);
}

TEST_F(WriteGuardTest, TwoNumbersNamingOneDeviceAreRefused) {
  // A block device and its own partition, given as two disks.
  auto whole = blockDisk(0, "sdb");
  auto part = memory.add(1, markedBytes(false));
  // blockDisk gave sdb1 the numbers 8:1, so disk 1 is a part of disk 0 under another number.
  part->identity = disk::DeviceIdentity{disk::DeviceIdentity::Kind::Block, 8, 1, 0, 0};  // sdb1
  GuardRequest r = request(0);
  r.otherDisks = {1};
  EXPECT_EQ(open(r).refusal, WriteRefusal::SameDevice);
  // Listing the target itself among the other disks counts as the same device too.
  r.otherDisks = {0};
  EXPECT_EQ(open(r).refusal, WriteRefusal::SameDevice);
  (void)whole;
}

TEST_F(WriteGuardTest, ImageFilesNamedTwiceOrBackingALoopDeviceAreRefused) {
  const std::string image = dir.write("disk.img", markedBytes(true));
  const std::string other = dir.write("other.img", markedBytes(true));
  const std::string hardLink = dir.file("same.img");
  // A hard link gives one inode two paths, so comparing path strings would not reveal that disks 0
  // and 1 are the same file.
  ASSERT_EQ(::link(image.c_str(), hardLink.c_str()), 0);
  disk::DiskMap map;
  map[0] = image;
  map[1] = hardLink;
  map[2] = other;
  disk::PathDiskProvider paths(map);
  provider = &paths;

  GuardRequest r = request(0, true);
  r.otherDisks = {1};
  EXPECT_EQ(open(r).refusal, WriteRefusal::SameDevice) << "one inode under two names";
  r.otherDisks = {2};
  GuardResult fine = open(r);
  EXPECT_EQ(fine.refusal, WriteRefusal::None) << fine.detail;
  // Lets go of the opened image before the same request is opened again.
  fine.disk.reset();

  // The request is the one that just succeeded; the loop device is the only change, so it alone
  // causes the refusal.
  sysfs.addLoop("loop3", image);
  const GuardResult looped = open(r);
  EXPECT_EQ(looped.refusal, WriteRefusal::LoopBacking);
  EXPECT_EQ(looped.detail, "loop3");
  EXPECT_EQ(open(request(2)).refusal, WriteRefusal::None) << "another image is not the loop's";
}

TEST_F(WriteGuardTest, AnImageFileOpensForWritingAndFlushes) {
  const std::string image = dir.write("disk.img", markedBytes(false));
  disk::DiskMap map;
  map[0] = image;
  disk::PathDiskProvider paths(map);
  provider = &paths;
  GuardResult g = open(request(0));
  ASSERT_NE(g.disk, nullptr) << g.detail;
  // The write goes to LBA 0, yet finish reports that there is no block device to reread.
  EXPECT_FALSE(g.disk->write(0, std::vector<std::uint8_t>(512, 0x55)).has_value());
  const FinishReport end = g.disk->finish();
  EXPECT_FALSE(end.flushFailure.has_value());
  EXPECT_EQ(end.table, disk::TableReread::NotABlockDevice) << "an image has no partition table to re-read";
  struct stat st {};
  ASSERT_EQ(::stat(image.c_str(), &st), 0);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), kDiskBytes) << "a disk does not grow";
}

}  // namespace
}  // namespace vartena::service
