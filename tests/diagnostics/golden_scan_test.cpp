// Every FAT and boot-sector line type as the scan writes it, byte for byte against hand-written
// lines: a disk of hand-made sectors (no partition table) holding an NTFS, a FAT-32 and a FAT-16
// boot sector, the two FATs of the FAT-32 one, and directory tables of the three kinds with
// entries in use and deleted. In both languages (the deleted mark differs).
#include <gtest/gtest.h>

#include <array>

#include "diagnostics/diagnostic_scan.h"
#include "diagnostics/report_names.h"
#include "disk/le_bytes.h"
#include "disk/partition_scan.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "scan_fixture.h"
#include "texts/cp1251.h"

namespace vartena::diagnostics {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The span points into the disk's own bytes, so writes through it change the image. It stays valid
// while the vector is not resized.
disk::MutableByteSpan sectorOf(Bytes& disk, disk::Lba lba) { return disk::MutableByteSpan(disk).subspan(lba * 512, 512); }

// A FAT date holds the years since 1980 from bit 9, the month from bit 5 and the day below: 43, 2
// and 14 give 0x564E.
constexpr std::uint16_t kDate = ((2023 - 1980) << 9) | (2 << 5) | 14;  // 2023-02-14
// A FAT time holds the hour from bit 11 and the minute from bit 5, so 10:00 is 0x5000 and 10:01 is
// 0x5020.
constexpr std::uint16_t kTen = 10 << 11;                              // 10:00
constexpr std::uint16_t kTenOne = (10 << 11) | (1 << 5);              // 10:01

// Fills one 32-byte slot, index 0 to 15 within a sector. name11 is the 8+3 form, padded with
// spaces and without a dot. Creation gets 10:00 and last write 10:01, so a report that swapped the
// two would differ. The cluster is split, high half at 0x14 and low half at 0x1A.
void entry(disk::MutableByteSpan s, std::size_t index, const char* name11, std::uint8_t attributes,
           std::uint32_t cluster, std::uint32_t size = 0) {
  const std::size_t off = index * 32;
  disk::putBytes(s, off, name11, 11);
  disk::put8(s, off + 0x0B, attributes);
  disk::put16(s, off + 0x0E, kTen);
  disk::put16(s, off + 0x10, kDate);
  disk::put16(s, off + 0x14, static_cast<std::uint16_t>(cluster >> 16));
  disk::put16(s, off + 0x16, kTenOne);
  disk::put16(s, off + 0x18, kDate);
  disk::put16(s, off + 0x1A, static_cast<std::uint16_t>(cluster));
  disk::put32(s, off + 0x1C, size);
}

Bytes handMadeDisk() {
  Bytes d(1400 * 512, 0);
  auto ntfs = sectorOf(d, 100);
  disk::putBytes(ntfs, 3, "NTFS    ", 8);
  disk::put16(ntfs, 0x0B, 512);
  disk::put8(ntfs, 0x0D, 8);
  // The start sector in the boot sector equals the LBA it is placed at, here and in the two FAT
  // ones; the report shows it in a column of its own.
  disk::put32(ntfs, 0x1C, 100);
  disk::put64(ntfs, 0x28, 9999);
  disk::put64(ntfs, 0x30, 4);
  // As a signed byte 0xF6 is -10, which in NTFS means records of 2 to the power 10, or 1024,
  // bytes.
  disk::put8(ntfs, 0x40, 0xF6);
  disk::put16(ntfs, 510, 0xAA55);

  auto fat32 = sectorOf(d, 200);
  disk::put16(fat32, 0x0B, 512);
  disk::put8(fat32, 0x0D, 1);
  disk::put16(fat32, 0x0E, 32);
  disk::put8(fat32, 0x10, 2);
  disk::put32(fat32, 0x1C, 200);
  disk::put32(fat32, 0x20, 5000);
  disk::put32(fat32, 0x24, 630);
  disk::putBytes(fat32, 0x52, "FAT32   ", 8);
  disk::put16(fat32, 510, 0xAA55);
  // The FAT copies follow from the fields above: 200 + 32 reserved sectors gives 232, and 630
  // sectors per FAT puts the second at 862. Changing one of those fields means moving these
  // sectors and the expected lines.
  for (disk::Lba lba : {disk::Lba{232}, disk::Lba{232 + 630}}) {
    auto fat = sectorOf(d, lba);
    disk::put32(fat, 0, 0x0FFFFFF8);
    disk::put32(fat, 4, 0x0FFFFFFF);
    // Entries 2 to 127 fill the rest of the sector, each naming the next cluster, as in one long
    // unbroken chain.
    for (std::size_t i = 2; i < 128; ++i) disk::put32(fat, i * 4, static_cast<std::uint32_t>(i + 1));
  }

  auto fat16 = sectorOf(d, 300);
  disk::put16(fat16, 0x0B, 512);
  disk::put8(fat16, 0x0D, 4);
  disk::put16(fat16, 0x0E, 4);
  disk::put8(fat16, 0x10, 2);
  disk::put16(fat16, 0x11, 512);
  // The sector count fits the 16-bit field, so the 32-bit one at 0x20 stays zero. The FATs of this
  // volume are left blank, and no line is expected for them.
  disk::put16(fat16, 0x13, 4096);
  disk::put16(fat16, 0x16, 16);
  disk::put32(fat16, 0x1C, 300);
  disk::putBytes(fat16, 0x36, "FAT16   ", 8);
  disk::put16(fat16, 510, 0xAA55);

  // A subdirectory of two sectors: ".", "..", a folder, a deleted file; then one more file.
  auto sub = sectorOf(d, 1000);
  // Clusters 5 and 3, the folder's own and its parent's, return in the two columns after the LBA
  // in the DIS line.
  entry(sub, 0, ".          ", 0x10, 5);
  entry(sub, 1, "..         ", 0x10, 3);
  entry(sub, 2, "SUB        ", 0x10, 6);
  // 0xE5 as the first name byte marks a deleted entry, and the report prints it as an underscore.
  // The literal is split because the E of EPORT is a hex digit and would be read as part of the
  // escape.
  entry(sub, 3, "\xE5" "EPORT  TXT", 0x20, 7, 1234);
  entry(sectorOf(d, 1001), 0, "A       TXT", 0x20, 9, 77);
  // A fragment: a directory sector without "." and "..".
  entry(sectorOf(d, 1100), 0, "NOTES   DOC", 0x20, 11, 5000);
  // A folder whose ".." names the root (cluster 0).
  auto child = sectorOf(d, 1200);
  entry(child, 0, ".          ", 0x10, 8);
  entry(child, 1, "..         ", 0x10, 0);
  return d;
}

// Skips the header line and keeps the CRLF on the others, so line endings are compared too. The
// loop counts on CRLF after the last line as well.
std::vector<std::string> maxiLines(const std::string& path) {
  const std::string text = test::readFile(path);
  std::vector<std::string> lines;
  std::size_t pos = text.find("\r\n") + 2;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos) + 2;
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return lines;
}

