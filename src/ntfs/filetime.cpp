/*
 * Turns 64-bit FILETIME counts (100 ns ticks since 1601) into a fixed-width date text and into
 * Unix time. The text path drops the seconds, splits the minutes into days and minute of day, and
 * converts the days to a calendar date before writing digits. No state is kept between calls.
 */
#include "ntfs/filetime.h"

#include <cstring>

namespace vartena::ntfs {

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;
constexpr std::int64_t kLastYear = 9999;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date (the usual era-based algorithm).
CivilDate civilFromDays(std::int64_t days) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so one
  // formula fits the month lengths. Day 0 becomes era 4, year 369, day 306, mp 10: 1970-01-01.
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const auto dayOfEra = static_cast<std::uint64_t>(days - era * 146'097);
  const std::uint64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const std::uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::uint64_t mp = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

void putDigits(char* out, std::uint64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

// A date fills out[0] to out[15]; no NUL is added.
void formatFileTime(std::uint64_t fileTime, char* out) {
  const std::uint64_t totalMinutes = fileTime / kTicksPerSecond / 60;
  const auto days = static_cast<std::int64_t>(totalMinutes / 1440);
  const std::uint64_t minuteOfDay = totalMinutes % 1440;
  const CivilDate date = civilFromDays(days - kDaysFrom1601To1970);
  // putDigits keeps the low digits, so year 10000 would read 0000.
  if (date.year > kLastYear) {
    std::memcpy(out, "????.??.?? ??:??", kFileTimeTextSize);
    return;
  }
  putDigits(out, static_cast<std::uint64_t>(date.year), 4);
  out[4] = '.';
  putDigits(out + 5, date.month, 2);
  out[7] = '.';
  putDigits(out + 8, date.day, 2);
  out[10] = ' ';
  putDigits(out + 11, minuteOfDay / 60, 2);
  out[13] = ':';
  putDigits(out + 14, minuteOfDay % 60, 2);
}

std::string fileTimeText(std::uint64_t fileTime) {
  std::string text(kFileTimeTextSize, ' ');
  formatFileTime(fileTime, text.data());
  return text;
}

UnixTime fileTimeToUnix(std::uint64_t fileTime) {
  UnixTime t;
  // Dividing before the shift keeps nanoseconds non-negative: half a second before 1970 gives -1 s
  // and 500,000,000 ns.
  t.seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kSecondsFrom1601To1970;
  t.nanoseconds = static_cast<std::uint32_t>(fileTime % kTicksPerSecond) * 100;
  return t;
}

}  // namespace vartena::ntfs
