// The table both boot-sector views share: one line per field with its name, its decoded value,
// the raw bytes in hexadecimal in the order they are stored, the offset (hexadecimal and
// decimal) and the length.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "texts/language.h"

namespace vartena::viewer {

enum class BootValue {
  Number,      // unsigned little-endian, right-aligned
  Number11,    // an 8-byte number in eleven columns (formatDecimal11) of a twelve-column field
  Text,        // the bytes, with 0x00, 0x0A and 0x0D as '.'
  RecordSize,  // signed byte: -n means 2^n bytes, n > 0 means n clusters (shown in bytes)
  Serial,      // a volume serial: the hexadecimal digits of the value, most significant first
  Blank,       // an empty line of the table
};

struct BootRow {
  texts::TextPair name;
  std::size_t offset;
  std::size_t length;
  BootValue value;
};

// Columns of a row (from 0); the whole row is kBootRowWidth characters.
inline constexpr std::size_t kBootNameColumn = 1;
inline constexpr std::size_t kBootValueColumn = 24;  // 16 columns, numbers end at column 39
inline constexpr std::size_t kBootValueWidth = 16;
inline constexpr std::size_t kBootHexColumn = 41;
inline constexpr std::size_t kBootOffsetColumn = 58;  // "XX" hexadecimal, a space, "%3u" decimal
inline constexpr std::size_t kBootLengthColumn = 65;  // "%3u"
inline constexpr std::size_t kBootRowWidth = 68;

// The heading and one line per row, cp1251. The sector's cluster size (byte 0x0D) turns a
// positive record-size byte into bytes.
std::vector<std::string> bootTable(disk::ByteSpan sector, std::span<const BootRow> rows, texts::UiLanguage lang);

}  // namespace vartena::viewer
