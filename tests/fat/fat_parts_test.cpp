// The pieces under the FAT-32 walk: short-name forms, the long-name checksum, the sector counter
// and loading the table in transfers of 128 sectors.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "fat_builder.h"
#include "fixtures/faulty_disk.h"
#include "fat/fat_directory.h"
#include "fat/fat_entry_name.h"
#include "fat/fat_table.h"
#include "texts/cp1251.h"

namespace vartena::testing {
namespace {

struct ShortNameCase {
  const char* field;  // 11 bytes
  std::uint8_t caseFlags;  // byte 12
  const char* shown;  // UTF-8, as mdir and the systems show it
};

TEST(FatShortName, FormsOfTheShortName) {
  const ShortNameCase cases[] = {
      {"README  TXT", 0x00, "README.TXT"},
      {"DATA       ", 0x00, "DATA"},  // no padding in the name
      {"A       B  ", 0x00, "A.B"},
      {"NOEXT      ", 0x00, "NOEXT"},
      {"EIGHTCHRTXT", 0x00, "EIGHTCHR.TXT"},
      {"README  TXT", 0x08, "readme.TXT"},
      {"README  TXT", 0x10, "README.txt"},
      {"README  TXT", 0x18, "readme.txt"},
      {"\x8F\x80\x8F\x8A\x80   \x92\x95\x92", 0x00, "ПАПКА.ТХТ"},  // code page 866
      {"\x8F\x80\x8F\x8A\x80   \x92\x95\x92", 0x18, "папка.тхт"},
      {"\xF0\x8B\x8A\x80       ", 0x08, "ёлка"},
      {"\x05" "ABC    TXT", 0x00, "хABC.TXT"},  // 0x05 stands for 0xE5 (х in code page 866)
      {"\xE5" "EADME  TXT", 0x00, "_EADME.TXT"},  // deleted: the first character is gone
      {"A\x01" "B     TXT", 0x00, "A_B.TXT"},
      {"           ", 0x00, "_"},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 32> entry{};
    std::memcpy(entry.data(), c.field, 11);
    entry[12] = c.caseFlags;
    fat::EntryName name;
    name.set(std::nullopt, entry);
    EXPECT_EQ(name.utf8(), c.shown) << c.field;
    EXPECT_EQ(name.local(), texts::utf8ToCp1251(c.shown)) << c.field;
  }
}

TEST(FatShortName, ChecksumMatchesAnIndependentOne) {
  for (const char* name : {"README  TXT", "LONGFI~1BIN", "A          ", "\xFF\x01\x80zzzzzzzz"}) {
    EXPECT_EQ(fat::shortNameChecksum(disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(name), 11)),
              referenceChecksum(name))
        << name;
  }
}

// The name of the entry that starts cluster 2 of a builder's volume, after damage.
struct LongNameCase {
  const char* what;
  void (*write)(FatBuilder&);
  const char* shown;  // UTF-8
};

void markDeleted(FatBuilder& b, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i <= to; ++i) b.entry(2, i)[0] = 0xE5;
}

class FatLongNames : public ::testing::TestWithParam<LongNameCase> {};

