/*
 * Builds two 256-entry tables at compile time that map a raw byte to the cp1251 character
 * displayed for it. Both are constants with static lifetime, so the reference charTable returns
 * stays valid.
 */
#include "viewer/char_table.h"

namespace vartena::viewer {
namespace {

constexpr std::uint8_t kDot = '.';
constexpr std::uint8_t kSection = 0xA7;  // '§' in cp1251

constexpr CharTable makeCp1251() {
  CharTable t{};
  for (unsigned b = 0; b < 256; ++b) {
    const bool hidden = b < 0x20 || b == 0x27 || b == 0x95 || b == 0x98 || b == 0xA0 || b == 0xB6;
    t[b] = hidden ? kDot : static_cast<std::uint8_t>(b);
  }
  // Must follow the loop, which has already mapped '&' to itself.
  t['&'] = kSection;
  return t;
}

constexpr CharTable makeCp866() {
  CharTable t{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint8_t shown = kDot;
    if (b >= 0x20 && b <= 0x7E && b != '+' && b != '-') shown = static_cast<std::uint8_t>(b);
    // The two Cyrillic ranges are split in cp866 but adjoin in cp1251: 0xAF becomes 0xEF and 0xE0
    // becomes 0xF0. Bytes 0xB0 to 0xDF and from 0xF0 up stay dots.
    if (b >= 0x80 && b <= 0xAF) shown = static_cast<std::uint8_t>(b - 0x80 + 0xC0);  // А-Я, а-п
    if (b >= 0xE0 && b <= 0xEF) shown = static_cast<std::uint8_t>(b - 0xE0 + 0xF0);  // р-я
    t[b] = shown;
  }
  t['&'] = kSection;
  return t;
}

constexpr CharTable kCp1251 = makeCp1251();
constexpr CharTable kCp866 = makeCp866();

}  // namespace

const CharTable& charTable(CharSet set) { return set == CharSet::Cp866 ? kCp866 : kCp1251; }

}  // namespace vartena::viewer
