// One suite over every SectorDevice backend: the image file and the memory disk of the fixtures.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "disk/sector_device.h"
#include "fixtures/memory_disk.h"
#include "temp_dir.h"

namespace vartena::disk {
namespace {

// i * 7 repeats in each sector, since 7 * 512 is a multiple of 256; adding i / 512 makes the
// sectors differ. The first byte of sector 5 is 5 and that of sector 6 is 6, so a read at a wrong
// LBA shows up.
std::vector<std::uint8_t> patterned(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
  return bytes;
}

// Offers the same open() and contents() as MemoryBackend, which is all the typed suite relies on.
// The folder is a member, so the image stays on the disk after the device is closed.
struct ImageBackend {
  disk_tests::TempDir dir;
  std::string path;
  std::unique_ptr<SectorDevice> open(const std::vector<std::uint8_t>& bytes, OpenMode mode) {
    path = dir.write("disk.img", bytes);
    auto opened = openDevicePath(path, mode);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    // A failed open is already recorded as a failure; the null pointer then stops the test at its
    // ASSERT_TRUE(device).
    return opened.ok() ? std::move(opened).value() : nullptr;
  }
  std::vector<std::uint8_t> contents() {
    // Room for 32 sectors, while the largest image in the typed suite has 16. A longer image would
    // come back cut, so this has to grow with the tests.
    std::vector<std::uint8_t> bytes(4096 * 4);
    int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    // Cuts the buffer to the bytes really read; a failed pread gives -1 and so an empty result,
    // not a size wrapped round to a huge one.
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
  }
};

struct MemoryBackend {
  testing::MemoryDiskProvider provider;
  // Shared with the provider, so the bytes can still be looked at after the device is gone.
  std::shared_ptr<testing::MemoryDisk> disk;
  std::unique_ptr<SectorDevice> open(const std::vector<std::uint8_t>& bytes, OpenMode mode) {
    disk = provider.add(0, bytes);
    auto opened = provider.open(0, mode);
    EXPECT_TRUE(opened.ok());
    return opened.ok() ? std::move(opened).value() : nullptr;
  }
  std::vector<std::uint8_t> contents() { return disk->bytes; }
};

template <typename Backend>
class SectorDeviceContract : public ::testing::Test {
 protected:
  // Reached through this-> in the tests, because the base class depends on the type parameter.
  Backend backend;
};

using Backends = ::testing::Types<ImageBackend, MemoryBackend>;
TYPED_TEST_SUITE(SectorDeviceContract, Backends);

TYPED_TEST(SectorDeviceContract, ReadsWholeSectorsAtAnLba) {
  const auto bytes = patterned(16 * 512);
  auto device = this->backend.open(bytes, OpenMode::Read);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->sizeBytes(), bytes.size());
  // Filled with 0xEE so that bytes the read failed to set can be told from data and from zeros.
  std::vector<std::uint8_t> buffer(3 * 512, 0xEE);
  const TransferResult r = device->read(5, buffer);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.bytes, 3u * 512);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + 5 * 512));
}

TYPED_TEST(SectorDeviceContract, ReadPastTheEndLeavesZerosNotOldBytes) {
  const auto bytes = patterned(4 * 512);
  auto device = this->backend.open(bytes, OpenMode::Read);
  ASSERT_TRUE(device);
  std::vector<std::uint8_t> buffer(4 * 512, 0xEE);
  // Two sectors inside, two beyond the end.
  TransferResult r = device->read(2, buffer);
  EXPECT_TRUE(r.ok);
  // A short read is a success: `bytes` counts only the two sectors that exist, and the rest of the
  // buffer is zeroed so that a caller cannot take old contents for disk data.
  EXPECT_EQ(r.bytes, 2u * 512);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 1024, bytes.begin() + 1024));
  EXPECT_TRUE(std::all_of(buffer.begin() + 1024, buffer.end(), [](std::uint8_t b) { return b == 0; }));
  // Entirely beyond: zero bytes transferred, the buffer all zeros.
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0xEE});
  r = device->read(100, buffer);
  EXPECT_EQ(r.bytes, 0u);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
}

TYPED_TEST(SectorDeviceContract, PartialLastSectorReadsAsAWholeSectorWithZeros) {
  const auto bytes = patterned(3 * 512 + 100);
  auto device = this->backend.open(bytes, OpenMode::Read);
  ASSERT_TRUE(device);
  std::vector<std::uint8_t> buffer(2 * 512, 0xEE);
  const TransferResult r = device->read(3, buffer);
  EXPECT_TRUE(r.ok);
  // Only 100 bytes of sector 3 exist, yet the count is 512: a partial sector is reported as a
  // whole one, its missing 412 bytes as zeros.
  EXPECT_EQ(r.bytes, 512u);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 100, bytes.begin() + 3 * 512));
  EXPECT_TRUE(std::all_of(buffer.begin() + 100, buffer.end(), [](std::uint8_t b) { return b == 0; }));
}

