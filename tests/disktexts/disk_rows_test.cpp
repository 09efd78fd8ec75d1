/*
 * Pins the fixed-width text of the disk list: the kind and write cells, the full and short rows
 * built from a disk record, and the headers. Expected strings are compared byte for byte in
 * English and Russian, so a shift of one column fails. Russian text is expected in cp1251, where
 * one letter is one byte and widths can be counted in bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "disk/disk_catalogue.h"
#include "disktexts/disk_rows.h"
#include "texts/cp1251.h"

namespace vartena::disktexts {
namespace {

using texts::UiLanguage;

// The serial has 20 characters and the capacity 8, so both fill their columns and the rows show
// exact positions.
disk::DiskRecord hardDisk(bool writeAllowed) {
  disk::DiskRecord r;
  r.present = true;
  r.mediaKind = disk::MediaKind::Hard;
  r.serial = "SERIAL-0123456789ABC";
  r.capacityText = "   0,024";
  r.writeAllowed = writeAllowed;
  return r;
}

TEST(DiskRows, KindAndWriteTextsInBothLanguages) {
  EXPECT_EQ(kindText(disk::MediaKind::Hard, UiLanguage::English), "Hard     ");
  EXPECT_EQ(kindText(disk::MediaKind::Flash, UiLanguage::English), "Flash    ");
  // Padding is counted after conversion: 7 letters plus 2 spaces make the 9-byte cell.
  EXPECT_EQ(kindText(disk::MediaKind::Hard, UiLanguage::Russian), texts::utf8ToCp1251("Жесткий") + "  ");
  EXPECT_EQ(kindText(disk::MediaKind::Flash, UiLanguage::Russian), texts::utf8ToCp1251("Флэш") + "     ");
  EXPECT_EQ(writeText(true, UiLanguage::English), "allowed  ");
  EXPECT_EQ(writeText(true, UiLanguage::Russian), texts::utf8ToCp1251("разрешена"));
  EXPECT_EQ(writeText(false, UiLanguage::English), std::string(9, ' '));
  EXPECT_EQ(writeText(false, UiLanguage::Russian), std::string(9, ' '));
}

TEST(DiskRows, RowsAreExactToTheColumn) {
  const disk::DiskRecord r = hardDisk(true);
  // The columns add up to 50: kind 9, serial 20, a space, capacity 8, three spaces, write text 9.
  EXPECT_EQ(diskRow(r, UiLanguage::English), "Hard     SERIAL-0123456789ABC    0,024   allowed  ");
  EXPECT_EQ(diskRow(r, UiLanguage::Russian), texts::utf8ToCp1251("Жесткий  SERIAL-0123456789ABC    0,024   разрешена"));
  EXPECT_EQ(diskRow(hardDisk(false), UiLanguage::English), "Hard     SERIAL-0123456789ABC    0,024            ");
  // The short row has no serial or write text: kind takes columns 2 to 10, capacity 17 to 24, and
  // the rest stays blank.
  std::string expectedShort(45, ' ');
  expectedShort.replace(2, 9, "Hard     ");
  expectedShort.replace(17, 8, "   0,024");
  EXPECT_EQ(shortRow(r, UiLanguage::English), expectedShort);
}

TEST(DiskRows, AbsentDiskHasBlankRows) {
  // The other fields stay filled, so present alone must blank the row.
  disk::DiskRecord absent = hardDisk(true);
  absent.present = false;
  for (UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
    EXPECT_EQ(diskRow(absent, lang), std::string(50, ' '));
    EXPECT_EQ(shortRow(absent, lang), std::string(45, ' '));
  }
}

TEST(DiskRows, ListHeaders) {
  EXPECT_EQ(diskListHeader(UiLanguage::English, true), "  TYPE         SERIAL NUMBER   CAPACITY  RECORDING ");
  EXPECT_EQ(diskListHeader(UiLanguage::English, false), "TYPE        SERIAL NUMBER     CAPACITY");
  EXPECT_EQ(diskListHeader(UiLanguage::Russian, true),
            texts::utf8ToCp1251("  ТИП          СЕРИЙНЫЙ НОМЕР  ЕМКОСТЬ   ЗАПИСЬ "));
  EXPECT_EQ(diskListHeader(UiLanguage::Russian, false), texts::utf8ToCp1251("ТИП        СКРИЫЙНЫЙ НОМЕР     ЕМКОСТЬ"));
}

}  // namespace
}  // namespace vartena::disktexts
