/*
 * Composes the texts of the cloning protocol and returns them as strings; writing them is left to
 * the caller. Labels are taken in the chosen language and converted to cp1251, where a character
 * is one byte, so widths counted in bytes are also columns. cloneStatistics turns the raw counts
 * of a copy into figures, and cloneStatisticsBlock prints them with the time and LBA formatters.
 */
#include "service/clone_protocol.h"

#include <cstdio>

#include "disk/number_text.h"
#include "texts/clone_texts.h"
#include "texts/cp1251.h"

namespace vartena::service {
namespace {

using texts::UiLanguage;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kCrLf2 = "\r\n\r\n";

std::string cp(const texts::TextPair& pair, UiLanguage lang) { return texts::utf8ToCp1251(pair.in(lang)); }

// Cuts a longer text as well as padding a shorter one, so the result has exactly width bytes.
std::string field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Disk numbers count from 0 and are shown from 1, so 0 gives "1" and 8 gives "9". Other numbers
// fall back to "1", which keeps the field at one character.
std::string diskDigit(disk::DiskNumber n) { return std::string(1, static_cast<char>('1' + (n >= 0 && n < 9 ? n : 0))); }

// The format must take exactly one unsigned long long, as the value is cast to that type.
std::string printed(const char* format, std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::string formatLba13(std::uint64_t value) {
  // Ten digits and three spaces fill the 13 characters exactly; from eleven digits on the spaces
  // have to go.
  if (value < 10'000'000'000ULL) return disk::formatGrouped13(value);
  if (value < 10'000'000'000'000ULL) return printed("%13llu", value);
  return "? ??? ??? ???";
}

std::string cloneHeaderBlock(const CloneHeader& h, UiLanguage lang) {
  // The number sign takes three bytes in UTF-8 and one in cp1251, so it must be converted for the
  // block to keep its length.
  const std::string number = texts::utf8ToCp1251("№-");
  std::string out;
  // The blanks before the line ends, one here and two after the target's number, are part of the
  // template and count towards its fixed size.
  out += cp(texts::kProtocolSourceDrive, lang) + " " + field(h.sourceSerial, 20) + "  " + number + diskDigit(h.source) +
         " " + kCrLf;
  out += cp(texts::kProtocolSourceStart, lang) + formatLba13(h.first) + " " + kCrLf;
  out += cp(texts::kProtocolSourceEnd, lang) + formatLba13(h.last) + " " + kCrLf2;
  out += cp(texts::kProtocolOutputDrive, lang) + " " + field(h.targetSerial, 20) + "  " + number + diskDigit(h.target) +
         "  " + kCrLf;
  out += cp(texts::kProtocolOutputStart, lang) + formatLba13(h.targetFirst) + " " + kCrLf2;
  return out;
}

std::string cloneOutcomeLine(CloneLine line, UiLanguage lang, disk::Lba at, int systemCode) {
  switch (line) {
    case CloneLine::Complete: return cp(texts::kProtocolComplete, lang) + kCrLf2;
    case CloneLine::Stopped: return cp(texts::kProtocolStopped, lang) + kCrLf2;
    case CloneLine::SourceLost:
      return cp(texts::kProtocolStoppedAt, lang) + disk::formatDecimal64(at) + cp(texts::kProtocolSourceLostTail, lang) +
             kCrLf2;
    case CloneLine::WriteFailed:
      return cp(texts::kProtocolStoppedAt, lang) + disk::formatDecimal64(at) + cp(texts::kProtocolWriteFailedTail, lang) +
             std::to_string(systemCode) + "." + kCrLf2;
  }
  // Reached only by a value outside the enumeration; every named case returns above.
  return {};
}

// Hours wrap at 24, as for a clock: 90000 seconds give "01:00:00".
std::string clockText(std::uint64_t s) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(s / 3600 % 24),
                static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
  return text;
}

// Hours do not wrap here: 90000 seconds give "25:00:00".
std::string elapsedText(std::uint64_t s) {
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02u:%02u", static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
  return text;
}

std::string remainingText(std::uint64_t s) {
  // Limits the time to 999:59:59, the largest that fits the three-digit hours.
  if (s > 999ULL * 3600 + 59 * 60 + 59) s = 999ULL * 3600 + 59 * 60 + 59;
  char text[32];
  std::snprintf(text, sizeof text, "%03u:%02u:%02u", static_cast<unsigned>(s / 3600), static_cast<unsigned>(s / 60 % 60),
                static_cast<unsigned>(s % 60));
  return text;
}

std::string cloneStatisticsBlock(const CloneStatistics& st, UiLanguage lang) {
  std::string out;
  out += cp(texts::kProtocolStarted, lang) + field(st.startTime, 8) + cp(texts::kProtocolPassed, lang) +
         elapsedText(st.elapsedSeconds) + cp(texts::kProtocolRemained, lang) + remainingText(st.remainingSeconds) + kCrLf2;
  // The CHS form always assumes 255 heads and 63 sectors per track.
  std::string cylinder(7, ' '), head(3, ' '), sector(2, ' '), lba(13, ' ');
  // Without a copied sector the four fields stay blank at their usual widths, so the line keeps
  // its shape.
  if (st.lastCopied) {
    const disk::Lba l = *st.lastCopied;
    // Sectors count from 1, cylinders and heads from 0: LBA 20000 is cylinder 1, head 62, sector
    // 30.
    cylinder = printed("%7llu", l / 63 / 255);
    head = printed("%3llu", l / 63 % 255);
    sector = printed("%2llu", l % 63 + 1);
    lba = formatLba13(l);
  }
  out += cp(texts::kProtocolCylinder, lang) + cylinder + cp(texts::kProtocolHead, lang) + head +
         cp(texts::kProtocolSector, lang) + sector + cp(texts::kProtocolLba, lang) + lba + kCrLf2;
  out += cp(texts::kProtocolSpeed, lang) + disk::formatDecimal11(st.kilobytesPerSecond) + kCrLf2;
  out += cp(texts::kProtocolBadSectors, lang) + printed("%7llu", st.badSectors) + kCrLf2;
  return out;
}

CloneStatistics cloneStatistics(const std::string& startTime, std::uint64_t elapsedMs, std::uint64_t copied,
                                std::uint64_t left, std::optional<disk::Lba> lastCopied, std::uint64_t badSectors) {
  CloneStatistics st;
  st.startTime = startTime;
  st.elapsedSeconds = elapsedMs / 1000;
  st.lastCopied = lastCopied;
  st.badSectors = badSectors;
  // A copy of less than one second has zero elapsed seconds here, so speed and remaining time stay
  // 0 and nothing is divided by zero.
  if (st.elapsedSeconds != 0 && copied != 0) {
    // Whole sectors per second: 100000 sectors in 30 seconds give 3333, hence 1706 KB/s, and 50000
    // sectors left give 15 seconds. With fewer sectors than seconds it is 0, which the test below
    // keeps out of the division.
    const std::uint64_t perSecond = copied / st.elapsedSeconds;
    st.kilobytesPerSecond = perSecond * 512 / 1000;
    if (perSecond != 0) st.remainingSeconds = left / perSecond;
  }
  return st;
}

}  // namespace vartena::service
