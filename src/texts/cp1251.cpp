/*
 * Converts text between the single-byte code pages 1251 and 866, UTF-8 and UTF-16, with a single
 * Unicode code point as the common step. Decoding a code page byte is a table lookup for the upper
 * 128 values, and appendUtf8 writes the result. The way back to cp1251 reads code points with
 * nextUtf8 and looks them up in reverse tables built at compile time from the forward one, so the
 * two directions cannot drift apart. Input that cannot be represented becomes U+FFFD or '?'
 * instead of stopping the conversion. The tables are constant, so calls share no changing state.
 */
#include "texts/cp1251.h"

#include <array>

namespace vartena::texts {
namespace {

// Code points of the bytes 0x80-0xFF; U+FFFD marks the one byte cp1251 leaves undefined (0x98).
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Indexed by byte - 0x80. The small Cyrillic letters are split here: the first 16 stand at
// 0xA0-0xAF and the rest at 0xE0-0xEF, with the box-drawing characters in between, so no single
// offset could replace the table.
constexpr std::array<char16_t, 128> kCp866High = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The reverse of kCp1251High for the three blocks its code points lie in (Latin-1, Cyrillic,
// general punctuation and letter-like symbols); 0 where cp1251 has no byte for the code point.
struct ReverseBlock {
  char32_t first;
  // Sized for the largest block, 0x200 code points; smaller blocks leave the rest at 0, which
  // reads as "no byte".
  std::array<std::uint8_t, 512> bytes;
};

// Inverts the part of kCp1251High that falls in [first, first + count). For example, entry 0x40
// holds U+0410, so in the block starting at 0x0400 index 0x10 gets 0x80 + 0x40 = 0xC0. The count
// must not exceed 512, the size of the array.
constexpr ReverseBlock reverseBlock(char32_t first, char32_t count) {
  ReverseBlock block{first, {}};
  for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
    const char32_t cp = kCp1251High[i];
    if (cp != 0xFFFD && cp >= first && cp < first + count) block.bytes[cp - first] = static_cast<std::uint8_t>(0x80 + i);
  }
  return block;
}

constexpr std::array<ReverseBlock, 3> kCp1251Reverse = {reverseBlock(0x0080, 0x80), reverseBlock(0x0400, 0x100),
                                                         reverseBlock(0x2000, 0x200)};

}  // namespace

char32_t cp1251ToUnicode(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kCp1251High[byte - 0x80u]};
}

std::uint8_t unicodeToCp1251(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  for (const ReverseBlock& block : kCp1251Reverse) {
    // The test uses the full 512-entry array, not the count the block was built with. The three
    // windows do not overlap, and the unfilled entries give '?'.
    if (cp < block.first || cp - block.first >= block.bytes.size()) continue;
    const std::uint8_t byte = block.bytes[cp - block.first];
    // 0 can serve as the "absent" mark because each stored byte is 0x80 or higher.
    return byte != 0 ? byte : static_cast<std::uint8_t>('?');
  }
  return '?';
}

char32_t cp866ToUnicode(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kCp866High[byte - 0x80u]};
}

// The ranges follow the payload of each form: 7, 11, 16 and 21 bits. U+0416 takes two bytes: 0xC0
// | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  // Two bytes per character fit Cyrillic letters; the euro sign or a dash takes three, and the
  // string then grows by itself.
  out.reserve(cp1251.size() * 2);
  for (char c : cp1251) appendUtf8(out, cp1251ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) appendUtf8(out, cp866ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

// The lead byte gives the length and the top bits, and each following byte adds six more: D0 96
// gives (0x10 << 6) | 0x16 = U+0416. Each path moves pos forward by at least one, which lets the
// loop in utf8ToCp1251 end.
char32_t nextUtf8(std::string_view utf8, std::size_t& pos) {
  const auto b = static_cast<std::uint8_t>(utf8[pos]);
  char32_t cp = 0;
  std::size_t len = 1;
  if (b < 0x80) {
    cp = b;
  } else if ((b & 0xE0) == 0xC0) {
    cp = b & 0x1F;
    len = 2;
  } else if ((b & 0xF0) == 0xE0) {
    cp = b & 0x0F;
    len = 3;
  } else if ((b & 0xF8) == 0xF0) {
    cp = b & 0x07;
    len = 4;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // Checked before the loop reads ahead. A cut sequence uses up the rest of the text and yields
  // one U+FFFD, so utf8ToCp1251 writes a single '?' for it.
  if (pos + len > utf8.size()) {
    pos = utf8.size();
    return 0xFFFD;
  }
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<std::uint8_t>(utf8[pos + k]) & 0x3F);
  pos += len;
  return cp;
}

std::string utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out.push_back(static_cast<char>(unicodeToCp1251(nextUtf8(utf8, i))));
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
      // extra ++i then skips the low half, which would otherwise be taken for a lone surrogate.
      u = 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    appendUtf8(out, u);
  }
  return out;
}

char32_t latinLookalike(char32_t cp) {
  struct Pair {
    char32_t cyrillic;
    char32_t latin;
  };
  // The first letter of each pair is Cyrillic although it looks the same as the second. Retyping
  // it as a Latin letter would stop the match.
  static constexpr Pair kPairs[] = {{U'А', U'A'}, {U'В', U'B'}, {U'Е', U'E'}, {U'К', U'K'}, {U'М', U'M'},
                                    {U'Н', U'H'}, {U'Р', U'P'}, {U'С', U'C'}, {U'Т', U'T'}, {U'Х', U'X'}};
  // The small letters sit 0x20 above the capitals of the basic Cyrillic block.
  const char32_t capital = (cp >= U'а' && cp <= U'я') ? cp - 0x20 : cp;
  for (const Pair& p : kPairs) {
    if (p.cyrillic == capital) return p.latin;
  }
  // Returns cp, not the capital, so a small letter without a lookalike keeps its case.
  return cp;
}

}  // namespace vartena::texts
