/*
 * Builds the fixed-width rows of the disk-choice lists from a DiskRecord in the chosen language.
 * Each row starts as a line of spaces and has its fields laid over it at fixed columns, so a short
 * or long text never shifts its neighbours.
 */
#include "disktexts/disk_rows.h"

#include "disktexts/columns.h"
#include "texts/cp1251.h"
#include "texts/disk_texts.h"

namespace vartena::disktexts {

std::string kindText(disk::MediaKind kind, texts::UiLanguage lang) {
  const texts::TextPair& pair = kind == disk::MediaKind::Flash ? texts::kMediaFlash : texts::kMediaHard;
  // Converted before it is cut: cp1251 has one byte per character, so the width counts characters.
  // Cutting UTF-8 would count a Cyrillic letter as two and could split it.
  return fixedWidth(texts::utf8ToCp1251(pair.in(lang)), kKindTextWidth);
}

std::string writeText(bool writeAllowed, texts::UiLanguage lang) {
  if (!writeAllowed) return std::string(kWriteTextWidth, ' ');
  return fixedWidth(texts::utf8ToCp1251(texts::kWriteAllowed.in(lang)), kWriteTextWidth);
}

std::string diskRow(const disk::DiskRecord& record, texts::UiLanguage lang) {
  std::string row(kDiskRowWidth, ' ');
  if (!record.present) return row;
  placeAt(row, 0, kindText(record.mediaKind, lang));
  // The serial ends at column 28 and the capacity at 37, which leaves column 29 and columns 38 to
  // 40 blank as gaps.
  placeAt(row, 9, fixedWidth(record.serial, disk::kSerialWidth));
  placeAt(row, 30, fixedWidth(record.capacityText, disk::kCapacityTextWidth));
  placeAt(row, 41, writeText(record.writeAllowed, lang));
  return row;
}

std::string shortRow(const disk::DiskRecord& record, texts::UiLanguage lang) {
  std::string row(kShortRowWidth, ' ');
  if (!record.present) return row;
  placeAt(row, 2, kindText(record.mediaKind, lang));
  placeAt(row, 17, fixedWidth(record.capacityText, disk::kCapacityTextWidth));
  return row;
}

// Not padded or cut here, unlike the rows: the width is that of the stored text, which has to line
// up with diskRow's columns.
std::string diskListHeader(texts::UiLanguage lang, bool withWriteState) {
  const texts::TextPair& header = withWriteState ? texts::kDiskListHeaderWithWrite : texts::kDiskListHeader;
  return texts::utf8ToCp1251(header.in(lang));
}

}  // namespace vartena::disktexts
