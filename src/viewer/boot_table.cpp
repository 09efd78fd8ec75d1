/*
 * Formats boot-sector fields as fixed-width text lines, driven by a caller's list of rows. Each
 * row starts as a line of kBootRowWidth; the value kind selects how the value columns are filled,
 * then the raw bytes, offset and length follow in the same way for all kinds but Blank. The
 * heading comes first, so row i is at index i + 1 of the result.
 */
#include "viewer/boot_table.h"

#include <optional>

#include "disk/disk_types.h"
#include "disk/number_text.h"
#include "texts/cp1251.h"
#include "texts/viewer_texts.h"
#include "viewer/text_line.h"

namespace vartena::viewer {
namespace {

// The bytes of a record-size byte: 2^n for -n (n up to 63), n clusters for a positive n.
std::optional<std::uint64_t> recordBytes(std::uint8_t raw, std::uint8_t sectorsPerCluster) {
  const auto v = static_cast<std::int8_t>(raw);
  if (v < 0) {
    // Negated as an int, so -128 becomes 128 and is refused below. 0xF6 is -10 and gives 1024
    // bytes; a shift of 64 or more would be undefined.
    const int shift = -v;
    if (shift > 63) return std::nullopt;
    return std::uint64_t{1} << shift;
  }
  return std::uint64_t(v) * sectorsPerCluster * disk::kSectorSize;
}

}  // namespace

std::vector<std::string> bootTable(disk::ByteSpan s, std::span<const BootRow> rows, texts::UiLanguage lang) {
  std::vector<std::string> lines;
  lines.push_back(TextLine(kBootRowWidth).put(0, texts::utf8ToCp1251(texts::kBootTableHeading.in(lang))).take());
  for (const BootRow& row : rows) {
    TextLine line(kBootRowWidth);
    // A blank row leaves before its offset and length are used, so neither is printed.
    if (row.value == BootValue::Blank) {
      lines.push_back(line.take());
      continue;
    }
    line.put(kBootNameColumn, texts::utf8ToCp1251(row.name.in(lang)));
    const std::uint64_t value = disk::leN(s, row.offset, static_cast<unsigned>(row.length));
    const std::size_t valueEnd = kBootValueColumn + kBootValueWidth;
    switch (row.value) {
      case BootValue::Number:
        line.number(kBootValueColumn, kBootValueWidth, value);
        break;
      case BootValue::Number11:
        // The space and eleven characters fill columns 28 to 39, ending where the other numbers
        // end.
        line.put(valueEnd - 12, " " + disk::formatDecimal11(value));
        break;
      case BootValue::Text: {
        std::string bytes;
        for (std::size_t i = 0; i < row.length; ++i) bytes.push_back(static_cast<char>(disk::le8(s, row.offset + i)));
        line.put(kBootValueColumn + 1, fieldText(bytes));
        break;
      }
      case BootValue::RecordSize:
        if (auto bytes = recordBytes(disk::le8(s, row.offset), disk::le8(s, 0x0D))) {
          line.number(kBootValueColumn, kBootValueWidth, *bytes);
        } else {
          // The question mark takes column 39, the last digit's place.
          line.put(valueEnd - 1, "?");
        }
        break;
      case BootValue::Serial:
        // Two digits per byte, right-aligned: a 4-byte serial starts at column 32, an 8-byte one
        // at column 24.
        line.hex(valueEnd - row.length * 2, row.length * 2, value);
        break;
      case BootValue::Blank:
        break;
    }
    // subspan needs a range inside the sector; for a short sector the hexadecimal column stays
    // unfilled while offset and length are still printed.
    if (disk::inBounds(s, row.offset, row.length)) line.put(kBootHexColumn, disk::bytesToHex(s.subspan(row.offset, row.length)));
    line.hex(kBootOffsetColumn, 2, row.offset);
    line.number(kBootOffsetColumn + 3, 3, row.offset);
    line.number(kBootLengthColumn, 3, row.length);
    lines.push_back(line.take());
  }
  return lines;
}

}  // namespace vartena::viewer
