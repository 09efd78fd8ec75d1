// The texts of the hexadecimal view and the panels: both character tables over all 256 bytes
// (expected code points from the C library's iconv), the hexadecimal and character lines, the
// offset column and header, the physical, logical and virtual panels' columns, and the character
// grid the command line lays a screen on.
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <string>

#include "texts/cp1251.h"
#include "viewer/char_table.h"
#include "viewer/hex_text.h"
#include "viewer/panels.h"
#include "viewer/viewer_screen.h"

namespace vartena::viewer {
namespace {

// The code point of one byte in a code page, as iconv decodes it (0 when it has none).
char32_t iconvCodePoint(const char* codePage, std::uint8_t byte) {
  // UTF-32LE names its byte order, so iconv writes no byte order mark and one character gives
  // exactly four bytes. A failed open is -1 cast to iconv_t, not a null pointer.
  iconv_t cd = iconv_open("UTF-32LE", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  std::array<unsigned char, 8> out{};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out.data());
  std::size_t inLeft = 1, outLeft = out.size();
  const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // A byte without a character in the code page makes iconv return -1. One code point fills four
  // of the eight output bytes, so any other remainder is not a single code point.
  if (r == static_cast<std::size_t>(-1) || outLeft != 4) return 0;
  // The lowest byte comes first: for 0xC0 in CP1251 iconv writes 10 04 00 00, and 0x10 | 0x04 << 8
  // gives U+0410.
  return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
}

TEST(CharTables, Cp1251ShowsEveryByteAsItselfExceptTheHiddenOnes) {
  const CharTable& table = charTable(CharSet::Cp1251);
  for (unsigned b = 0; b < 256; ++b) {
    // Besides the control codes, a dot stands for the apostrophe, the bullet (0x95), the
    // unassigned 0x98, the no-break space (0xA0) and the pilcrow (0xB6).
    const bool hidden = b < 0x20 || b == 0x27 || b == 0x95 || b == 0x98 || b == 0xA0 || b == 0xB6;
    char32_t expected = hidden ? U'.' : iconvCodePoint("CP1251", static_cast<std::uint8_t>(b));
    if (b == '&') expected = U'§';
    // A table entry is itself a cp1251 byte, so it is decoded before the comparison: table[0x26]
    // must hold 0xA7, which decodes to U+00A7.
    EXPECT_EQ(texts::cp1251ToUnicode(table[b]), expected) << std::hex << b;
  }
  EXPECT_EQ(texts::cp1251ToUnicode(table[0xA7]), U'§');
}

TEST(CharTables, Cp866ShowsItsLettersAndHidesTheRest) {
  const CharTable& table = charTable(CharSet::Cp866);
  for (unsigned b = 0; b < 256; ++b) {
    char32_t expected = U'.';
    const bool printable = b >= 0x20 && b <= 0x7E && b != '+' && b != '-';
    // The Cyrillic letters of CP866 lie in two blocks with the box-drawing and shading characters
    // 0xB0 to 0xDF between them; those and the bytes from 0xF0 up are expected as dots.
    const bool letter = (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF);
    if (printable || letter) expected = iconvCodePoint("CP866", static_cast<std::uint8_t>(b));
    if (b == '&') expected = U'§';
    EXPECT_EQ(texts::cp1251ToUnicode(table[b]), expected) << std::hex << b;
  }
  // The entries are cp1251 bytes for this character set too, so 0x80 has to be stored as 0xC0 and
  // 0xE0 as 0xF0.
  EXPECT_EQ(texts::cp1251ToUnicode(table[0x80]), U'А');
  EXPECT_EQ(texts::cp1251ToUnicode(table[0xE0]), U'р');
}

TEST(HexText, ZerosAndAPattern) {
  std::array<std::uint8_t, 512> sector{};
  HexText hex;
  CharText chars;
  buildHexText(sector, hex);
  buildCharText(sector, CharSet::Cp1251, chars);
  for (std::size_t i = 0; i < kHexLines; ++i) {
    EXPECT_EQ(hex.line(i), "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00");
    EXPECT_EQ(chars.line(i), " ........  ........ ");
  }
  for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<std::uint8_t>(i);
  sector[0x20] = 'A';
  sector[0x21] = '&';
  buildHexText(sector, hex);
  buildCharText(sector, CharSet::Cp1251, chars);
  EXPECT_EQ(hex.line(0), "00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F");
  EXPECT_EQ(hex.line(31), "F0 F1 F2 F3 F4 F5 F6 F7  F8 F9 FA FB FC FD FE FF");
  EXPECT_EQ(chars.line(2), " A\xA7\"#$%\xA7.  ()*+,-./ ");
  // 0x27, the apostrophe, shows as '.'.
  EXPECT_EQ(chars.line(2)[8], '.');
  // The offset is the line number times 16 in three hexadecimal digits: 31 * 16 = 496 = 1F0.
  EXPECT_EQ(offsetText(0), "000");
  EXPECT_EQ(offsetText(1), "010");
  EXPECT_EQ(offsetText(31), "1F0");
  EXPECT_EQ(hexHeader(CharSet::Cp1251), "0  1  2  3  4  5  6  7   8  9  A  B  C  D  E  F Character view cp1251");
  EXPECT_EQ(hexHeader(CharSet::Cp866), "0  1  2  3  4  5  6  7   8  9  A  B  C  D  E  F Character view  cp866");
}

// A panel line: the label, then the value ending in the next-to-last of the 23 columns.
std::string row(const std::string& label, const std::string& value) {
  // The lengths are unsigned, so label and value together must not exceed 22 characters, or the
  // count of spaces wraps round to a huge number. "LBA" and "1 234 567 890" take 3 + 13 and leave
  // 6 spaces.
  return label + std::string(22 - label.size() - value.size(), ' ') + value + " ";
}

ViewerPosition at(disk::DiskNumber disk, disk::Lba lba) {
  ViewerPosition p;
  p.disk = disk;
  p.lba = lba;
  return p;
}

TEST(Panels, PhysicalPanelColumns) {
  PhysicalPanel panel;
  buildPhysicalPanel(at(2, 1'234'567'890), texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(0), "   PHYSICAL DISK  3    ");
  EXPECT_EQ(panel.line(4), row("LBA", "1 234 567 890"));
  EXPECT_EQ(panel.line(5), row("Size of sector", "512"));
  buildPhysicalPanel(at(0, 7), texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(4), row("LBA", "7"));
  // LBA 16065 is cylinder 1, head 0, sector 1 for 255 heads and 63 sectors per track.
  buildPhysicalPanel(at(0, 16065), texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(1), row("Cylinder", "1"));
  EXPECT_EQ(panel.line(2), row("Head", "0"));
  // The remainder 0 within the track is shown as sector 1: sectors count from 1 here, cylinders
  // and heads from 0.
  EXPECT_EQ(panel.line(3), row("Sector", "1"));
  // Cylinders of a huge LBA do not fit seven columns; the LBA does not fit thirteen.
  buildPhysicalPanel(at(7, ~std::uint64_t{0}), texts::UiLanguage::Russian, panel);
  EXPECT_EQ(texts::cp1251ToUtf8(std::string(panel.line(0))), "   ФИЗ. ДИСК      8    ");
  EXPECT_EQ(panel.line(1).substr(15), "??????? ");
  // Thirteen columns hold ten digits with three separators. A longer number becomes question marks
  // in the same grouping, so no shortened number can pass for a real LBA.
  EXPECT_EQ(panel.line(4).substr(9), "? ??? ??? ??? ");
}

TEST(Panels, LogicalPanelShowsTheVolumeOfThePosition) {
  ViewedVolume ntfs;
  ntfs.start = 2048;
  ntfs.sectors = 61440;
  ntfs.fsKind = disk::FsKind::Ntfs;
  ntfs.sectorsPerCluster = 8;
  ntfs.letter = 'C';
  LogicalPanel panel;
  // The sector within the volume is 43 = 5 * 8 + 3. NTFS clusters count from the volume's first
  // sector, so no data offset is taken off.
  buildLogicalPanel(ntfs, 2048 + 8 * 5 + 3, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(0), "    LOGICAL DRIVE C:   ");
  EXPECT_EQ(panel.line(1), row("File system", "NTFS"));
  EXPECT_EQ(panel.line(2), row("Sector", "43"));
  EXPECT_EQ(panel.line(3), row("Cluster", "5"));
  EXPECT_EQ(panel.line(4), row("Sector in cluster", "3"));
  // The volume's last sector is inside, its end is not.
  buildLogicalPanel(ntfs, 2048 + 61439, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(2), row("Sector", "61 439"));
  buildLogicalPanel(ntfs, 2048 + 61440, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(0), "    LOGICAL DRIVE      ");
  EXPECT_EQ(panel.line(2), row("Sector", ""));

  // FAT-16 with one FAT: reserved 4, FAT 20 sectors, 512 root entries (32 sectors); data at 56.
  ViewedVolume fat;
  fat.start = 100;
  fat.sectors = 5000;
  fat.fsKind = disk::FsKind::Fat16;
  fat.sectorsPerCluster = 4;
  fat.reservedSectors = 4;
  fat.fatSectors = 20;
  fat.fatCount = 1;
  fat.rootEntries = 512;
  fat.letter = 'E';
  // Sector 30 lies in the root directory, which takes sectors 24 to 55 after the reserved area and
  // the FAT, so no cluster number applies.
  buildLogicalPanel(fat, 100 + 30, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(3), row("Cluster", ""));  // before the data area
  // Sector 65 is 9 past the start of the data; 9 / 4 is 2 with 1 left over, and FAT numbers its
  // first data cluster 2, which gives cluster 4, sector 1.
  buildLogicalPanel(fat, 100 + 56 + 9, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(1), row("File system", "FAT-16"));
  EXPECT_EQ(panel.line(3), row("Cluster", "4"));
  EXPECT_EQ(panel.line(4), row("Sector in cluster", "1"));
}

TEST(Panels, VirtualPanelAndTheOtherLines) {
  VirtualPanel panel;
  buildVirtualPanel(nullptr, 0, 5000, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(0), "     VIRTUAL DISK VD@  ");
  EXPECT_EQ(panel.line(5), row("#FMT", ""));
  ViewedVolume vd;
  vd.disk = 1;
  vd.start = 1000;
  vd.fsKind = disk::FsKind::Ntfs;
  vd.sectorsPerCluster = 8;
  vd.mftLcn = 4;  // the $MFT from LBA 1032 on
  // LBA 1039 is 7 sectors into the $MFT. A record takes two sectors, so this is the second sector
  // of record 3, written "3+1".
  buildVirtualPanel(&vd, 1, 1032 + 7, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(0), "     VIRTUAL DISK VD2  ");
  EXPECT_EQ(panel.line(2), row("Sector", "39"));
  EXPECT_EQ(panel.line(5), row("#FMT", "3+1"));
  buildVirtualPanel(&vd, 1, 1031, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(5), row("#FMT", ""));  // before the $MFT
  buildVirtualPanel(&vd, 0, 1032, texts::UiLanguage::English, panel);
  EXPECT_EQ(panel.line(2), row("Sector", ""));  // another disk

  ReadErrorLine error;
  buildReadErrorLine(texts::UiLanguage::English, 5, error);
  EXPECT_EQ(error.line(0), "Error reading     5 ");
  // The number has five columns, so six digits turn into question marks.
  buildReadErrorLine(texts::UiLanguage::Russian, 123456, error);
  EXPECT_EQ(texts::cp1251ToUtf8(std::string(error.line(0))), "Ошибка чтения ????? ");
  PresentationPanel presentation;
  buildPresentationPanel(texts::UiLanguage::English, presentation);
  EXPECT_EQ(presentation.line(0), "FORM  OF PRESENTATION: ");
  EXPECT_EQ(presentation.line(7), "BOOT NTFS           F8 ");
  NavigationPanel navigation;
  buildNavigationPanel(texts::UiLanguage::Russian, navigation);
  EXPECT_EQ(texts::cp1251ToUtf8(std::string(navigation.line(0))), "  НАВИГАЦИЯ:");
  EXPECT_EQ(navigation.line(4), "<Page Down> ");
}

// One block of the grid test: its cell (column, row), whether opaque, its cp1251 lines.
struct GridBlock {
  int column = 0, row = 0;
  bool opaque = false;
  // The views own no text: the literals and the string behind them must outlive the block.
  std::vector<std::string_view> lines;
};

TEST(TextCanvas, BlocksOverlayAsOnTheScreen) {
  struct Case {
    const char* name;
    std::vector<GridBlock> blocks;
    std::vector<std::string> overflow;
    std::string expected;
  };
  const std::string beyond(130, 'x');
  // In the transparent case " X Y  " starts at column 1: X lands on column 2 and Y on column 4,
  // while b, d and f stay. In the cutting case the grid ends at column 111 and row 35, so "abc" at
  // column 110 keeps two letters and 34 empty rows precede "last".
  const std::vector<Case> cases = {
      {"trailing spaces of an opaque line leave what lies under them",
       {{0, 0, false, {"WXYZ"}}, {0, 0, true, {"AB  "}}}, {}, "ABYZ\n"},
      {"an opaque line's inner spaces cover", {{0, 0, false, {"WXYZ"}}, {0, 0, true, {"A  B"}}}, {}, "A  B\n"},
      {"a transparent line's spaces leave what lies under them",
       {{0, 0, false, {"abcdef"}}, {1, 0, false, {" X Y  "}}}, {}, "abXdYf\n"},
      {"a transparent line beside written cells", {{10, 0, false, {"end"}}, {0, 0, false, {"  go"}}}, {},
       "  go      end\n"},
      {"rows between are empty lines, rows after the last are left off",
       {{3, 1, false, {"one", "", "  "}}, {0, 3, true, {"\xC0\xFF", "  "}}}, {}, "\n   one\n\n\xD0\x90\xD1\x8F\n"},
      {"cells past the last column and rows past the last row are cut",
       {{110, 0, false, {"abc"}}, {0, 35, false, {"last", "gone"}}, {112, 1, true, {"gone"}}}, {},
       std::string(110, ' ') + "ab\n" + std::string(34, '\n') + "last\n"},
      {"a line wider than the grid", {{0, 0, true, {beyond}}}, {}, std::string(112, 'x') + "\n"},
      {"overflow lines follow the grid", {{0, 0, false, {"grid"}}}, {"more  ", "\xE0&"}, "grid\nmore\n\xD0\xB0&\n"},
  };
  TextCanvas canvas;
  // The first case leaves its cells behind: every case after it starts from a cleared grid.
  for (const Case& c : cases) {
    canvas.clear();
    for (const GridBlock& b : c.blocks) {
      const ScreenStyle style{kBlack, b.opaque, kWhite};
      canvas.block(b.column * kCellWidth, b.row * kCellHeight, style, b.lines.data(), b.lines.size());
    }
    for (const std::string& line : c.overflow) canvas.overflow(line);
    // The text already in the string shows that appendUtf8 adds to it and does not replace it.
    std::string out = "kept:";
    canvas.appendUtf8(out);
    EXPECT_EQ(out, "kept:" + c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vartena::viewer
