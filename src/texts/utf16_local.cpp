#include "texts/utf16_local.h"

#include <bit>
#include <cstring>

#include "texts/cp1251.h"

namespace vartena::texts {
namespace {

constexpr bool isHighSurrogate(std::uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(std::uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::uint16_t unitAt(const std::uint8_t* utf16le, std::size_t i) {
  return static_cast<std::uint16_t>(utf16le[2 * i] | (utf16le[2 * i + 1] << 8));
}

// Four units at once while every one is ASCII and none is NUL: the units' high bytes and bit 7
// of their low bytes are clear, and no unit is zero.
bool fourPlainUnits(const std::uint8_t* utf16le, std::uint64_t& v) {
  constexpr std::uint64_t kNotAscii = 0xFF80FF80FF80FF80ull;
  constexpr std::uint64_t kLaneOnes = 0x0001000100010001ull;
  constexpr std::uint64_t kLaneTops = 0x8000800080008000ull;
  std::memcpy(&v, utf16le, sizeof v);  // one load; the units are little-endian
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return (v & kNotAscii) == 0 && ((v - kLaneOnes) & ~v & kLaneTops) == 0;
}

}  // namespace

std::size_t utf16ToLocal(const std::uint8_t* utf16le, std::size_t units, char* out, std::size_t outSize,
                         bool* plainAscii) {
  if (plainAscii != nullptr) *plainAscii = false;
  if (outSize == 0) return 0;
  const std::size_t room = outSize - 1;
  std::size_t n = 0;  // bytes written
  std::size_t i = 0;  // units read
  // Most names are plain ASCII: one unit gives one byte, four at a time.
  for (std::uint64_t v = 0; i + 4 <= units && n + 4 <= room && fourPlainUnits(utf16le + 2 * i, v); i += 4, n += 4) {
    out[n] = static_cast<char>(v);
    out[n + 1] = static_cast<char>(v >> 16);
    out[n + 2] = static_cast<char>(v >> 32);
    out[n + 3] = static_cast<char>(v >> 48);
  }
  bool ascii = true;
  while (i < units && n < room) {
    const std::uint16_t u = unitAt(utf16le, i++);
    // A NUL would end the text for every reader, so it ends the name here too.
    if (u == 0) break;
    if (u < 0x80) {
      out[n++] = static_cast<char>(u);
      continue;
    }
    ascii = false;
    if (isHighSurrogate(u) && i < units && isLowSurrogate(unitAt(utf16le, i))) {
      ++i;  // a character beyond the 16-bit plane: none of them is in code page 1251
      out[n++] = '?';
      continue;
    }
    out[n++] = static_cast<char>(unicodeToCp1251(u));
  }
  out[n] = '\0';
  if (plainAscii != nullptr) *plainAscii = ascii && n == units;
  return n;
}

void appendUtf16leAsUtf8(std::string& out, const std::uint8_t* utf16le, std::size_t units) {
  // The ASCII start of the name (most names are ASCII to the end), a byte per unit, four at a time.
  const std::size_t start = out.size();
  out.resize(start + units);
  char* const plain = out.data() + start;
  std::size_t i = 0;
  for (std::uint64_t v = 0; i + 4 <= units && fourPlainUnits(utf16le + 2 * i, v); i += 4) {
    plain[i] = static_cast<char>(v);
    plain[i + 1] = static_cast<char>(v >> 16);
    plain[i + 2] = static_cast<char>(v >> 32);
    plain[i + 3] = static_cast<char>(v >> 48);
  }
  for (; i < units; ++i) {
    const std::uint16_t u = unitAt(utf16le, i);
    if (u == 0 || u >= 0x80) break;
    plain[i] = static_cast<char>(u);
  }
  out.resize(start + i);
  for (; i < units; ++i) {
    char32_t u = unitAt(utf16le, i);
    if (u == 0) break;
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    if (isHighSurrogate(static_cast<std::uint16_t>(u)) && i + 1 < units && isLowSurrogate(unitAt(utf16le, i + 1))) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unitAt(utf16le, i + 1) - 0xDC00u);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    appendUtf8(out, u);
  }
}

}  // namespace vartena::texts
