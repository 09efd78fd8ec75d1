// The arithmetic of the progress windows: bar positions, the moving indicator, timer periods,
// transfer speed and the remaining-time text. Pure functions, shared by every progress window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vartena::state {

// The progress windows and their timer periods (milliseconds).
enum class ProgressKind { Wait, WaitP, WaitR, WaitFoto, Scan, FindUf, WritClon, Find, CleanLd, Extract, IndWrit, FndWrit };
int progressPeriodMs(ProgressKind kind);
// SCAN's period: 5000 ms when lastLba - firstLba is 1,000,000 or more, else 1000 ms.
int scanPeriodMs(std::uint64_t firstLba, std::uint64_t lastLba);

// done * 100 / total; when either value does not fit in 28 bits both are first divided by 1000.
// A zero total (after scaling) gives 0.
int progressPercent(std::uint64_t done, std::uint64_t total);
// The same, capped at 99 (SCAN).
int scanProgressPercent(std::uint64_t done, std::uint64_t total);

// The moving indicator of WAIT: +6 per tick, back to 2 after passing 100.
int nextIndicatorPosition(int position);

// One estimate of speed and remaining time from the elapsed milliseconds and the sectors done.
struct SpeedEstimate {
  std::uint64_t kilobytesPerSecond = 0;  // done / seconds * 512 / 1000
  std::uint64_t megabytesPerSecond = 0;  // kilobytes / 1000
  std::uint64_t remainingSeconds = 0;    // ((total - done) / 1,000,000) * 512 / MB per second
};
// Nothing when the elapsed seconds or the speed in megabytes per second is 0 (the window keeps
// its previous texts). doneSectors above totalSectors count as all done.
std::optional<SpeedEstimate> estimateSpeed(std::uint64_t elapsedMs, std::uint64_t doneSectors, std::uint64_t totalSectors);

// The text before the first estimate.
inline constexpr const char* kUnknownRemainingTime = "??:??:??";
// Hours (three digits), ':', minutes (two), ':', seconds (two), nine characters; zero hours and
// then zero minutes are blanked together with their ':' ("001:02:03", "    05:07", "       42").
// Longer times show as "999:59:59".
std::string formatRemainingTime(std::uint64_t seconds);
// "%5d" of the speed in kilobytes per second.
std::string formatSpeed(std::uint64_t kilobytesPerSecond);

}  // namespace vartena::state