TEST_P(FatLongNames, NameOfTheEntry) {
  FatBuilder b;
  GetParam().write(b);
  const auto cluster = std::span<const std::uint8_t>(b.bytes()).subspan(b.clusterLba(2) * 512, 512);
  fat::EntryName name;
  ASSERT_TRUE(fat::nameOfEntryAt(cluster, 0, name)) << GetParam().what;
  EXPECT_EQ(name.utf8(), GetParam().shown) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FatLongNames,
    ::testing::Values(
        LongNameCase{"a live long name",
                     [](FatBuilder& b) { b.namedEntry(2, 0, u"Long file name.txt", "LONGFI~1TXT", 0x20, 9, 1); },
                     "Long file name.txt"},
        LongNameCase{"a checksum that does not match",
                     [](FatBuilder& b) { b.namedEntry(2, 0, u"Long file name.txt", "LONGFI~1TXT", 0x20, 9, 1, true); },
                     "LONGFI~1.TXT"},
        LongNameCase{"a first character NUL: an empty name",
                     [](FatBuilder& b) {
                       b.namedEntry(2, 0, u"x", "X       TXT", 0x20, 9, 1);
                       disk::put16(b.entry(2, 0), 1, 0x0000);
                     },
                     "_"},
        LongNameCase{"a first character 0xFFFF",
                     [](FatBuilder& b) {
                       b.namedEntry(2, 0, u"x", "X       TXT", 0x20, 9, 1);
                       disk::put16(b.entry(2, 0), 1, 0xFFFF);
                     },
                     "_"},
        LongNameCase{"ordinals out of order",
                     [](FatBuilder& b) {
                       b.namedEntry(2, 0, u"Twenty-six characters.txt", "TWENTY~1TXT", 0x20, 9, 1);
                       b.entry(2, 1)[0] = 0x02;
                     },
                     "TWENTY~1.TXT"},
        LongNameCase{"a deleted long name",
                     [](FatBuilder& b) {
                       b.namedEntry(2, 0, u"Отчёт за первый квартал.doc", "OTCHYO~1DOC", 0x20, 9, 1);
                       markDeleted(b, 0, 3);
                     },
                     "Отчёт за первый квартал.doc"},
        LongNameCase{"deleted slots whose extension is not the short entry's",
                     [](FatBuilder& b) {
                       b.namedEntry(2, 0, u"report.txt", "REPORT  DOC", 0x20, 9, 1);
                       markDeleted(b, 0, 1);
                     },
                     "_EPORT.DOC"},
        LongNameCase{"live slots before a deleted short entry",
                     [](FatBuilder& b) {
                       b.namedEntry(2, 0, u"report.doc", "REPORT  DOC", 0x20, 9, 1);
                       markDeleted(b, 1, 1);
                     },
                     "_EPORT.DOC"},
        LongNameCase{"deleted slots before a live short entry",
                     [](FatBuilder& b) {
                       b.namedEntry(2, 0, u"report.doc", "REPORT  DOC", 0x20, 9, 1);
                       markDeleted(b, 0, 0);
                     },
                     "REPORT.DOC"}));

// Entries of a name of twenty slots, the most a run holds ("a" x 13 in the last, "b" x 13 in the
// others), optionally with one more slot of ordinal 0 before the short entry.
std::vector<std::uint8_t> twentySlotName(bool extraSlot) {
  const char* name11 = "LONGNA~1TXT";
  const std::uint8_t checksum = fat::shortNameChecksum(disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(name11), 11));
  std::vector<std::uint8_t> bytes;
  const auto slot = [&](std::uint8_t first, char16_t unit) {
    std::array<std::uint8_t, 32> e{};
    e[0] = first;
    e[11] = fat::kLongNameAttribute;
    e[13] = checksum;
    for (const std::size_t at : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30}) disk::put16(e, at, unit);
    bytes.insert(bytes.end(), e.begin(), e.end());
  };
  slot(0x40 | 20, u'a');
  for (std::uint8_t ordinal = 19; ordinal >= 1; --ordinal) slot(ordinal, u'b');
  if (extraSlot) slot(0x80, u'c');  // ordinal 0, not the last: no slot of a name carries it
  std::array<std::uint8_t, 32> shortEntry{};
  std::memcpy(shortEntry.data(), name11, 11);
  shortEntry[11] = 0x20;
  bytes.insert(bytes.end(), shortEntry.begin(), shortEntry.end());
  return bytes;
}

TEST(FatLongNameRun, EndsAtTwentySlots) {
  fat::EntryName name;
  ASSERT_TRUE(fat::nameOfEntryAt(twentySlotName(false), 0, name));
  EXPECT_EQ(name.utf8(), std::string(19 * 13, 'b') + std::string(13, 'a'));
  // A slot past ordinal 1 breaks the run (it was once stored past the run's room of 20 slots).
  ASSERT_TRUE(fat::nameOfEntryAt(twentySlotName(true), 0, name));
  EXPECT_EQ(name.utf8(), "LONGNA~1.TXT");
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

TEST(FatTableLoad, ReadsInTransfersOf128SectorsAndTakesABadSectorFromTheCopy) {
  FatBuilder b(40000);  // a FAT of 313 sectors
  ASSERT_EQ(b.params().sectorsPerFat, 313u);
  const fat::Fat32Layout layout = layoutOf(b, 313);
  b.setFat(5, 77);
  b.setFat(300 * 128 + 3, 9);  // an entry of the sector that will fail
  b.mirrorFat();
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
  {
    // The failing transfer is read again sector by sector; its one bad sector comes from the copy.
    const int before = disks.plan().reads;
    auto fat = fat::FatTable::load(*device.value(), layout);
    ASSERT_TRUE(fat.ok());
    EXPECT_EQ(disks.plan().reads - before, 3 + 57 + 1);
    EXPECT_EQ(fat->entry(300 * 128 + 3), 9u);
    EXPECT_EQ(fat->entry(5), 77u);
  }
  disks.plan().unreadable.insert(32 + 313 + 300);
  auto failed = fat::FatTable::load(*device.value(), layout);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "the file allocation table cannot be read at LBA 332, nor its copy at LBA 645");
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
