/*
 * Pins the texts of the partition table: capacity and start cells, the three-part heading, and the
 * connection text both alone and inside a table line. The numeric cases sit on the edges where
 * rounding, digit grouping or overflow would change the result. Widths matter throughout, because
 * the cells are placed by column.
 */
#include <gtest/gtest.h>

#include <string>

#include "disktexts/disk_table.h"

namespace vartena::disktexts {
namespace {

using texts::UiLanguage;

TEST(TableText, CapacityAndStartTexts) {
  struct Capacity {
    std::uint64_t sectors;
    bool fat16;
    const char* text;
  };
  // Capacity is sectors times 512 in units of 10^9 bytes, cut and not rounded: 19,531 sectors are
  // 9,999,872 bytes and give 0,00, while 19,532 give 0,01. The fat16 form has three decimals and
  // so one digit less before the comma. Values too large for the 8 characters become question
  // marks, even where the byte count would not fit in 64 bits.
  const Capacity capacities[] = {
      {976757813, false, "  500,10"}, {0, false, "    0,00"},     {19531, false, "    0,00"},
      {19532, false, "    0,01"},     {1953125, true, "   1,000"},  {1953125000000ull, false, "?????,??"},
      {195312499999ull, false, "99999,99"}, {19531250000ull, true, "????,???"},
      {~0ull, false, "?????,??"},
  };
  for (const Capacity& c : capacities) {
    EXPECT_EQ(formatPartitionCapacity(c.sectors, c.fat16), c.text) << c.sectors;
  }
  struct Start {
    disk::Lba lba;
    const char* text;
  };
  // The cell holds 13 characters. Ten digits still fit with spaces; eleven would need 14, so they
  // go ungrouped up to 13 digits, and longer numbers become question marks.
  const Start starts[] = {
      {0, "0"},
      {63, "63"},
      {2048, "2 048"},
      {999999999, "999 999 999"},
      {1234567890, "1 234 567 890"},
      {12345678901ull, "12345678901"},
      {123456789012ull, "123456789012"},
      {9999999999999ull, "9999999999999"},
      {10000000000000ull, "? ??? ??? ???"},
  };
  for (const Start& s : starts) EXPECT_EQ(formatStartLba(s.lba), s.text) << s.lba;
}

TEST(TableText, HeadingInBothLanguages) {
  const auto en = diskTableHeading(UiLanguage::English);
  // rfind with position 0 tests only the start of the line.
  EXPECT_EQ(en[0].rfind("THE TYPE OF CHANNEL AND DISK PARTITIONING METHOD                 FILE SYSTEM", 0), 0u);
  EXPECT_EQ(en[1].substr(0, 45), "  Number - Capacity - Serial numer (Flash ID)");
  EXPECT_EQ(en[2].substr(50, 30), "LBA of the beginning of a logi");
  const auto ru = diskTableHeading(UiLanguage::Russian);
  for (const auto* h : {&en, &ru}) {
    for (const std::string& line : *h) EXPECT_EQ(line.size(), 124u);
  }
  EXPECT_NE(ru[0], en[0]);
  EXPECT_EQ(static_cast<unsigned char>(ru[0][0]), 0xD2u);  // cp1251 'Т'
}

// A disk image's connection text follows the language; the names of real connections stay as the
// system gives them.
TEST(TableText, DiskImageConnectionInBothLanguages) {
  struct Case {
    int index;
    UiLanguage lang;
    std::string text;  // cp1251, 44 characters
  };
  // Written as raw bytes so that the expected text does not depend on the converter.
  const std::string image = "    \xD4\xE0\xE9\xEB \xEE\xE1\xF0\xE0\xE7\xE0 \xE4\xE8\xF1\xEA\xE0";  // Файл образа диска
  const Case cases[] = {
      {disk::kConnectionDiskImage, UiLanguage::Russian, image + std::string(44 - image.size(), ' ')},
      {disk::kConnectionDiskImage, UiLanguage::English, "    Disk image file" + std::string(25, ' ')},
      {disk::kConnectionDirect, UiLanguage::Russian, "    Internal channel SATA/PATA" + std::string(14, ' ')},
  };
  for (const Case& c : cases) {
    disk::DiskRecord record;
    record.present = true;
    record.connectionIndex = c.index;
    record.connectionText = disk::connectionText(c.index);
    EXPECT_EQ(connectionText(record, c.lang), c.text) << c.index;
    disk::DiskPartitions partitions;
    partitions.record = record;
    // The table line carries the text from column 1, and only its first 36 of 44 characters are
    // compared.
    EXPECT_EQ(diskTableLines(partitions, 0, c.lang)[0].substr(1, 36), c.text.substr(0, 36)) << c.index;
  }
}

}  // namespace
}  // namespace vartena::disktexts
