// Every day from 1601 to 9999 as text, against the standard library's civil calendar.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tree/filetime.h"

namespace vartena::tree {
namespace {

TEST(FileTimeCalendar, EveryDayMatchesTheCivilCalendar) {
  using namespace std::chrono;
  constexpr std::uint64_t kTicksPerDay = 864'000'000'000ull;
  const sys_days first = sys_days{year{1601} / January / 1};
  const sys_days last = sys_days{year{9999} / December / 31};
  int mismatches = 0;
  std::uint64_t day = 0;
  for (sys_days d = first; d <= last; d += days{1}, ++day) {
    const year_month_day ymd{d};
    // A different time of day on each day, so the minute field is checked too.
    const std::uint32_t minute = static_cast<std::uint32_t>(day * 37 % 1440);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04d.%02u.%02u %02u:%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), minute / 60, minute % 60);
    const std::uint64_t fileTime = day * kTicksPerDay + minute * 600'000'000ull + 599'999'999ull;
    if (tree::fileTimeText(fileTime) != expected && ++mismatches < 5) ADD_FAILURE() << expected << " " << tree::fileTimeText(fileTime);
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(tree::fileTimeText(day * kTicksPerDay), "????.??.?? ??:??");  // 10000-01-01
}

}  // namespace
}  // namespace vartena::tree
