/*
 * Prints one sector of a FAT as sixteen labelled rows under a header, with one function for 32-bit
 * and one for 16-bit entries. Both decide once whether entry 0 is the media descriptor, then give
 * each entry a cell of fixed width. The tests run from table start through end of chain and bad
 * cluster to the plain number, and that order matters because the descriptor's value usually also
 * falls in the end-of-chain range.
 */
#include "viewer/fat_table_view.h"

#include <cstdio>

#include "texts/viewer_texts.h"
#include "viewer/text_line.h"

namespace vartena::viewer {
namespace {

constexpr std::uint32_t kFat32Mask = 0x0FFFFFFF;
constexpr std::uint32_t kFat32EndFirst = 0x0FFFFFF8;
constexpr std::uint32_t kFat32Bad = 0x0FFFFFF7;
constexpr std::uint16_t kFat16EndFirst = 0xFFF8;
constexpr std::uint16_t kFat16Bad = 0xFFF7;

// A known position settles the answer, and the bytes are examined only for Unknown. F8 FF FF 0F
// then passes as a FAT-32 start, F8 FF as a FAT-16 one.
bool isTableStart(disk::ByteSpan s, TableStart start, bool fat32) {
  if (start != TableStart::Unknown) return start == TableStart::Yes;
  if (disk::le8(s, 0) < 0xF0) return false;
  return fat32 ? (disk::le32(s, 0) & 0xFFFFFF00u) == 0x0FFFFF00u : disk::le8(s, 1) == 0xFF;
}

std::string rowLabel(std::size_t row) {
  char text[4];
  std::snprintf(text, sizeof text, "%02zX", row * 16);
  return text;
}

}  // namespace

std::vector<std::string> fat32TableView(disk::ByteSpan s, TableStart start) {
  std::vector<std::string> lines;
  lines.push_back(texts::kFat32TableHeader);
  const bool media = isTableStart(s, start, true);
  constexpr std::size_t kField = 11;
  for (std::size_t row = 0; row < 16; ++row) {
    // Two label columns, then eight cells of a space and 11 characters: 98 in all.
    TextLine line(2 + 8 * (kField + 1));
    // The labels count 16-bit words: each line holds sixteen of them, eight entries.
    line.put(0, rowLabel(row));
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t index = row * 8 + k;
      const std::size_t col = 3 + k * (kField + 1);
      // The top four bits are not part of the cluster number; without the mask 0xF0000005 would
      // not show as 5.
      const std::uint32_t value = disk::le32(s, index * 4) & kFat32Mask;
      if (index == 0 && media) {
        line.put(col, "      <BEG>");
      } else if (value >= kFat32EndFirst) {
        line.put(col, "      <EOF>");
      } else if (value == kFat32Bad) {
        line.put(col, "      <BAD>");
      } else {
        line.number(col, kField, value);
      }
    }
    lines.push_back(line.take());
  }
  return lines;
}

std::vector<std::string> fat16TableView(disk::ByteSpan s, TableStart start) {
  std::vector<std::string> lines;
  constexpr std::size_t kField = 5;
  TextLine header(2 + 16 * (kField + 1));
  // Each digit stands over the last character of its five-column cell, the first at column 7.
  for (std::size_t k = 0; k < 16; ++k) header.hex(3 + k * (kField + 1) + kField - 1, 1, k);
  lines.push_back(header.take());
  const bool media = isTableStart(s, start, false);
  for (std::size_t row = 0; row < 16; ++row) {
    TextLine line(2 + 16 * (kField + 1));
    // Here a label is also the index of the row's first entry, in hexadecimal: row 2 starts at
    // entry 0x20.
    line.put(0, rowLabel(row));
    for (std::size_t k = 0; k < 16; ++k) {
      const std::size_t index = row * 16 + k;
      const std::size_t col = 3 + k * (kField + 1);
      const std::uint16_t value = disk::le16(s, index * 2);
      if (index == 0 && media) {
        line.put(col, "<BEG>");
      } else if (value >= kFat16EndFirst) {
        line.put(col, "<EOF>");
      } else if (value == kFat16Bad) {
        line.put(col, "<BAD>");
      } else {
        line.number(col, kField, value);
      }
    }
    lines.push_back(line.take());
  }
  return lines;
}

}  // namespace vartena::viewer
