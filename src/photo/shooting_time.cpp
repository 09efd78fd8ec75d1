/*
 * Checks a camera's date and time text, rewrites its separators so that it can serve in a file
 * name, and reads the calendar date back out of the rewritten form.
 */
#include "photo/shooting_time.h"

#include <algorithm>

#include "disk/number_text.h"

namespace vartena::photo {
namespace {

constexpr std::array<std::size_t, 14> kDigitPositions = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};

std::uint32_t twoDigits(std::string_view s, std::size_t at) {
  return static_cast<std::uint32_t>((s[at] - '0') * 10 + (s[at + 1] - '0'));
}

constexpr bool leapYear(std::uint32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::uint32_t daysInMonth(std::uint32_t year, std::uint32_t month) {
  constexpr std::array<std::uint32_t, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && leapYear(year)) return 29;
  return kDays[month - 1];
}

}  // namespace

bool normaliseShootingTime(std::string_view value, std::span<char, kTimeChars + 1> out) {
  std::fill(out.begin(), out.end(), '\0');
  if (value.size() < kTimeChars) return false;
  // The digits are tested before twoDigits does arithmetic on them. The separators are not tested,
  // because they are overwritten below.
  for (const std::size_t k : kDigitPositions)
    if (value[k] < '0' || value[k] > '9') return false;
  const std::uint32_t year = twoDigits(value, 0) * 100 + twoDigits(value, 2);
  const std::uint32_t month = twoDigits(value, 5);
  const std::uint32_t day = twoDigits(value, 8);
  // The month range must be tested before daysInMonth, which indexes its table with month - 1.
  // 2011:02:29 fails here, since 2011 has 28 days in February.
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
  if (twoDigits(value, 11) > 23 || twoDigits(value, 14) > 59 || twoDigits(value, 17) > 59) return false;
  // Characters after the nineteenth are dropped; the NUL behind the copy comes from the fill
  // above.
  std::copy_n(value.begin(), kTimeChars, out.begin());
  out[4] = '-';
  out[7] = '-';
  out[10] = '_';
  out[13] = '-';
  out[16] = '-';
  return true;
}

CalendarDate dateOf(std::string_view t) {
  if (t.size() < 10) return {};
  return {disk::parseDecimal(t.substr(0, 4)), disk::parseDecimal(t.substr(5, 2)), disk::parseDecimal(t.substr(8, 2))};
}

}  // namespace vartena::photo
