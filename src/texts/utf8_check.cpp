/*
 * Walks the text sequence by sequence: the lead byte gives the length and the smallest code point
 * allowed, continuation bytes add six bits each, and the first bad sequence ends the check. Empty
 * text is valid.
 */
#include "texts/utf8_check.h"

#include <cstddef>

namespace vartena::texts {

bool isValidUtf8(std::string_view text) {
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    if (lead < 0x80) {
      ++k;
      continue;
    }
    std::size_t more = 0;
    char32_t cp = 0;
    char32_t least = 0;  // the smallest code point that needs this many bytes
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      cp = lead & 0x1F;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      cp = lead & 0x0F;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      cp = lead & 0x07;
      least = 0x10000;
    } else {
      return false;
    }
    // k is below the size here, so the subtraction cannot wrap. E2 82 at the end leaves 2 bytes
    // where 3 are needed: 2 <= 2 fails.
    if (text.size() - k <= more) return false;
    for (std::size_t i = 1; i <= more; ++i) {
      const auto next = static_cast<unsigned char>(text[k + i]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // E0 80 80 gets this far, but decodes to 0, which is below 0x800. ED A0 80 gives the surrogate
    // D800.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    k += more + 1;
  }
  return true;
}

}  // namespace vartena::texts
