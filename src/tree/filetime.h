// NTFS FILETIME values (100-nanosecond units since 1601-01-01 UTC) as text and as Unix time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vartena::tree {

constexpr std::size_t kFileTimeTextSize = 16;

// "YYYY.MM.DD hh:mm" in UTC, no time-zone shift, every field zero-padded. A time after
// 9999-12-31 23:59 cannot be written in four year digits and gives "????.??.?? ??:??".
// out receives exactly 16 characters, no terminator.
void formatFileTime(std::uint64_t fileTime, char* out);
std::string fileTimeText(std::uint64_t fileTime);

struct UnixTime {
  std::int64_t seconds = 0;       // since 1970-01-01 UTC; negative before
  std::uint32_t nanoseconds = 0;  // 0 to 999,999,900
};

// Exact conversion (every FILETIME fits: the result stays within ±2^41 seconds).
UnixTime fileTimeToUnix(std::uint64_t fileTime);

}  // namespace vartena::tree
