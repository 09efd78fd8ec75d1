#include "texts/case_fold.h"

#include <cstdint>

#include "texts/cp1251.h"

namespace vartena::texts {
namespace {

char32_t smallLetter(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
  if (cp >= 0x0391 && cp <= 0x03AB && cp != 0x03A2) return cp + 0x20;  // Greek capitals
  if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;                  // А-Я
  if (cp == 0x0401 || cp == 0x0451) return 0x0435;                     // Ё and ё sort with е
  if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;                  // Ѐ-Џ
  if (cp == 0x0490) return 0x0491;                                     // Ґ
  return cp;
}

}  // namespace

std::string foldCaseUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(smallLetter(b)));
      ++i;
      continue;
    }
    // Two-byte sequences hold every letter folded here; longer ones and stray bytes go as they are.
    if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size() && (static_cast<std::uint8_t>(utf8[i + 1]) & 0xC0) == 0x80) {
      const char32_t cp = (char32_t{b} & 0x1F) << 6 | (static_cast<std::uint8_t>(utf8[i + 1]) & 0x3F);
      appendUtf8(out, smallLetter(cp));
      i += 2;
      continue;
    }
    out.push_back(utf8[i++]);
  }
  return out;
}

}  // namespace vartena::texts
