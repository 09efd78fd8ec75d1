/*
 * Checks the conversion of FILETIME values, counts of 100-nanosecond ticks since 1601, to a minute
 * text and to Unix seconds with nanoseconds. Dates are mostly given as Unix seconds and shifted to
 * the 1601 epoch by one helper. Both tests reach the ends of the range, from tick zero to the
 * largest 64-bit count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tree/filetime.h"

namespace vartena::tree {
namespace {

constexpr std::uint64_t kTicks = 10'000'000;
// The 11,644,473,600 seconds from 1601 to 1970, in ticks.
constexpr std::uint64_t kUnixEpoch = 116'444'736'000'000'000ull;

std::uint64_t fromUnix(std::int64_t seconds) {
  return kUnixEpoch + static_cast<std::uint64_t>(seconds) * kTicks;
}

TEST(FileTimeText, Cases) {
  struct Case {
    std::uint64_t fileTime;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, "1601.01.01 00:00"},
      {kUnixEpoch, "1970.01.01 00:00"},
      {fromUnix(1'483'228'800), "2017.01.01 00:00"},
      {fromUnix(1'483'228'800) - 1, "2016.12.31 23:59"},      // seconds are dropped, never rounded
      {fromUnix(951'827'640) + 59 * kTicks, "2000.02.29 12:34"},  // leap day of a century leap year
      {fromUnix(4'107'542'400), "2100.03.01 00:00"},           // 2100 has no 29 February
      {fromUnix(253'402'300'799), "9999.12.31 23:59"},
      {fromUnix(253'402'300'800), "????.??.?? ??:??"},
      {~std::uint64_t{0}, "????.??.?? ??:??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree::fileTimeText(c.fileTime), c.text) << c.fileTime;
    // The extra byte must survive, so formatFileTime may not add a terminating zero.
    char raw[tree::kFileTimeTextSize + 1];
    raw[tree::kFileTimeTextSize] = '#';
    tree::formatFileTime(c.fileTime, raw);
    EXPECT_EQ(raw[tree::kFileTimeTextSize], '#');  // exactly 16 characters written
  }
}

TEST(FileTimeToUnix, Cases) {
  EXPECT_EQ(tree::fileTimeToUnix(kUnixEpoch).seconds, 0);
  EXPECT_EQ(tree::fileTimeToUnix(kUnixEpoch).nanoseconds, 0u);
  EXPECT_EQ(tree::fileTimeToUnix(fromUnix(1'483'228'800) + 1234567).seconds, 1'483'228'800);
  EXPECT_EQ(tree::fileTimeToUnix(fromUnix(1'483'228'800) + 1234567).nanoseconds, 123'456'700u);
  EXPECT_EQ(tree::fileTimeToUnix(0).seconds, -11'644'473'600);
  // Before the epoch the seconds round down and the nanoseconds stay positive: one tick earlier is
  // -1 s plus 999,999,900 ns.
  EXPECT_EQ(tree::fileTimeToUnix(kUnixEpoch - 1).seconds, -1);
  EXPECT_EQ(tree::fileTimeToUnix(kUnixEpoch - 1).nanoseconds, 999'999'900u);
  EXPECT_EQ(tree::fileTimeToUnix(~std::uint64_t{0}).seconds, 1'844'674'407'370 - 11'644'473'600);
}

}  // namespace
}  // namespace vartena::tree
