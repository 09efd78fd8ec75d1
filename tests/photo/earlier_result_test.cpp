// The test for an earlier result: serial, size and sector 0 must all match.
#include <gtest/gtest.h>

#include <functional>

#include "disk/disk_catalogue.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "photo/earlier_result.h"
#include "photo/photo_result_file.h"

namespace vartena::photo_test {
namespace {

// Disk 1 of two memory disks, and a result made on it.
class EarlierResult : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes.assign(2048 * 512, 0);
    bytes[510] = 0x55;
    bytes[511] = 0xAA;
    // A second disk of another size, so the lookup has to pick the right one and not simply take
    // the first.
    disks.add(0, std::vector<std::uint8_t>(4096 * 512, 0));
    // The handle is kept because the tests change the disk's bytes through it after the result has
    // been written.
    source = disks.add(1, bytes);
    writeResult(serialOf(1));
  }
  void writeResult(const std::string& serial) {
    photo::PhotoResultHeader h;
    h.disk = 1;
    h.createdText = "2024.01.02  03:04 ";
    h.diskSectors = 2048;
    h.serial = serial;
    // Sector 0 is taken from the fixture's own copy, not from the disk, so changes made through
    // source never reach the result. The path is the same on every call, so a later result takes
    // the place of the earlier one.
    auto w = photo::PhotoResultWriter::create(photo::resultPathIn(dir.path()), h,
                                              disk::ByteSpan(bytes.data(), 512));
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(w->append({100, 10}).ok());
    ASSERT_TRUE(w->finish(1, 10).ok());
  }
  std::string serialOf(disk::DiskNumber n) {
    std::string s = disk::identifyDisk(disks, n).serial;
    // Pads a short serial with blanks and cuts a long one, to the 20 characters the result is
    // given.
    s.resize(20, ' ');
    return s;
  }

  testing::TempDir dir;
  testing::MemoryDiskProvider disks;
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<testing::MemoryDisk> source;
};

TEST_F(EarlierResult, OfferedForTheSameDisk) {
  const auto found = photo::findEarlierResult(dir.path(), disks);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->disk, 1);
  EXPECT_EQ(found->createdText, "2024.01.02  03:04 ");
  EXPECT_EQ(found->countText, "      1 ");
  EXPECT_EQ(found->count, 1u);
}

// The result belongs to its disk only while serial, size and sector 0 all still match.
TEST_F(EarlierResult, NotOfferedWhenTheDiskDiffers) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"sector 0 changed", [this] { source->bytes[0] = 0xEB; }},
      {"the size changed", [this] { source->bytes.resize(source->bytes.size() + 512); }},
      {"another serial", [this] { writeResult("WD-WCC4N1234567     "); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the previous case before a fresh result is written. The lookup must succeed first, so
    // that the failure afterwards can only come from the one change.
    source->bytes = bytes;
    writeResult(serialOf(1));
    ASSERT_TRUE(photo::findEarlierResult(dir.path(), disks).has_value()) << "before the change";
    c.change();
    EXPECT_FALSE(photo::findEarlierResult(dir.path(), disks).has_value());
  }
}

TEST_F(EarlierResult, NotOfferedWithoutAFile) {
  // The disks are unchanged and a valid result exists in the other directory, so only the missing
  // file can make this lookup fail.
  testing::TempDir empty;
  EXPECT_FALSE(photo::findEarlierResult(empty.path(), disks).has_value());
}

}  // namespace
}  // namespace vartena::photo_test
