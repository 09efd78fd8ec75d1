/*
 * Fills, reads and prints the fixed 128-byte FAT-32 record, so the bytes themselves are the state
 * and no parsed copy exists. Numbers go in and out through the little-endian accessors of the
 * header, texts through putText and setName, which pad and cut to the field. The root record
 * starts from the blank record of the default constructor, and the listing line is printed from a
 * finished record plus a full name supplied by the caller.
 */
#include "tree/fat_tree_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "texts/cp1251.h"

namespace vartena::tree {

FatTreeRecord::FatTreeRecord() {
  m_bytes.fill(0);
  m_bytes[fat_offset::kMark] = '0';
  std::memset(m_bytes.data() + fat_offset::kExtension, ' ', 3);
  // One fill of 32 bytes blanks both 16-byte times, so the modified field must follow the created
  // one directly.
  std::memset(m_bytes.data() + fat_offset::kCreated, ' ', 32);
  m_bytes[fat_offset::kFolder] = ' ';
  m_bytes[fat_offset::kCrLf] = '\r';
  m_bytes[fat_offset::kCrLf + 1] = '\n';
}

std::string_view FatTreeRecord::name() const {
  const auto* start = m_bytes.data() + fat_offset::kName;
  // A name that fills the field has no NUL; the search then ends at the field's end, not in the
  // bytes after it.
  const auto* end = std::find(start, start + fat_offset::kNameLength, std::uint8_t{0});
  return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start)};
}

void FatTreeRecord::setName(std::string_view name) {
  // Clearing first keeps the tail of a longer earlier name from showing after a shorter one.
  std::memset(m_bytes.data() + fat_offset::kName, 0, fat_offset::kNameLength);
  std::memcpy(m_bytes.data() + fat_offset::kName, name.data(), std::min(name.size(), fat_offset::kNameLength));
}

void FatTreeRecord::putText(std::size_t off, std::size_t n, std::string_view text) {
  std::memset(m_bytes.data() + off, ' ', n);
  std::memcpy(m_bytes.data() + off, text.data(), std::min(n, text.size()));
}

std::array<char, 16> formatFatTime(std::uint16_t date, std::uint16_t time) {
  char text[24];
  // Date 0x5A21 gives 45, 1 and 1, time 0x6380 gives 12 and 28: "2025.01.01 12:28". The masks keep
  // each part within its width (year at most 2107), so the text has exactly 16 characters even
  // when a damaged entry holds month 15 or minute 63.
  std::snprintf(text, sizeof text, "%04u.%02u.%02u %02u:%02u", 1980u + (date >> 9), (date >> 5) & 0x0Fu, date & 0x1Fu,
                time >> 11, (time >> 5) & 0x3Fu);
  std::array<char, 16> out{};
  std::memcpy(out.data(), text, 16);
  return out;
}

FatTreeRecord makeFatRootRecord(std::uint32_t rootCluster) {
  FatTreeRecord r;
  r.setFolder(true);
  r.setSize(kLinkedMark);
  r.setParentCluster(rootCluster);
  r.setFirstCluster(rootCluster);
  r.setCreated("2017.11.04 12:00");
  r.setModified("2017.11.04 12:00");
  r.setName(texts::utf8ToCp1251("КОРНЕВАЯ ПАПКА"));
  return r;
}

std::string fatListingHeaderLine() {
  return texts::utf8ToCp1251(
      "LBA Оглав.|См.|Рас|  Размер  | Родитель|    Созден      |    Изменен     |П|Кл.Данных|Фраг.|"
      "  Наименование файла или папки (каталога)\r\n");
}

void formatFatListingLine(const FatTreeRecord& record, std::string_view fullName, std::string& line) {
  char numbers[96];
  line.clear();
  std::snprintf(numbers, sizeof numbers, "%10u|%3u|", record.sectorLba(), static_cast<unsigned>(record.entryOffset()));
  line += numbers;
  line += record.extension();
  // Clusters are printed signed: a parent of 0xFFFFFFFF shows as -1.
  std::snprintf(numbers, sizeof numbers, "|%10u|%9d|", record.size(), static_cast<int>(record.parentCluster()));
  line += numbers;
  line += record.created();
  line += '|';
  line += record.modified();
  line += '|';
  line += static_cast<char>(record.bytes()[fat_offset::kFolder]);
  const std::uint16_t fragments = record.fragments();
  if (fragments == kBrokenChainFragments) {
    std::snprintf(numbers, sizeof numbers, "|%9d|>>>>>|", static_cast<int>(record.firstCluster()));
  } else {
    std::snprintf(numbers, sizeof numbers, "|%9d|%5d|", static_cast<int>(record.firstCluster()), static_cast<int>(fragments));
  }
  line += numbers;
  line += fullName;
  line += "\r\n";
}

}  // namespace vartena::tree
