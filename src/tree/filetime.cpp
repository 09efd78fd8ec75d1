#include "tree/filetime.h"

#include <cstring>

namespace vartena::tree {

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr std::uint32_t kLastYear = 9999;
// Days from 0000-03-01 (the start of the computational calendar, whose years begin in March) to
// 1601-01-01: four 400-year cycles and March to December of 1600.
constexpr std::uint32_t kDaysFromMarch0To1601 = 4 * 146'097 + 306;

struct CivilDate {
  std::uint32_t year;
  std::uint32_t month;
  std::uint32_t day;
};

// Days since 1601-01-01 to a proleptic Gregorian date, in 32-bit multiplications and shifts
// (Neri and Schneider's Euclidean affine form). Every FILETIME's day number (below 2^25) fits.
CivilDate civilFromDays(std::uint32_t daysSince1601) {
  const std::uint32_t n = daysSince1601 + kDaysFromMarch0To1601;
  const std::uint32_t n1 = 4 * n + 3;
  const std::uint32_t century = n1 / 146'097;
  const std::uint32_t dayOfCentury = n1 % 146'097 / 4;
  const std::uint64_t p2 = std::uint64_t{2'939'745} * (4 * dayOfCentury + 3);
  const auto yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);
  const std::uint32_t dayOfYear = static_cast<std::uint32_t>(p2) / 2'939'745 / 4;  // from March 1
  const std::uint32_t n3 = 2141 * dayOfYear + 197'913;
  const std::uint32_t month = n3 >> 16;  // 3 to 14
  const std::uint32_t day = (n3 & 0xFFFFu) / 2141 + 1;
  const std::uint32_t january = dayOfYear >= 306 ? 1 : 0;  // January and February end the year
  return {100 * century + yearOfCentury + january, january != 0 ? month - 12 : month, day};
}

// "00" to "99".
constexpr std::array<char, 200> makeTwoDigits() {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}
constexpr std::array<char, 200> kTwoDigits = makeTwoDigits();

void putTwoDigits(char* out, std::uint32_t value) { std::memcpy(out, kTwoDigits.data() + 2 * value, 2); }

}  // namespace

void formatFileTime(std::uint64_t fileTime, char* out) {
  const std::uint64_t totalMinutes = fileTime / kTicksPerMinute;  // below 2^35
  const auto days = static_cast<std::uint32_t>(totalMinutes / 1440);
  const auto minuteOfDay = static_cast<std::uint32_t>(totalMinutes % 1440);
  const CivilDate date = civilFromDays(days);
  if (date.year > kLastYear) {
    std::memcpy(out, "????.??.?? ??:??", kFileTimeTextSize);
    return;
  }
  putTwoDigits(out, date.year / 100);
  putTwoDigits(out + 2, date.year % 100);
  out[4] = '.';
  putTwoDigits(out + 5, date.month);
  out[7] = '.';
  putTwoDigits(out + 8, date.day);
  out[10] = ' ';
  putTwoDigits(out + 11, minuteOfDay / 60);
  out[13] = ':';
  putTwoDigits(out + 14, minuteOfDay % 60);
}

std::string fileTimeText(std::uint64_t fileTime) {
  std::string text(kFileTimeTextSize, ' ');
  formatFileTime(fileTime, text.data());
  return text;
}

UnixTime fileTimeToUnix(std::uint64_t fileTime) {
  UnixTime t;
  t.seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kSecondsFrom1601To1970;
  t.nanoseconds = static_cast<std::uint32_t>(fileTime % kTicksPerSecond) * 100;
  return t;
}

}  // namespace vartena::tree
