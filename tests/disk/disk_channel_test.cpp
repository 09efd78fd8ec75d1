/*
 * Checks that a DiskChannel reads and writes by sector on a whole disk or on a volume within it,
 * and how it reports failure. The in-memory disks hold sectors filled with their own number, so
 * one byte of a buffer tells which sector arrived. The order is open, seek, transfer, close, with
 * readRun doing all of it in one call. Several tests fill the buffer with 0xEE beforehand, because
 * a failed read has to write zeros over the part it could not deliver.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>
#include <vector>

#include "disk/disk_channel.h"
#include "disk/partition_scan.h"
#include "fixtures/memory_disk.h"
#include "temp_dir.h"

namespace vartena::disk {
namespace {

std::vector<std::uint8_t> numberedSectors(std::size_t count) {
  std::vector<std::uint8_t> bytes(count * 512);
  // The number is cut to one byte, so sectors 0 and 256 would look alike. The disks here have at
  // most 40 sectors, which keeps every fill value distinct.
  for (std::size_t s = 0; s < count; ++s) std::fill_n(bytes.begin() + static_cast<long>(s * 512), 512, static_cast<std::uint8_t>(s));
  return bytes;
}

// An empty span also counts as all zero, so a caller must pass the range it really means to check.
bool allZero(ByteSpan b) { return std::all_of(b.begin(), b.end(), [](std::uint8_t x) { return x == 0; }); }

TEST(DiskChannel, OpenSeekReadCloseAndPositionAdvances) {
  testing::MemoryDiskProvider provider;
  provider.add(3, numberedSectors(20));
  DiskChannel channel(provider);
  ASSERT_TRUE(openDisk(channel, 3).ok());
  EXPECT_EQ(channel.disk(), 3);
  seekLba(channel, 10);
  std::vector<std::uint8_t> buffer(1024);
  TransferResult r = readSectors(channel, buffer, 2);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(buffer[0], 10);
  EXPECT_EQ(buffer[512], 11);
  // Two sectors read from 10 leave the position at 12, so a following read would continue without
  // a seek.
  EXPECT_EQ(channel.position(), 12u);
  closeDisk(channel);
  EXPECT_FALSE(channel.isOpen());
  // A closed channel reads nothing and leaves zeros.
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0xEE});
  r = readSectors(channel, buffer, 2);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(allZero(buffer));
  EXPECT_FALSE(openDisk(channel, 8).ok());
  EXPECT_FALSE(openDisk(channel, -1).ok());
}

TEST(DiskChannel, WritesOnlyWhenOpenedReadWrite) {
  testing::MemoryDiskProvider provider;
  auto disk = provider.add(0, numberedSectors(8));
  DiskChannel channel(provider);
  const std::vector<std::uint8_t> data(512, 0x77);
  // No mode is given here, and the refused write below shows that the default does not allow
  // writing. Sector 2 must still hold its own number afterwards.
  ASSERT_TRUE(openDisk(channel, 0).ok());
  seekLba(channel, 2);
  EXPECT_FALSE(writeSectors(channel, data, 1).ok);
  EXPECT_EQ(disk->bytes[2 * 512], 2);
  ASSERT_TRUE(openDisk(channel, 0, OpenMode::ReadWrite).ok());
  // The channel was reopened without a close in between. Seeking again makes the target
  // independent of where the refused write or the reopen left the position.
  seekLba(channel, 2);
  EXPECT_TRUE(writeSectors(channel, data, 1).ok);
  EXPECT_EQ(disk->bytes[2 * 512], 0x77);
}

TEST(DiskChannel, VolumeIsReadThroughItsPhysicalDiskFromItsStart) {
  testing::MemoryDiskProvider provider;
  provider.add(1, numberedSectors(40));
  PartitionTables tables;
  MountedVolume& e = tables.volumes[2];  // letter E
  e.diskNumber = 1;
  // Both ends are inclusive: 16 to 23 is eight sectors, the size expected from the channel.
  e.startLba = 16;
  e.endLba = 23;
  DiskChannel channel(provider);
  ASSERT_TRUE(openVolume(channel, tables, 'e').ok()) << "either case of the letter";
  EXPECT_EQ(channel.disk(), 1);
  EXPECT_EQ(channel.sizeBytes(), 8u * 512);
  std::vector<std::uint8_t> buffer(512);
  // Positions on a volume count from its own start, so 0 is disk sector 16 and 7 is disk sector
  // 23.
  seekLba(channel, 0);
  EXPECT_TRUE(readSectors(channel, buffer, 1).ok);
  EXPECT_EQ(buffer[0], 16);
  seekLba(channel, 7);
  EXPECT_TRUE(readSectors(channel, buffer, 1).ok);
  EXPECT_EQ(buffer[0], 23);
  // Past the volume's end: nothing transferred, zeros, although the disk goes on.
  std::vector<std::uint8_t> two(1024, 0xEE);
  seekLba(channel, 7);
  const TransferResult r = readSectors(channel, two, 2);
  EXPECT_EQ(r.bytes, 512u);
  EXPECT_EQ(two[0], 23);
  EXPECT_TRUE(allZero(ByteSpan(two).subspan(512)));
  closeDisk(channel);
  // The entry for F was not filled in, so there is no volume to open.
  EXPECT_FALSE(openVolume(channel, tables, 'F').ok());
  EXPECT_FALSE(channel.isOpen());
}

TEST(ReadRun, ReadsAndClosesAndReportsFailures) {
  testing::MemoryDiskProvider provider;
  provider.add(0, numberedSectors(10));
  DiskChannel channel(provider);
  std::vector<std::uint8_t> buffer(4096, 0xEE);
  // The channel is closed both before and after the call: readRun opens disk 0 itself and does not
  // leave it open.
  TransferResult r = readRun(channel, 0, 4, 2, buffer);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[512], 5);
  EXPECT_FALSE(channel.isOpen());

  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0xEE});
  r = readRun(channel, 0, 9, 2, buffer);  // the second sector lies past the end
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.systemCode, 0);
  EXPECT_EQ(buffer[0], 9);
  EXPECT_TRUE(allZero(ByteSpan(buffer).subspan(512, 512)));

  // The first sector still holds nines from the read before, so the zero check proves that a
  // failed open clears the requested part as well.
  r = readRun(channel, 5, 0, 1, buffer);  // no such disk
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.systemCode, 0);
  EXPECT_TRUE(allZero(ByteSpan(buffer).first(512)));
}

TEST(OpenDevicePath, RefusesWhatIsNotADiskOrImage) {
  disk_tests::TempDir dir;
  struct Case {
    std::string path;
    Status status;
  };
  const std::vector<Case> cases = {
      {dir.file("missing.img"), Status::NotFound},
      {dir.path(), Status::NotADisk},
      {"/dev/null", Status::NotADisk},  // a character device
  };
  for (const Case& c : cases) {
    auto opened = openDevicePath(c.path, OpenMode::Read);
    // Stops the test before error() is asked of a result that succeeded.
    ASSERT_FALSE(opened.ok()) << c.path;
    EXPECT_EQ(opened.error().status, c.status) << c.path;
    EXPECT_NE(opened.error().message.find(c.path), std::string::npos) << opened.error().message;
  }
}

}  // namespace
}  // namespace vartena::disk
