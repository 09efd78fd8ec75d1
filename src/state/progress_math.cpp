/*
 * Holds the arithmetic and text formatting of the progress display: timer periods, percentages,
 * speed, remaining time. The functions keep no state and use whole numbers throughout, so results
 * are rounded down.
 */
#include "state/progress_math.h"

#include <cstdio>

namespace vartena::state {

int progressPeriodMs(ProgressKind kind) {
  switch (kind) {
    case ProgressKind::WaitP: return 500;
    case ProgressKind::WaitR: return 1000;
    case ProgressKind::Scan: return 1000;
    case ProgressKind::WritClon: return 5000;
    case ProgressKind::Wait:
    case ProgressKind::WaitFoto:
    case ProgressKind::FindUf:
    case ProgressKind::Find:
    case ProgressKind::CleanLd:
    case ProgressKind::Extract:
    case ProgressKind::IndWrit:
    case ProgressKind::FndWrit: return 2000;
  }
  return 2000;
}

int scanPeriodMs(std::uint64_t firstLba, std::uint64_t lastLba) {
  // A reversed range is a short one: it must not wrap into a huge difference.
  std::uint64_t span = lastLba >= firstLba ? lastLba - firstLba : 0;
  return span >= 1'000'000 ? 5000 : 1000;
}

int progressPercent(std::uint64_t done, std::uint64_t total) {
  constexpr std::uint64_t kLimit28 = std::uint64_t{1} << 28;
  // Scaling both keeps the ratio and stops done * 100 from overflowing: 300,000,000 of 600,000,000
  // becomes 300,000 of 600,000, still 50.
  if (done >= kLimit28 || total >= kLimit28) {
    done /= 1000;
    total /= 1000;
  }
  // Tested after the scaling, which can itself turn a total below 1000 into 0.
  if (total == 0) return 0;
  std::uint64_t percent = done * 100 / total;
  return percent > 100 ? 100 : static_cast<int>(percent);
}

int scanProgressPercent(std::uint64_t done, std::uint64_t total) {
  int percent = progressPercent(done, total);
  return percent > 99 ? 99 : percent;
}

int nextIndicatorPosition(int position) {
  int next = position + 6;
  // Starting from 2 the values run 2, 8, and so on to 98; the next would be 104, so it returns to
  // 2.
  return next > 100 ? 2 : next;
}

std::optional<SpeedEstimate> estimateSpeed(std::uint64_t elapsedMs, std::uint64_t doneSectors, std::uint64_t totalSectors) {
  std::uint64_t seconds = elapsedMs / 1000;
  if (seconds == 0) return std::nullopt;
  SpeedEstimate e;
  // For 2,048,000 sectors in 10 seconds this is 204,800 * 512 / 1000 = 104,857, hence 104
  // megabytes per second.
  e.kilobytesPerSecond = doneSectors / seconds * 512 / 1000;
  e.megabytesPerSecond = e.kilobytesPerSecond / 1000;
  // Also guards the division below; anything slower than 1 megabyte per second gets no estimate.
  if (e.megabytesPerSecond == 0) return std::nullopt;
  std::uint64_t left = totalSectors > doneSectors ? totalSectors - doneSectors : 0;
  // Counts whole millions of sectors: 8,000,000 left at 104 gives 8 * 512 / 104 = 39 seconds, and
  // less than a million left gives 0.
  e.remainingSeconds = left / 1'000'000 * 512 / e.megabytesPerSecond;
  return e;
}

std::string formatRemainingTime(std::uint64_t seconds) {
  constexpr std::uint64_t kLongest = 999 * 3600 + 59 * 60 + 59;  // what three hour digits hold
  if (seconds > kLongest) seconds = kLongest;
  std::uint64_t hours = seconds / 3600;
  unsigned minutes = static_cast<unsigned>(seconds / 60 % 60);
  unsigned secs = static_cast<unsigned>(seconds % 60);
  // All three forms are nine characters wide, so the digits stay aligned on the right: 3725
  // seconds give "001:02:05", and 65 give "01:05" after four spaces.
  char text[16];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%03u:%02u:%02u", static_cast<unsigned>(hours), minutes, secs);
  else if (minutes > 0)
    std::snprintf(text, sizeof text, "    %02u:%02u", minutes, secs);
  else
    std::snprintf(text, sizeof text, "       %02u", secs);
  return text;
}

std::string formatSpeed(std::uint64_t kilobytesPerSecond) {
  char text[24];
  std::snprintf(text, sizeof text, "%5llu", static_cast<unsigned long long>(kilobytesPerSecond));
  return text;
}

}  // namespace vartena::state
