#include "texts/utf16_local.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vartena::texts {

std::size_t utf16ToLocal(const std::uint8_t* utf16le, std::size_t units, char* out, std::size_t outSize) {
  if (outSize == 0) return 0;
  const std::size_t limit = std::min(units, outSize - 1);
  std::size_t n = 0;
  // Most names are plain Latin-1: four units at a time while every high byte is 0 and no low
  // byte is (a NUL unit ends the name and is left to the loop below).
  constexpr std::uint64_t kHighBytes = 0xFF00FF00FF00FF00ull;
  constexpr std::uint64_t kLaneOnes = 0x0001000100010001ull;
  constexpr std::uint64_t kLaneTops = 0x8000800080008000ull;
  for (; n + 4 <= limit; n += 4) {
    std::uint64_t v = 0;
    std::memcpy(&v, utf16le + 2 * n, sizeof v);  // one load; the units are little-endian
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    if ((v & kHighBytes) != 0 || ((v - kLaneOnes) & ~v & kLaneTops) != 0) break;
    out[n] = static_cast<char>(v);
    out[n + 1] = static_cast<char>(v >> 16);
    out[n + 2] = static_cast<char>(v >> 32);
    out[n + 3] = static_cast<char>(v >> 48);
  }
  for (; n < limit; ++n) {
    const std::uint8_t low = utf16le[2 * n];
    const std::uint8_t high = utf16le[2 * n + 1];
    std::uint8_t byte = 0;
    if (high == 0x00) {
      byte = low;
    } else if (high == 0x04) {
      // The 64 basic Cyrillic letters U+0410-U+044F sit at 0xC0-0xFF in code page 1251.
      byte = (low >= 0x10 && low <= 0x4F) ? static_cast<std::uint8_t>(low + 0xB0) : low;
    } else {
      break;
    }
    // A NUL would end the text for every reader, so it ends the name here too.
    if (byte == 0) break;
    out[n] = static_cast<char>(byte);
  }
  out[n] = '\0';
  return n;
}

}  // namespace vartena::texts
