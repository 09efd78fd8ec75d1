// The pieces under the FAT-32 walk: short-name forms, the long-name checksum, the sector counter
// and loading the table in transfers of 128 sectors.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "fat_builder.h"
#include "fixtures/faulty_disk.h"
#include "fat/fat_directory.h"
#include "fat/fat_table.h"

namespace vartena::testing {
namespace {

struct ShortNameCase {
  const char* field;  // 11 bytes
  const char* shown;
};

TEST(FatShortName, FormsOfTheShortName) {
  const ShortNameCase cases[] = {
      {"README  TXT", "README.TXT"},
      {"DATA       ", "DATA    "},    // folder without extension: a space, then three spaces
      {"A       B  ", "A.B  "},
      {"NOEXT     X", "NOEXT   X"},   // bytes 8-9 both spaces: no dot
      {"EIGHTCHRTXT", "EIGHTCHR.TXT"},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 32> entry{};
    std::memcpy(entry.data(), c.field, 11);
    std::array<char, 13> out{};
    const std::size_t n = fat::formatShortName(entry, out);
    EXPECT_EQ(std::string(out.data(), n), c.shown) << c.field;
  }
}

TEST(FatShortName, ChecksumMatchesAnIndependentOne) {
  for (const char* name : {"README  TXT", "LONGFI~1BIN", "A          ", "\xFF\x01\x80zzzzzzzz"}) {
    EXPECT_EQ(fat::shortNameChecksum(disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(name), 11)),
              referenceChecksum(name))
        << name;
  }
}

TEST(FatSectorCounter, WrapsFrom100000BackTo1) {
  std::atomic<std::uint32_t> counter{99999};
  fat::countSectorRead(counter);
  EXPECT_EQ(counter.load(), 100000u);
  fat::countSectorRead(counter);
  EXPECT_EQ(counter.load(), 1u);
}

// The layout of a builder's volume with the FAT size its boot sector claims.
fat::Fat32Layout layoutOf(FatBuilder& b, std::uint32_t sectorsPerFat) {
  fat::Fat32Layout layout;
  layout.sectorsPerCluster = 1;
  layout.reservedSectors = 32;
  layout.sectorsPerFat = sectorsPerFat;
  layout.volumeSectors = b.params().volumeSectors;
  return layout;
}

TEST(FatTableLoad, ReadsInTransfersOf128SectorsAndRefusesAFailedOne) {
  FatBuilder b(40000);  // a FAT of 313 sectors
  ASSERT_EQ(b.params().sectorsPerFat, 313u);
  const fat::Fat32Layout layout = layoutOf(b, 313);
  b.setFat(5, 77);
  FaultyDiskProvider disks(0, b.bytes());
  {
    auto device = disks.open(0, disk::OpenMode::Read);
    ASSERT_TRUE(device.ok());
    const int before = disks.plan().reads;
    auto fat = fat::FatTable::load(*device.value(), layout);
    ASSERT_TRUE(fat.ok());
    EXPECT_EQ(disks.plan().reads - before, 3);  // 128 + 128 + 57
    EXPECT_EQ(fat->entry(5), 77u);
    EXPECT_EQ(fat->highestCluster(), 40001u);
    std::uint32_t next = 0;
    EXPECT_EQ(fat->step(5, next), fat::ChainStep::Next);
    EXPECT_EQ(next, 77u);
    EXPECT_EQ(fat->step(100, next), fat::ChainStep::Free);
  }
  disks.plan().unreadable.insert(32 + 300);
  auto device = disks.open(0, disk::OpenMode::Read);
  ASSERT_TRUE(device.ok());
  EXPECT_FALSE(fat::FatTable::load(*device.value(), layout).ok());
}

TEST(FatTableLoad, AClaimedFatOfTerabytesReadsOnlyTheEntriesOfTheVolume) {
  FatBuilder b(40000);
  const fat::Fat32Layout layout = layoutOf(b, 0xFFFFFFF0u);  // a damaged boot sector: 2 TiB of FAT
  FaultyDiskProvider disks(0, b.bytes());
  auto device = disks.open(0, disk::OpenMode::Read);
  ASSERT_TRUE(device.ok());
  const int before = disks.plan().reads;
  auto fat = fat::FatTable::load(*device.value(), layout);
  ASSERT_TRUE(fat.ok());
  EXPECT_EQ(disks.plan().reads - before, 1);  // no data area fits: one sector of entries
  EXPECT_EQ(fat->highestCluster(), 1u);
}

TEST(FatTableSteps, DamagedValuesEndTheChain) {
  FatBuilder b;
  b.setFat(3, 1);
  b.setFat(4, 0x0FFFFFF7);  // bad-cluster mark
  b.setFat(5, 500);         // beyond the volume
  b.setFat(6, 0xF0000007);  // the top four bits are not part of the number
  const fat::FatTable fat(std::vector<std::uint8_t>(b.bytes().begin() + 32 * 512, b.bytes().begin() + 33 * 512), 121);
  std::uint32_t next = 0;
  EXPECT_EQ(fat.step(3, next), fat::ChainStep::Invalid);
  EXPECT_EQ(fat.step(4, next), fat::ChainStep::Invalid);
  EXPECT_EQ(fat.step(5, next), fat::ChainStep::Invalid);
  EXPECT_EQ(fat.step(6, next), fat::ChainStep::Next);
  EXPECT_EQ(next, 7u);
  EXPECT_EQ(fat.step(2, next), fat::ChainStep::End);
  EXPECT_FALSE(fat.isCluster(1));
  EXPECT_FALSE(fat.isCluster(122));
}

}  // namespace
}  // namespace vartena::testing
