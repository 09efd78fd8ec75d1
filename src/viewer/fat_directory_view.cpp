/*
 * Cuts a directory sector into 32-byte entries and writes one fixed-width line for each, in one of
 * two layouts chosen by the attribute byte at 0x0B. Both layouts place their fields at fixed
 * columns, so a moved column has to be matched in the header text, which is kept with the other
 * viewer texts. The number of lines does not depend on the length of the sector.
 */
#include "viewer/fat_directory_view.h"

#include <array>
#include <cstdio>

#include "texts/utf16_local.h"
#include "texts/cp1251.h"
#include "texts/viewer_texts.h"
#include "viewer/text_line.h"

namespace vartena::viewer {
namespace {

constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kEntries = 16;
constexpr std::uint8_t kLongNameAttribute = 0x0F;
constexpr std::uint8_t kDeletedMark = 0xE5;

// Where the 13 UTF-16 characters of a long-name entry lie: 5, 6 and 2 of them.
constexpr std::array<std::size_t, 13> kLongNameOffsets = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

std::string hexWithH(std::uint8_t b) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", b);
  return std::string(text) + "h";
}

// The result starts as 13 spaces and each unit is written at its own index, so a name that ends
// early or holds 0xFFFF units leaves blanks and the columns after it do not shift.
std::string longNameCharacters(disk::ByteSpan e) {
  std::string out(13, ' ');
  for (std::size_t i = 0; i < kLongNameOffsets.size(); ++i) {
    const std::uint16_t unit = disk::le16(e, kLongNameOffsets[i]);
    if (unit == 0) break;  // the name ends; what follows is padding
    if (unit == 0xFFFF) continue;
    // The converter gets the unit as bytes, low byte first: 0x0416 becomes 16 04.
    const std::array<std::uint8_t, 2> utf16 = {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)};
    char local[2] = {0, 0};
    const std::size_t n = texts::utf16ToLocal(utf16.data(), 1, local, sizeof local);
    // Compared as unsigned, because Cyrillic letters lie above 0x7F and as negative chars would
    // pass for control characters.
    const auto c = static_cast<unsigned char>(local[0]);
    out[i] = n == 0 ? '?' : (c < 0x20 ? '.' : local[0]);
  }
  return out;
}

std::string longNameLine(disk::ByteSpan e) {
  TextLine line(kFatDirectoryRowWidth);
  line.put(0, hexWithH(disk::le8(e, 0)));
  line.put(4, longNameCharacters(e));
  line.put(19, hexWithH(disk::le8(e, 0x0B)));
  line.put(23, hexWithH(disk::le8(e, 0x0D)));
  line.put(27, texts::utf8ToCp1251(texts::kFatLongNameLabel));
  return line.take();
}

std::string shortEntryLine(disk::ByteSpan e) {
  TextLine line(kFatDirectoryRowWidth);
  std::string name;
  for (std::size_t i = 0; i < 8; ++i) name.push_back(static_cast<char>(disk::le8(e, i)));
  // The first byte 0xE5 is the mark of a deleted entry; the name's first character is lost.
  if (static_cast<std::uint8_t>(name[0]) == kDeletedMark) name[0] = '?';
  std::string ext;
  for (std::size_t i = 8; i < 11; ++i) ext.push_back(static_cast<char>(disk::le8(e, i)));
  line.put(3, fieldText(name));
  line.put(17, fieldText(ext));
  const std::uint8_t attributes = disk::le8(e, 0x0B);
  // The volume bit is tested first, so an entry with both bits set is shown as a volume.
  const char* type = (attributes & 0x08) ? texts::kFatTypeVolume : (attributes & 0x10) ? texts::kFatTypeFolder
                                                                                        : texts::kFatTypeFile;
  line.put(27, texts::utf8ToCp1251(type));
  line.number(33, 13, disk::le32(e, 0x1C));
  const std::uint16_t date = disk::le16(e, 0x18);
  const std::uint16_t time = disk::le16(e, 0x16);
  char when[32];
  // The date packs the day in bits 0 to 4, the month in 5 to 8 and the years since 1980 above:
  // 0x5A21 gives day 1, month 1 and 45 years, "01.01.2025".
  std::snprintf(when, sizeof when, "%02u.%02u.%04u", date & 0x1Fu, (date >> 5) & 0x0Fu, 1980u + (date >> 9));
  line.put(49, when);
  // Hours are the top five bits and minutes the next six, so 0x6C80 gives "13:36"; the low five
  // bits, the seconds, are not shown.
  std::snprintf(when, sizeof when, "%02u:%02u", static_cast<unsigned>(time >> 11), (time >> 5) & 0x3Fu);
  line.put(61, when);
  // The high word is widened to 32 bits before the shift; words 1 and 2 give cluster 65538.
  const std::uint32_t cluster = (std::uint32_t{disk::le16(e, 0x14)} << 16) | disk::le16(e, 0x1A);
  line.number(68, 10, cluster);
  // The columns A R S H D V 6 7 each show their own attribute bit (archive 0x20, read-only 0x01,
  // system 0x04, hidden 0x02, directory 0x10, volume 0x08, then bits 6 and 7).
  static constexpr char kLetters[] = "ARSHDV67";
  static constexpr std::array<std::uint8_t, 8> kBits = {0x20, 0x01, 0x04, 0x02, 0x10, 0x08, 0x40, 0x80};
  for (std::size_t k = 0; k < kBits.size(); ++k)
    line.put(79 + 2 * k, std::string(1, (attributes & kBits[k]) ? kLetters[k] : '-'));
  return line.take();
}

}  // namespace

std::string fatDirectoryHeader() { return texts::kFatDirectoryHeader; }

std::vector<std::string> fatDirectoryView(disk::ByteSpan sector) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < kEntries; ++k) {
    const std::size_t at = k * kEntrySize;
    // An entry that would reach past the end of the sector becomes an empty span and still gets
    // its line.
    const disk::ByteSpan e = disk::inBounds(sector, at, kEntrySize) ? sector.subspan(at, kEntrySize) : disk::ByteSpan{};
    // The whole byte must equal 0x0F. This test comes before the short layout, which would take
    // the volume bit inside 0x0F for a volume label.
    lines.push_back(disk::le8(e, 0x0B) == kLongNameAttribute ? longNameLine(e) : shortEntryLine(e));
  }
  return lines;
}

}  // namespace vartena::viewer
