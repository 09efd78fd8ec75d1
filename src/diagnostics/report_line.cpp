/*
 * Lays out each line in a 139-byte array of blanks and separators, puts the fields at fixed
 * columns, then appends the name, whose length is free, and CR LF. putRight does the number
 * columns here and, through fitRight, those of the header, which is a text template overwritten in
 * place. Keeping every replacement as wide as what it replaces is what holds the columns together.
 */
#include "diagnostics/report_line.h"

#include <array>
#include <cstring>

#include "texts/cp1251.h"
#include "texts/diagnostic_texts.h"

namespace vartena::diagnostics {
namespace {

// The separators of the fixed part of a line.
constexpr std::array<std::size_t, 16> kSeparators = {11, 21, 31, 43, 47, 59, 61, 78, 95, 99, 102, 105, 117, 129, 134, 138};

// The digits come lowest first and are laid from the column's right end leftwards: 305 in 11
// characters at column 0 puts '5' at 10, '0' at 9 and '3' at 8. The cells to the left are not
// touched, so the caller has to blank them beforehand. The do loop makes 0 print as "0", and 24
// digits are enough for any 64-bit value, which needs at most 20.
void putRight(char* line, std::size_t column, std::size_t width, std::uint64_t value) {
  char digits[24];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (n > width) {
    std::memset(line + column, '?', width);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) line[column + width - 1 - i] = digits[i];
}

void putOptional(char* line, std::size_t column, std::size_t width, const std::optional<std::uint64_t>& value) {
  if (value) putRight(line, column, width, *value);
}

// Copies up to width bytes of text, control characters as '?'.
void putText(char* line, std::size_t column, std::size_t width, std::string_view text) {
  for (std::size_t i = 0; i < width && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    line[column + i] = c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  }
}

}  // namespace

std::string fitRight(std::uint64_t value, std::size_t width) {
  std::string out(width, ' ');
  putRight(out.data(), 0, width, value);
  return out;
}

void appendReportLine(std::string& out, const ReportLine& l, texts::UiLanguage lang) {
  std::array<char, kNameColumn> line;
  line.fill(' ');
  for (std::size_t s : kSeparators) line[s] = '|';
  char* p = line.data();
  putRight(p, 0, 11, l.lba);
  putOptional(p, 12, 9, l.own);
  putOptional(p, 22, 9, l.parent);
  putOptional(p, 32, 11, l.firstCluster);
  putOptional(p, 44, 3, l.runs);
  putOptional(p, 48, 11, l.size);
  if (l.deleted) {
    static const char kRussianMark = texts::utf8ToCp1251(texts::kReportDeletedMark.ru)[0];
    static const char kEnglishMark = texts::kReportDeletedMark.en[0];
    p[60] = lang == texts::UiLanguage::Russian ? kRussianMark : kEnglishMark;
  }
  putText(p, 62, 16, l.created);
  putText(p, 79, 16, l.modified);
  putText(p, 96, 3, l.type);
  // Numbers start at 0, so disk 0 shows as 1; disk 9 would need two digits and shows '?'.
  if (l.diskNumber >= 0) putRight(p, 101, 1, static_cast<std::uint64_t>(l.diskNumber) + 1);
  if (l.position) {
    const disk::LogicalPosition& pos = *l.position;
    if (pos.driveLetter != 0) {
      p[103] = pos.driveLetter;
      p[104] = ':';
    }
    putRight(p, 106, 11, pos.logicalSector);
    // Outside the data area, or without a known file system, the sector has no cluster and both
    // columns stay blank.
    if (pos.inDataArea && pos.fsKind != disk::FsKind::None && pos.fsKind != disk::FsKind::Unrecognised) {
      putRight(p, 118, 11, pos.cluster);
      putRight(p, 130, 4, pos.sectorInCluster);
    }
  }
  putText(p, 135, 3, l.extension);
  out.append(line.data(), line.size());
  // out may already hold earlier lines; starting at the new name keeps their CR LF from being
  // turned into '?'.
  const std::size_t nameStart = out.size();
  out.append(l.name);
  for (std::size_t i = nameStart; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x20 || c == 0x7F) out[i] = '?';
  }
  out.append("\r\n");
}

std::string formatReportLine(const ReportLine& line, texts::UiLanguage lang) {
  std::string out;
  appendReportLine(out, line, lang);
  return out;
}

std::string structureReportHeader(texts::UiLanguage lang, const ReportRange& range) {
  // The conversion comes first because the column constants count cp1251 bytes, and a Cyrillic
  // letter takes two in UTF-8.
  std::string header = texts::utf8ToCp1251(texts::kStructureReportHeader.in(lang));
  // The mask keeps the character between '1' and '8' whatever the number.
  header[texts::kHeaderDiskDigitColumn] = static_cast<char>('1' + (range.diskNumber & 7));
  header.replace(texts::kHeaderFirstLbaColumn, 11, fitRight(range.firstLba, 11));
  header.replace(texts::kHeaderLastLbaColumn, 11, fitRight(range.lastLba, 11));
  if (range.driveLetter == 0) {
    header.replace(texts::kHeaderLogicalColumn, texts::kHeaderLogicalWidth, std::string(texts::kHeaderLogicalWidth, ' '));
  } else {
    const std::size_t offset =
        lang == texts::UiLanguage::Russian ? texts::kHeaderLetterOffsetRu : texts::kHeaderLetterOffset;
    const char letter = range.driveLetter >= 'a' && range.driveLetter <= 'z'
                            ? static_cast<char>(range.driveLetter - 'a' + 'A')
                            : range.driveLetter;
    header[texts::kHeaderLogicalColumn + offset] = letter;
  }
  return header;
}

}  // namespace vartena::diagnostics
