/*
 * Decodes UTF-8 one sequence at a time: the lead byte tells how many continuation bytes follow,
 * each of them adds six bits, and the result is written as one unit or a surrogate pair.
 */
#include "sample/utf.h"

namespace vartena::sample {

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t cp = 0xFFFD;
    std::size_t extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    }
    if (extra > 0) {
      if (i + extra >= text.size()) {
        cp = 0xFFFD;
        extra = text.size() - i - 1;
      } else {
        for (std::size_t k = 1; k <= extra; ++k) {
          const auto c = static_cast<unsigned char>(text[i + k]);
          if ((c & 0xC0) != 0x80) {
            cp = 0xFFFD;
            // The offending byte is not consumed but decoded afresh as a lead: C3 41 gives U+FFFD
            // and then "A".
            extra = k - 1;
            break;
          }
          cp = (cp << 6) | (c & 0x3F);
        }
      }
    }
    i += extra + 1;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // Splits the remaining 20 bits into two halves: U+1F600 becomes D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
    }
  }
  return out;
}

}  // namespace vartena::sample
