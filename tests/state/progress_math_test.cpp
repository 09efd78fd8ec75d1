// Progress arithmetic: bar positions with the 28-bit scaling, the WAIT indicator, timer periods,
// the speed estimate and the remaining-time text.
#include <gtest/gtest.h>

#include "state/progress_math.h"

namespace vartena::state {
namespace {

TEST(ProgressMath, PercentWithTwentyEightBitScaling) {
  struct Case {
    std::uint64_t done, total;
    int percent;
  };
  const std::uint64_t big = std::uint64_t{1} << 28;
  const Case cases[] = {
      {0, 100, 0},
      {50, 100, 50},
      {100, 100, 100},
      {1, 3, 33},
      {0, 0, 0},              // no total
      {5, 0, 0},
      // done * 100 would not fit 32 bits here; scaling keeps the quotient right
      {big - 1, big, 100},   // total past 28 bits: both /1000 give 268435 / 268435
      {big - 2001, big - 1, 99},  // both fit: exact
      {big / 2, big, 49},     // 134217 / 268435 after scaling
      {999, big, 0},          // both divided by 1000 first: 0 of 268435
      {500'000'000, 1'000'000'000, 50},
      {200, 100, 100},        // never past a full bar
  };
  for (const Case& c : cases) EXPECT_EQ(progressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
  EXPECT_EQ(scanProgressPercent(100, 100), 99);
  EXPECT_EQ(scanProgressPercent(98, 100), 98);
}

TEST(ProgressMath, IndicatorAdvancesBySixAndRestartsAtTwo) {
  int position = 0;
  std::vector<int> seen;
  for (int i = 0; i < 20; ++i) seen.push_back(position = nextIndicatorPosition(position));
  EXPECT_EQ(seen[0], 6);
  EXPECT_EQ(seen[15], 96);
  EXPECT_EQ(seen[16], 2);  // 102 passes 100
  EXPECT_EQ(seen[17], 8);
  EXPECT_EQ(nextIndicatorPosition(94), 100);  // 100 itself has not passed 100
  EXPECT_EQ(nextIndicatorPosition(100), 2);
}

TEST(ProgressMath, TimerPeriods) {
  EXPECT_EQ(scanPeriodMs(0, 999'999), 1000);
  EXPECT_EQ(scanPeriodMs(0, 1'000'000), 5000);
  EXPECT_EQ(scanPeriodMs(500, 1'000'499), 1000);
  EXPECT_EQ(scanPeriodMs(500, 1'000'500), 5000);
  EXPECT_EQ(scanPeriodMs(2'000'000, 10), 1000);  // a reversed range is no long scan
  struct Case {
    ProgressKind kind;
    int ms;
  };
  const Case cases[] = {{ProgressKind::Wait, 2000},     {ProgressKind::WaitP, 500},    {ProgressKind::WaitR, 1000},
                        {ProgressKind::WaitFoto, 2000}, {ProgressKind::Scan, 1000},    {ProgressKind::FindUf, 2000},
                        {ProgressKind::WritClon, 5000}, {ProgressKind::Find, 2000},    {ProgressKind::CleanLd, 2000},
                        {ProgressKind::Extract, 2000},  {ProgressKind::IndWrit, 2000}, {ProgressKind::FndWrit, 2000}};
  for (const Case& c : cases) EXPECT_EQ(progressPeriodMs(c.kind), c.ms);
}

TEST(ProgressMath, SpeedAndRemainingTime) {
  struct Case {
    std::uint64_t elapsedMs, done, total;
    bool estimate;
    std::uint64_t kbps, mbps, remaining;
  };
  const Case cases[] = {
      {999, 1'000'000, 10'000'000, false, 0, 0, 0},           // under one second: no estimate
      {0, 0, 100, false, 0, 0, 0},
      {10'000, 19'000, 1'000'000, false, 972, 0, 0},          // 972 KB/s is below 1 MB/s
      {10'000, 20'000, 1'000'000, true, 1024, 1, 0},          // (980,000 / 1e6) truncates to 0
      {10'000, 200'000, 100'200'000, true, 10240, 10, 5120},  // 100 M left -> 100 * 512 / 10
      {1'000, 2'000'000, 2'000'000, true, 1'024'000, 1024, 0},
      {1'000, 3'000'000, 2'000'000, true, 1'536'000, 1536, 0},  // more done than the total
  };
  for (const Case& c : cases) {
    auto e = estimateSpeed(c.elapsedMs, c.done, c.total);
    ASSERT_EQ(e.has_value(), c.estimate) << c.elapsedMs << " " << c.done;
    if (!e) continue;
    EXPECT_EQ(e->kilobytesPerSecond, c.kbps);
    EXPECT_EQ(e->megabytesPerSecond, c.mbps);
    EXPECT_EQ(e->remainingSeconds, c.remaining);
  }
}

TEST(ProgressMath, RemainingTimeBlanksLeadingHoursAndMinutes) {
  struct Case {
    std::uint64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "       00"},      {42, "       42"},      {60, "    01:00"},      {307, "    05:07"},
      {3599, "    59:59"},   {3600, "001:00:00"},   {3723, "001:02:03"},   {36000, "010:00:00"},
      {999 * 3600 + 59 * 60 + 59, "999:59:59"},   {5'000'000, "999:59:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatRemainingTime(c.seconds), c.text) << c.seconds;
  EXPECT_STREQ(kUnknownRemainingTime, "??:??:??");
  EXPECT_EQ(formatSpeed(972), "  972");
  EXPECT_EQ(formatSpeed(1234567), "1234567");
}

}  // namespace
}  // namespace vartena::state
