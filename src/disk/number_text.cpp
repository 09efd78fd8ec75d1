/*
 * Converts between numbers and fixed-width text without using the locale or throwing on bad input.
 * The parsers differ in how they treat a non-digit: parseDecimal13 counts it as 0, while the other
 * two stop there. The fixed-width formatters answer with question marks when a value does not fit,
 * so the field keeps its width.
 */
#include "disk/number_text.h"

#include <array>

namespace vartena::disk {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint64_t kTop16Bits = 0xFFFF000000000000ULL;

std::uint64_t digitValue(char c) { return c >= '0' && c <= '9' ? static_cast<std::uint64_t>(c - '0') : 0; }

}  // namespace

std::string formatDecimal64(std::uint64_t value) {
  // The largest 64-bit value, 18446744073709551615, fills all 20 places.
  std::array<char, 20> digits{};
  std::size_t n = 0;
  // The test comes last so that zero still produces one digit.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::string text;
  text.reserve(n);
  while (n > 0) text.push_back(digits[--n]);
  return text;
}

std::uint64_t parseDecimal13(std::string_view text) {
  if (text.size() > 13) text = text.substr(text.size() - 13);
  std::array<char, 13> field;
  field.fill('0');
  // Right-aligns the text: "12345678901" becomes "0012345678901", so high is 12 and low is
  // 345678901, joined as 12 × 10^9 + 345678901.
  for (std::size_t i = 0; i < text.size(); ++i) field[13 - text.size() + i] = text[i];
  std::uint64_t high = 0;
  for (std::size_t i = 0; i < 4; ++i) high = high * 10 + digitValue(field[i]);
  std::uint64_t low = 0;
  for (std::size_t i = 4; i < 13; ++i) low = low * 10 + digitValue(field[i]);
  return high * 1'000'000'000ULL + low;
}

std::uint32_t parseDecimal(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10u + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// Fields must be right-aligned: "  12" gives 12, but a space after the digits multiplies, so "12 "
// gives 120.
std::uint32_t parseDecimalSpaced(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c == ' ') {
      value *= 10u;
    } else if (c >= '0' && c <= '9') {
      value = value * 10u + static_cast<std::uint32_t>(c - '0');
    } else {
      break;
    }
  }
  return value;
}

std::string byteToHex(std::uint8_t byte) { return {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}; }

std::string bytesToHex(ByteSpan bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text.push_back(kHexDigits[b >> 4]);
    text.push_back(kHexDigits[b & 0x0F]);
  }
  return text;
}

std::string formatGrouped13(std::uint64_t value) {
  // A value of more than ten digits does not fit: its low digits alone would be a wrong number.
  if ((value & kTop16Bits) || value >= 10'000'000'000ULL) return "? ??? ??? ???";
  std::string text(13, ' ');
  // Digit positions from the right: 12 11 10 | 8 7 6 | 4 3 2 | 0; 9, 5 and 1 are separators.
  constexpr std::array<std::size_t, 10> kPositions = {12, 11, 10, 8, 7, 6, 4, 3, 2, 0};
  for (std::size_t i = 0; i < kPositions.size(); ++i) {
    // Leaves the remaining places blank, while the i > 0 test keeps a lone "0" for zero. For
    // 1234567 the last digit written is the 1 at position 4, giving "    1 234 567".
    if (value == 0 && i > 0) break;
    text[kPositions[i]] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return text;
}

std::string formatDecimal11(std::uint64_t value) {
  if ((value & kTop16Bits) || value >= 100'000'000'000ULL) return std::string(11, '?');
  std::string digits = formatDecimal64(value);
  // The limit above keeps digits to 11 characters, so this subtraction cannot wrap.
  return std::string(11 - digits.size(), ' ') + digits;
}

}  // namespace vartena::disk
