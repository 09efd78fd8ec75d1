/*
 * Decodes the partition table in the view buffer into cp1251 lines with fixed columns.
 * partitionTableView writes the headings and four MBR rows, then a line for a mark found at the
 * start of the sector. It ends there unless showsGptBlock accepts the buffer; otherwise the GPT
 * header row follows and, if the entry sectors were supplied, eight entry rows.
 */
#include "viewer/partition_table_view.h"

#include <cstdio>

#include "disk/gpt.h"
#include "disktexts/gpt_type_names.h"
#include "disk/mbr.h"
#include "disk/number_text.h"
#include "texts/cp1251.h"
#include "texts/viewer_texts.h"
#include "viewer/text_line.h"

namespace vartena::viewer {
namespace {

constexpr std::size_t kRowWidth = 89;
constexpr std::size_t kGptRowWidth = 81;

std::string hexWithH(std::uint8_t b) {
  // Room for two digits and the terminator; the zero padding turns 5 into "05h".
  char text[4];
  std::snprintf(text, sizeof text, "%02X", b);
  return std::string(text) + "h";
}

std::string cp(const texts::TextPair& pair, texts::UiLanguage lang) { return texts::utf8ToCp1251(pair.in(lang)); }

// Head, cylinder (10 bits: the top two bits of the sector byte above the cylinder byte) and
// sector (6 bits) of the three CHS bytes at off.
void putChs(TextLine& line, disk::ByteSpan s, std::size_t off, std::size_t col) {
  const std::uint8_t head = disk::le8(s, off);
  const std::uint8_t sector = disk::le8(s, off + 1);
  const std::uint8_t cylinder = disk::le8(s, off + 2);
  line.number(col, 4, head);
  // The mask keeps the two high bits in place and the shift moves them to bits 8 and 9. Sector
  // byte 0xC1 with cylinder byte 0xFF gives 0x300 | 0xFF, cylinder 1023, and sector 1.
  line.number(col + 5, 4, (std::uint32_t{sector & 0xC0u} << 2) | cylinder);
  line.number(col + 10, 3, sector & 0x3Fu);
}

std::string mbrRow(disk::ByteSpan s, int k, texts::UiLanguage lang) {
  // Within an entry the flag is at byte 0, the first CHS at 1, the type at 4, the last CHS at 5,
  // the start LBA at 8 and the sector count at 12.
  const std::size_t e = disk::kMbrEntryOffset + static_cast<std::size_t>(k) * disk::kMbrEntrySize;
  TextLine line(kRowWidth);
  line.number(3, 2, static_cast<std::uint64_t>(k + 1));
  line.put(10, mbrTypeName(disk::le8(s, e + 4)));
  const std::uint8_t flag = disk::le8(s, e);
  // A flag other than the two defined values is shown as its raw byte, so a damaged entry stays
  // visible.
  line.put(21, flag == 0x80 ? cp(texts::kBootFlagYes, lang) : flag == 0x00 ? cp(texts::kBootFlagNo, lang) : hexWithH(flag));
  putChs(line, s, e + 1, 29);
  putChs(line, s, e + 5, 45);
  line.put(59, disk::formatGrouped13(disk::le32(s, e + 8)));
  line.put(73, disk::formatGrouped13(disk::le32(s, e + 12)));
  return line.take();
}

}  // namespace

std::string mbrTypeName(std::uint8_t type) {
  switch (type) {
    // This name needs conversion from UTF-8; the others are ASCII, which is the same in cp1251.
    case 0x00: return texts::utf8ToCp1251("СВОБОДЕН");
    case 0x01: return "FAT";
    case 0x04: return "DOS-16";
    case 0x05: return "EXTEND";
    case 0x06: return "FAT-16";
    case 0x07: return "NTFS";
    case 0x0B: return "FAT32";
    case 0x0C: return "FAT32x";
    case 0x0E: return "FAT16x";
    case 0x0F: return "EXTNDx";
    case 0xEE: return "GPT";
    default: return hexWithH(type);
  }
}

bool showsGptBlock(disk::ByteSpan b) {
  return disk::le8(b, disk::kMbrEntryOffset + 4) == disk::kGptProtectiveType && disk::bytesEqual(b, 512, "EFI PART", 8) &&
         !disk::bytesEqual(b, 0, "VarTena ", 8);
}

std::vector<std::string> partitionTableView(disk::ByteSpan b, disk::ByteSpan gptEntries, texts::UiLanguage lang) {
  std::vector<std::string> lines;
  for (const texts::TextPair& heading : texts::kPartitionHeading) lines.push_back(TextLine(kRowWidth).put(0, cp(heading, lang)).take());
  for (int k = 0; k < 4; ++k) lines.push_back(mbrRow(b, k, lang));
  // This mark and the next differ only in the case of their fourth letter, so at most one of the
  // two lines is added. This one also suppresses the GPT block.
  if (disk::bytesEqual(b, 0, "VarTena ", 8)) lines.push_back(cp(texts::kHiddenDiskLine, lang));
  if (disk::bytesEqual(b, 0, "Vartena ", 8)) lines.push_back(cp(texts::kBackupDiskLine, lang));
  if (!showsGptBlock(b)) return lines;

  // From here offsets count from the GPT header: 0x18 is its own LBA, 0x20 the backup header's,
  // 0x28 and 0x30 the first and last usable LBA.
  const disk::ByteSpan header = b.subspan(512);
  lines.push_back(TextLine(kGptRowWidth).put(0, cp(texts::kGptBlockHeading, lang)).take());
  TextLine first(kGptRowWidth);
  first.put(1, "LBA 1").put(9, cp(texts::kGptHeaderName, lang));
  first.put(25, disk::formatGrouped13(disk::le64(header, 0x18)));
  first.put(39, disk::formatGrouped13(disk::le64(header, 0x20)));
  first.put(53, disk::formatGrouped13(disk::le64(header, 0x28)));
  first.put(67, disk::formatGrouped13(disk::le64(header, 0x30)));
  lines.push_back(first.take());
  // The eight entries fill two sectors, so this test keeps the subspans below in range. With less
  // data the view ends after the header row.
  if (gptEntries.size() < 2 * 512) return lines;
  for (int i = 0; i < 8; ++i) {
    const disk::ByteSpan e = gptEntries.subspan(static_cast<std::size_t>(i) * disk::kGptEntrySize, disk::kGptEntrySize);
    TextLine line(kGptRowWidth);
    char label[16];
    // Four entries share a sector, so i = 5 gives "LBA 3-2", the second entry of LBA 3.
    std::snprintf(label, sizeof label, "LBA %d-%d", 2 + i / 4, 1 + i % 4);
    line.put(1, label);
    // The type is looked up by only the first four bytes of its GUID.
    line.put(9, disktexts::gptTypeName(disk::le32(e, 0x00), lang));
    line.put(53, disk::formatGrouped13(disk::le64(e, 0x20)));
    line.put(67, disk::formatGrouped13(disk::le64(e, 0x28)));
    lines.push_back(line.take());
  }
  return lines;
}

}  // namespace vartena::viewer
