// The report lines, headers and titles byte for byte against hand-written lines.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/def_report.h"
#include "diagnostics/report_line.h"
#include "diagnostics/scan_titles.h"
#include "diagnostics/string_report.h"
#include "texts/cp1251.h"

namespace vartena::diagnostics {
namespace {

using texts::UiLanguage;

// The expected text is typed as UTF-8 but the reports are in CP1251, where a Cyrillic letter takes
// one byte. Columns are counted in bytes, so unconverted text would be too long.
std::string cp(const std::string& utf8) { return texts::utf8ToCp1251(utf8); }

// inDataArea is left at its default, and with it the lines below show the cluster and the sector
// in it.
disk::LogicalPosition ntfsPosition(char letter, std::uint64_t sector, std::uint64_t cluster, std::uint32_t inCluster) {
  disk::LogicalPosition p;
  p.driveLetter = letter;
  p.fsKind = disk::FsKind::Ntfs;
  p.logicalSector = sector;
  p.cluster = cluster;
  p.sectorInCluster = inCluster;
  return p;
}

// Fields that aren't set print as blanks of the column's width, while a zero that is set prints as
// 0: own is 0 in mft and blank in boot.
TEST(ReportLine, EveryLineTypeInItsColumns) {
  struct Case {
    const char* what;
    ReportLine line;
    UiLanguage lang;
    std::string expected;
  };
  // The numbers of the NTFS lines agree with each other for a volume starting at LBA 2048 with 8
  // sectors per cluster. LBA 2080 is logical sector 32, which is cluster 4, sector 0. Record 66
  // lies two sectors per record further on, at 2080 + 132 = 2212, which is sector 164, or cluster
  // 20, sector 4.
  ReportLine mft;
  mft.lba = 2080;
  mft.own = 0;
  mft.parent = 5;
  mft.firstCluster = 4;
  mft.runs = 1;
  mft.size = 68608;
  mft.created = "2023.02.14 00:00";
  mft.modified = "2023.02.14 10:00";
  mft.type = "FRF";
  // Disks are numbered from 0 in the code and from 1 in the report, so 0 prints as 1 and 7 as 8.
  mft.diskNumber = 0;
  mft.position = ntfsPosition('C', 32, 4, 0);
  mft.extension = "   ";
  // The padding inside the name belongs to the name; the formatter prints it as it is.
  mft.name = "$MFT-          4:     19";

  // Starts as a copy, so the parent, run count, dates, type and disk number expected below are
  // those of mft.
  ReportLine deletedDoc = mft;
  deletedDoc.lba = 2212;
  deletedDoc.own = 66;
  deletedDoc.firstCluster = 12800;
  deletedDoc.size = 7000;
  deletedDoc.deleted = true;
  deletedDoc.extension = "DOC";
  deletedDoc.name = "b.doc";
  deletedDoc.position = ntfsPosition('C', 164, 20, 4);

  // No position is set, so the drive, logical sector, cluster and sector-in-cluster columns stay
  // blank; the disk number is still printed.
  ReportLine folder;
  folder.lba = 2208;
  folder.own = 64;
  folder.parent = 5;
  folder.created = "2023.02.14 00:00";
  folder.modified = "2023.02.14 00:00";
  folder.type = "FRD";
  folder.diskNumber = 1;
  folder.name = "Docs";

  ReportLine boot;
  boot.lba = 133119;
  // In this line the field equals lba minus logicalSector, 133119 - 131071 = 2048, the sector
  // where the volume starts.
  boot.firstCluster = 2048;
  boot.size = 131071;
  boot.type = "BMF";
  boot.diskNumber = 0;
  boot.position = ntfsPosition('C', 131071, 16383, 7);
  boot.name = "Boot sector NTFS         ";

  disk::LogicalPosition fatArea;
  fatArea.driveLetter = 'D';
  fatArea.fsKind = disk::FsKind::Fat32;
  fatArea.logicalSector = 662;
  // Outside the data area there are no clusters, so those two columns are blank while logical
  // sector 662 is still printed.
  fatArea.inDataArea = false;
  const std::string secondFat = cp("Начало второй (четной)   таблицы FAT");
  ReportLine fat2;
  fat2.lba = 133782;
  fat2.size = 630;
  fat2.type = "FT2";
  fat2.diskNumber = 7;
  fat2.position = fatArea;
  fat2.name = secondFat;

  // The second FAT starts at sector 662 and is 630 long, so the data area begins at 662 + 630 =
  // 1292. That is cluster 2, the first one a FAT volume numbers.
  disk::LogicalPosition fatData = fatArea;
  fatData.logicalSector = 1292;
  fatData.cluster = 2;
  fatData.inDataArea = true;
  const std::string subdirectory = cp("Субкаталог        FAT");
  ReportLine table;
  table.lba = 134412;
  table.own = 3;
  table.parent = 2;
  table.size = 1;
  table.type = "DIS";
  table.diskNumber = 0;
  table.position = fatData;
  table.name = subdirectory;

  ReportLine entry;
  // The same LBA as the subdirectory table above: a file's entry is listed under the sector of the
  // directory that holds it, and its own place is given by firstCluster.
  entry.lba = 134412;
  entry.firstCluster = 5;
  entry.size = 1234;
  entry.deleted = true;
  entry.created = "2023.02.14 10:00";
  entry.modified = "2023.02.14 10:01";
  entry.type = "Fil";
  entry.diskNumber = 0;
  entry.position = fatData;
  entry.extension = "TXT";
  entry.name = "_EPORT.TXT";

  // deletedDoc appears twice because the language changes only the one-byte deleted mark; the rest
  // of the line is identical.
  const Case cases[] = {
      {"$MFT record with its runs", mft, UiLanguage::English,
       "       2080|        0|        5|          4|  1|      68608| |2023.02.14 00:00|2023.02.14 10:00|FRF| 1|C:|"
       "         32|          4|   0|   |$MFT-          4:     19\r\n"},
      {"deleted file, English mark", deletedDoc, UiLanguage::English,
       "       2212|       66|        5|      12800|  1|       7000|D|2023.02.14 00:00|2023.02.14 10:00|FRF| 1|C:|"
       "        164|         20|   4|DOC|b.doc\r\n"},
      {"deleted file, Russian mark", deletedDoc, UiLanguage::Russian,
       "       2212|       66|        5|      12800|  1|       7000|" + cp("У") +
           "|2023.02.14 00:00|2023.02.14 10:00|FRF| 1|C:|        164|         20|   4|DOC|b.doc\r\n"},
      {"folder outside every logical disk", folder, UiLanguage::English,
       "       2208|       64|        5|           |   |           | |2023.02.14 00:00|2023.02.14 00:00|FRD| 2|  |"
       "           |           |    |   |Docs\r\n"},
      {"NTFS backup boot sector", boot, UiLanguage::English,
       "     133119|         |         |       2048|   |     131071| |                |                |BMF| 1|C:|"
       "     131071|      16383|   7|   |Boot sector NTFS         \r\n"},
      {"second FAT before the data area", fat2, UiLanguage::Russian,
       "     133782|         |         |           |   |        630| |                |                |FT2| 8|D:|"
       "        662|           |    |   |" + secondFat + "\r\n"},
      {"subdirectory table", table, UiLanguage::English,
       "     134412|        3|        2|           |   |          1| |                |                |DIS| 1|D:|"
       "       1292|          2|   0|   |" + subdirectory + "\r\n"},
      {"deleted FAT entry", entry, UiLanguage::English,
       "     134412|         |         |          5|   |       1234|D|2023.02.14 10:00|2023.02.14 10:01|Fil| 1|D:|"
       "       1292|          2|   0|TXT|_EPORT.TXT\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatReportLine(c.line, c.lang), c.expected) << c.what;
}

// A number too wide is replaced as a whole by question marks filling its column. Cutting digits
// off would leave a different number that looks valid, and printing them all would shift every
// column after it.
TEST(ReportLine, NumbersTooWideShowQuestionMarksAndNothingShifts) {
  ReportLine line;
  line.lba = 123456789012ull;          // 12 digits in 11 columns
  line.own = 4294967295u;              // 10 digits in 9
  line.parent = 999999999;             // fits exactly
  line.firstCluster = 99999999999ull;  // fits exactly
  line.runs = 1000;
  // 2^40 is 1099511627776, 13 digits for 11 columns.
  line.size = 1ull << 40;
  line.type = "FRF";
  line.name = "x";
  const std::string text = formatReportLine(line, UiLanguage::English);
  EXPECT_EQ(text,
            "???????????|?????????|999999999|99999999999|???|???????????| |                |                |FRF|"
            "  |  |           |           |    |   |x\r\n");
}

TEST(ReportLine, LongAndHostileNames) {
  ReportLine line;
  line.type = "FRF";
  const std::string name(255, 'n');
  line.name = name;
  // The columns before the name take 139 bytes and the line end 2, which makes 141. The name is
  // last and is neither cut nor padded.
  EXPECT_EQ(formatReportLine(line, UiLanguage::English).size(), 141u + 255u);
  // A name read from a disk cannot break the report into extra lines.
  const std::string hostile = "a\r\nb|c\x01";
  line.name = hostile;
  const std::string text = formatReportLine(line, UiLanguage::English);
  // Each control character becomes one question mark, so the length is kept. The bar may stay
  // because no column follows the name.
  EXPECT_EQ(text.substr(kNameColumn), "a??b|c?\r\n");
}

TEST(ReportHeader, PlaceholdersFilledForEveryScan) {
  // The values are the disk counted from 0, the first and last LBA, and the drive letter, where 0
  // means a physical disk.
  const std::string en = structureReportHeader(UiLanguage::English, {2, 0, 401624, 0});
  ASSERT_EQ(en.size(), 220u);
  // Byte 138 is the bar in front of the name column. From there on the header carries the title,
  // padded so that the whole header is 220 bytes in both languages.
  EXPECT_EQ(en.substr(138),
            "|Analysis of the physical disk area 3           0 -      401624                 \r\n");
  // The letter is given in lower case and shown as a capital.
  const std::string enLogical = structureReportHeader(UiLanguage::English, {0, 2048, 133119, 'c'});
  EXPECT_EQ(enLogical.substr(138),
            "|Analysis of the physical disk area 1        2048 -      133119   logical C:    \r\n");
  // The first LBA has 11 digits and just fits; the last has 12 and turns into question marks, as
  // in the report lines.
  const std::string ru = structureReportHeader(UiLanguage::Russian, {7, 12345678901ull, 123456789012ull, 'Z'});
  ASSERT_EQ(ru.size(), 220u);
  EXPECT_EQ(ru.substr(0, 12), cp("N физ.сект.|"));
  EXPECT_EQ(ru.substr(138), cp("|Анализ участка  физического  диска 8 12345678901 - ???????????   логический Z: \r\n"));
  const std::string ruPhysical = structureReportHeader(UiLanguage::Russian, {0, 0, 99, 0});
  EXPECT_EQ(ruPhysical.substr(138), cp("|Анализ участка  физического  диска 1           0 -          99                 \r\n"));
}

TEST(ChainAndDefReports, LinesAndHeaders) {
  EXPECT_EQ(defReportHeader(), cp(" № |LBA $AttrDef\r\n"));
  EXPECT_EQ(defReportLine(1, 2088), "  1|        2088\r\n");
  // The running number has three columns, so from 1000 on it shows as question marks and the LBA
  // keeps its place.
  EXPECT_EQ(defReportLine(1000, 2088), "???|        2088\r\n");
  EXPECT_EQ(stringReportHeader(UiLanguage::English), cp(" № | LBA start |  LBA end  | № FR start| № FR end  | Chain size\r\n"));
  EXPECT_EQ(stringReportHeader(UiLanguage::Russian), cp(" № |LBA начала | LBA конца |№ FR начала|№ FR конца | Длина цеп.\r\n"));
  // The chain's size is counted from its record numbers with both ends included: 66 - 0 + 1 = 67.
  // The LBAs agree: (2212 - 2080) / 2 + 1 = 67, the end being the first sector of the last record.
  const MftChain chain{2080, 2212, 0, 66};
  EXPECT_EQ(stringReportLine(1, chain), "  1|       2080|       2212|          0|         66|         67\r\n");
  // These LBAs need more than 32 bits, and the record numbers are too large for a signed 32-bit
  // integer, so a narrower type on the way would spoil the line.
  const MftChain high{5000000000ull, 5000000200ull, 4000000000u, 4000000100u};
  EXPECT_EQ(stringReportLine(12, high), " 12| 5000000000| 5000000200| 4000000000| 4000000100|        101\r\n");
}

// Titles are compared without cp(), since they are UTF-8 and not CP1251 like the reports. The
// letter decides the form: when it is 0 the scan is of a physical disk. The window title then
// names no disk number, whereas the completion title does, counted from 1.
TEST(ScanTitles, LogicalAndPhysicalInBothLanguages) {
  EXPECT_EQ(scanWindowTitle(UiLanguage::English, {'D', 0}), "Vartena Data Recovery analysis logical drive     D:  ");
  EXPECT_EQ(scanWindowTitle(UiLanguage::English, {0, 2}), "Vartena Data Recovery analysis  physical disk" + std::string(10, ' '));
  EXPECT_EQ(scanWindowTitle(UiLanguage::Russian, {'D', 0}), "Vartena Data Recovery анализ логического диска   D:  ");
  EXPECT_EQ(scanWindowTitle(UiLanguage::Russian, {0, 2}), "Vartena Data Recovery анализ физического диска         ");
  // The two spaces after the letter bring "D:" to the width of "..3", so the last word starts at
  // the same place in both forms.
  EXPECT_EQ(completionTitle(UiLanguage::English, {'D', 0}), "Disk analysis D:  completed");
  EXPECT_EQ(completionTitle(UiLanguage::English, {0, 2}), "Disk analysis ..3 completed");
  EXPECT_EQ(completionTitle(UiLanguage::Russian, {0, 7}), "Анализ диска ..8 завершен");
  EXPECT_EQ(completionTitle(UiLanguage::Russian, {'Z', 0}), "Анализ диска Z:  завершен");
}

}  // namespace
}  // namespace vartena::diagnostics
