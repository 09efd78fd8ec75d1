#include "disktexts/disk_rows.h"

#include "texts/cp1251.h"
#include "texts/disk_texts.h"

namespace vartena::disktexts {
namespace {

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

void place(std::string& row, std::size_t column, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width && i < text.size() && column + i < row.size(); ++i) row[column + i] = text[i];
}

}  // namespace

std::string kindText(disk::MediaKind kind, texts::UiLanguage lang) {
  const texts::TextPair& pair = kind == disk::MediaKind::Flash ? texts::kMediaFlash : texts::kMediaHard;
  return padded(texts::utf8ToCp1251(pair.in(lang)), kKindTextWidth);
}

std::string writeText(bool writeAllowed, texts::UiLanguage lang) {
  if (!writeAllowed) return std::string(kWriteTextWidth, ' ');
  return padded(texts::utf8ToCp1251(texts::kWriteAllowed.in(lang)), kWriteTextWidth);
}

std::string diskRow(const disk::DiskRecord& record, texts::UiLanguage lang) {
  std::string row(kDiskRowWidth, ' ');
  if (!record.present) return row;
  place(row, 0, kindText(record.mediaKind, lang), kKindTextWidth);
  place(row, 9, record.serial, disk::kSerialWidth);
  place(row, 30, record.capacityText, disk::kCapacityTextWidth);
  place(row, 41, writeText(record.writeAllowed, lang), kWriteTextWidth);
  return row;
}

std::string shortRow(const disk::DiskRecord& record, texts::UiLanguage lang) {
  std::string row(kShortRowWidth, ' ');
  if (!record.present) return row;
  place(row, 2, kindText(record.mediaKind, lang), kKindTextWidth);
  place(row, 17, record.capacityText, disk::kCapacityTextWidth);
  return row;
}

std::string diskListHeader(texts::UiLanguage lang, bool withWriteState) {
  const texts::TextPair& header = withWriteState ? texts::kDiskListHeaderWithWrite : texts::kDiskListHeader;
  return texts::utf8ToCp1251(header.in(lang));
}

}  // namespace vartena::disktexts
