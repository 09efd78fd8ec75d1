// The name conversions of UTF-16 names: to code page 1251 against glibc's own CP1251 converter
// for every character of the 16-bit plane, the names that once came out cut or wrong, and where
// the special units fall in the four-unit groups; to UTF-8 against hand-written bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "texts/utf16_local.h"

namespace vartena::texts {
namespace {

std::vector<std::uint8_t> bytesOf(const std::u16string& units) {
  std::vector<std::uint8_t> bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<std::uint8_t>(u));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

std::string local(const std::u16string& units, std::size_t outSize = 256) {
  const std::vector<std::uint8_t> bytes = bytesOf(units);
  std::vector<char> out(outSize + 1, '#');
  const std::size_t n = utf16ToLocal(bytes.data(), units.size(), out.data(), outSize);
  EXPECT_EQ(out[n], '\0');
  EXPECT_EQ(out[outSize], '#');  // nothing written past the buffer
  return {out.data(), n};
}

// glibc's conversion of one UTF-16 unit to cp1251: its byte, or nothing when cp1251 has none.
class GlibcCp1251 {
 public:
  GlibcCp1251() : m_cd(iconv_open("CP1251", "UTF-16LE")) {}
  ~GlibcCp1251() {
    if (usable()) iconv_close(m_cd);
  }
  bool usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  std::string convert(char16_t unit) {
    char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 2;
    std::size_t outLeft = sizeof out;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
    return {out, sizeof out - outLeft};
  }

 private:
  iconv_t m_cd;
};

TEST(Utf16ToLocal, EveryCharacterOfThePlaneAsGlibcMapsIt) {
  GlibcCp1251 glibc;
  if (!glibc.usable()) GTEST_SKIP() << "glibc has no CP1251 converter here";
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string want = glibc.convert(static_cast<char16_t>(cp));
    // Inside a name, so that a character outside the page must not end it.
    const std::string got = local(std::u16string{u'a', static_cast<char16_t>(cp), u'z'});
    ASSERT_EQ(got, "a" + (want.empty() ? std::string("?") : want) + "z") << "U+" << std::hex << static_cast<std::uint32_t>(cp);
  }
}

TEST(Utf16ToLocal, NamesOnceCutOrWrong) {
  struct Case {
    std::u16string name;
    std::string cp1251;
  };
  const Case cases[] = {
      {u"Отчёты", "\xCE\xF2\xF7\xB8\xF2\xFB"},
      {u"ЁёІіЇїЄєҐґ", "\xA8\xB8\xB2\xB3\xAF\xBF\xAA\xBA\xA5\xB4"},
      {u"中文文件名.txt", "?????.txt"},
      {u"Ελληνικά.txt", "????????.txt"},
      {u"mixed Ж中😀.bin", "mixed \xC6??.bin"},  // the emoji is one character: one '?'
      {u"café €5 №1", "caf? \x88" "5 \xB9" "1"},
      {std::u16string{u'a', char16_t{0xD83D}, u'b', char16_t{0xDE00}}, "a?b?"},  // lone surrogates
      {std::u16string{u'a', u'b', char16_t{0}, u'c'}, "ab"},                  // a NUL ends the name
  };
  for (const Case& c : cases) EXPECT_EQ(local(c.name), c.cp1251);
}

TEST(Utf16ToLocal, SpecialUnitsAtEveryPositionAndEveryBufferEnd) {
  struct Special {
    std::u16string units;
    std::string bytes;  // "" for a NUL: the name ends there
  };
  const Special specials[] = {{{char16_t{0}}, ""},      {u"А", "\xC0"}, {u"ё", "\xB8"},  {u"é", "?"},
                              {u"\u2013", "\x96"},     {u"😀", "?"},   {u"\u00A0", "\xA0"}};
  for (std::size_t length = 0; length <= 11; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const Special& special : specials) {
        std::u16string name;
        std::string want;
        bool ended = false;
        for (std::size_t i = 0; i < length; ++i) {
          if (i == at) {
            name += special.units;
            ended = ended || special.bytes.empty();
            if (!ended) want += special.bytes;
          } else {
            name.push_back(static_cast<char16_t>('a' + i));
            if (!ended) want.push_back(static_cast<char>('a' + i));
          }
        }
        for (std::size_t outSize = 1; outSize <= want.size() + 2; ++outSize) {
          ASSERT_EQ(local(name, outSize), want.substr(0, outSize - 1))
              << "length " << length << " at " << at << " outSize " << outSize;
        }
      }
    }
  }
}

TEST(Utf16ToLocal, ReadsNoMoreUnitsThanGiven) {
  const std::vector<std::uint8_t> bytes = bytesOf(u"abcdefgh");
  char out[16];
  EXPECT_EQ(utf16ToLocal(bytes.data(), 5, out, sizeof out), 5u);
  EXPECT_EQ(std::string(out), "abcde");
  EXPECT_EQ(utf16ToLocal(bytes.data(), 0, out, sizeof out), 0u);
  EXPECT_EQ(utf16ToLocal(bytes.data(), 8, out, 0), 0u);
}

TEST(Utf16AsUtf8, FullNamesByteForByte) {
  struct Case {
    std::u16string name;
    std::string utf8;
  };
  const Case cases[] = {
      {u"Отчёты", "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82\xD1\x8B"},
      {u"中.txt", "\xE4\xB8\xAD.txt"},
      {u"😀", "\xF0\x9F\x98\x80"},
      {std::u16string{u'a', char16_t{0xDC00}, u'b'}, "a\xEF\xBF\xBD" "b"},
      {std::u16string{u'a', char16_t{0}, u'b'}, "a"},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = bytesOf(c.name);
    std::string out = "x";
    appendUtf16leAsUtf8(out, bytes.data(), c.name.size());
    EXPECT_EQ(out, "x" + c.utf8);
  }
  // A pair cut by the unit count is a lone surrogate.
  const std::vector<std::uint8_t> pair = bytesOf(u"😀");
  std::string cut;
  appendUtf16leAsUtf8(cut, pair.data(), 1);
  EXPECT_EQ(cut, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vartena::texts