class GoldenScan : public ::testing::TestWithParam<texts::UiLanguage> {};

TEST_P(GoldenScan, EveryLineTypeByteForByte) {
  const texts::UiLanguage lang = GetParam();
  testing::TempDir dir;
  testing::MemoryDiskProvider provider;
  provider.add(0, handMadeDisk());
  // Neither path exists, so nothing of the running machine comes in through them.
  const disk::PartitionTables tables = disk::discoverPartitions(provider, {"/nonexistent", "/nonexistent"});
  DiagnosticScanParams p;
  // The last LBA is inclusive: 1400 sectors end at 1399. It must follow the size of the hand-made
  // disk.
  p.lastLba = 1399;
  p.folder = dir.path();
  p.searchNtfs = true;
  p.searchFat = true;
  p.language = lang;
  DiagnosticCounters counters;
  ScanProgress progress;
  ASSERT_EQ(runDiagnosticScan(provider, tables, p, counters, progress, test::quickHooks()).status, ScanStatus::Completed);

  // The Cyrillic letter is two bytes in UTF-8 but one in CP1251, so the mark fills one column in
  // both languages.
  const std::string d = lang == texts::UiLanguage::Russian ? texts::utf8ToCp1251("У") : "D";
  const std::string blank = "|                |                |";
  const std::string noPosition = "| 1|  |           |           |    |";
  const std::string times = "|2023.02.14 10:00|2023.02.14 10:01|";
  // Order matters: a folder's own line comes after those of its entries, so the DIS line of LBA
  // 1000 stands behind the file of LBA 1001. The "." and ".." slots get no line of their own. The
  // Russian descriptions are expected in the English run too.
  const std::vector<std::string> expected = {
      "        100|         |         |        100|   |       9999| " + blank + "BMF" + noPosition + "   |" +
          "Boot sector NTFS         \r\n",
      "        200|         |         |        200|   |       5000| " + blank + "F32" + noPosition + "   |" +
          "Boot sector FAT32        \r\n",
      "        232|         |         |           |   |           | " + blank + "FT1" + noPosition + "   |" +
          texts::utf8ToCp1251("Начало первой (нечетной) таблицы FAT") + "\r\n",
      "        300|         |         |        300|   |       4096| " + blank + "F16" + noPosition + "   |" +
          "Boot sector FAT16        \r\n",
      "        862|         |         |           |   |        630| " + blank + "FT2" + noPosition + "   |" +
          texts::utf8ToCp1251("Начало второй (четной)   таблицы FAT") + "\r\n",
      "       1000|         |         |          6|   |           | " + times + "Dir" + noPosition + "   |SUB\r\n",
      "       1000|         |         |          7|   |       1234|" + d + times + "Fil" + noPosition + "TXT|_EPORT.TXT\r\n",
      "       1001|         |         |          9|   |         77| " + times + "Fil" + noPosition + "TXT|A.TXT\r\n",
      "       1000|        5|        3|           |   |          2| " + blank + "DIS" + noPosition + "   |" +
          texts::utf8ToCp1251("Субкаталог        FAT") + "\r\n",
      "       1100|         |         |         11|   |       5000| " + times + "Fil" + noPosition + "DOC|NOTES.DOC\r\n",
      "       1100|        0|        0|           |   |          1| " + blank + "DIF" + noPosition + "   |" +
          texts::utf8ToCp1251("Фрагмент каталога FAT") + "\r\n",
      "       1200|        8|        0|           |   |          1| " + blank + "DIK" + noPosition + "   |" +
          texts::utf8ToCp1251("Корневой каталог  FAT") + "\r\n",
  };
  // Comparing whole vectors also catches a line too many, a missing one or a changed order.
  EXPECT_EQ(maxiLines(dir.file(std::string(kMaxiReportName))), expected);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, GoldenScan, ::testing::Values(texts::UiLanguage::English, texts::UiLanguage::Russian));

}  // namespace
}  // namespace vartena::diagnostics