TYPED_TEST(SectorDeviceContract, WriteIsRefusedWhenOpenedForReading) {
  const auto bytes = patterned(8 * 512);
  auto device = this->backend.open(bytes, OpenMode::Read);
  ASSERT_TRUE(device);
  const std::vector<std::uint8_t> data(512, 0x11);
  const TransferResult r = device->write(1, data);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.bytes, 0u);
  EXPECT_NE(r.systemCode, 0);
  // The device is closed before the contents are compared, so a write delayed until the close
  // would be seen too.
  device.reset();
  EXPECT_EQ(this->backend.contents(), bytes);
}

TYPED_TEST(SectorDeviceContract, WriteWhenOpenedReadWriteIsReadBack) {
  const auto bytes = patterned(8 * 512);
  auto device = this->backend.open(bytes, OpenMode::ReadWrite);
  ASSERT_TRUE(device);
  const std::vector<std::uint8_t> data(2 * 512, 0x11);
  // Sectors 6 and 7 are the last two of eight, so the write ends exactly at the disk's end and
  // must still succeed in full.
  const TransferResult w = device->write(6, data);
  EXPECT_TRUE(w.ok);
  EXPECT_EQ(w.bytes, data.size());
  std::vector<std::uint8_t> back(2 * 512);
  EXPECT_TRUE(device->read(6, back).ok);
  EXPECT_EQ(back, data);
  device.reset();
  auto after = this->backend.contents();
  EXPECT_EQ(after.size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 6 * 512, after.begin()));
}

TYPED_TEST(SectorDeviceContract, WritePastTheEndDoesNotGrowTheDisk) {
  const auto bytes = patterned(4 * 512);
  auto device = this->backend.open(bytes, OpenMode::ReadWrite);
  ASSERT_TRUE(device);
  const std::vector<std::uint8_t> data(512, 0x22);
  // LBA 4 is the first sector past a disk of four. An ordinary file would grow by such a write, so
  // the device has to refuse it.
  EXPECT_FALSE(device->write(4, data).ok);
  device.reset();
  EXPECT_EQ(this->backend.contents().size(), bytes.size());
}

// LBAs of 2^32 and above, on a sparse image file of more than 2 TiB.
TEST(ImageFileDevice, LbaAbove2To32OnASparseImage) {
  disk_tests::TempDir dir;
  const std::string path = dir.file("huge.img");
  const std::uint64_t size = (std::uint64_t{1} << 41) + 8 * 512;  // 2 TiB and eight sectors
  int fd = ::open(path.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  // ftruncate sets the size without storing data; some file systems do not allow a file this long,
  // and the test is then skipped, not failed.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    ::close(fd);
    GTEST_SKIP() << "the temporary folder's file system holds no sparse file of 2 TiB";
  }
  ::close(fd);
  const Lba high = (Lba{1} << 32) + 3;  // byte offset 2 TiB + 1536
  {
    // The inner block destroys the writing device before the file is read through a descriptor of
    // its own.
    auto device = openDevicePath(path, OpenMode::ReadWrite);
    ASSERT_TRUE(device.ok());
    EXPECT_EQ(device.value()->sizeBytes(), size);
    std::vector<std::uint8_t> data(512);
    // Byte i holds i + 1 modulo 256, so the sector starts with 1 and its last byte, 512 modulo
    // 256, is 0.
    std::iota(data.begin(), data.end(), std::uint8_t{1});
    const TransferResult w = device.value()->write(high, data);
    ASSERT_TRUE(w.ok);
  }
  // The bytes landed at the 64-bit offset, not at the offset cut to 32 bits.
  fd = ::open(path.c_str(), O_RDONLY);
  std::uint8_t at = 0;
  ASSERT_EQ(::pread(fd, &at, 1, static_cast<off_t>(high * 512)), 1);
  EXPECT_EQ(at, 1);
  std::uint8_t low = 0xEE;
  // Sector 3 is where LBA 2^32 + 3 would land if it were cut to 32 bits; it must still be an
  // unwritten hole that reads as zero.
  ASSERT_EQ(::pread(fd, &low, 1, 3 * 512), 1);
  EXPECT_EQ(low, 0);
  ::close(fd);

  auto device = openDevicePath(path, OpenMode::Read);
  ASSERT_TRUE(device.ok());
  std::vector<std::uint8_t> buffer(2 * 512, 0xEE);
  const TransferResult r = device.value()->read(high, buffer);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.bytes, buffer.size());
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[511], static_cast<std::uint8_t>(512));
  EXPECT_EQ(buffer[512], 0);
  // The last sector of the image, then one past it.
  EXPECT_EQ(device.value()->read(size / 512 - 1, buffer).bytes, 512u);
  // The image ends at LBA 2^32 + 8. The last sector fills half of the two-sector buffer, hence 512
  // bytes; one further on there is nothing left.
  EXPECT_EQ(device.value()->read(size / 512, buffer).bytes, 0u);
  auto media = device.value()->mediaInfo();
  ASSERT_TRUE(media.ok());
  // The division drops a cylinder that is only partly there: 4294967304 sectors / 16065 gives
  // 267349.
  EXPECT_EQ(media->cylinders, size / 512 / 16065);
}

}  // namespace
}  // namespace vartena::disk
