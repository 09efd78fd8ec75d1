// Reading UTF-8 one code point at a time: every sequence length, and bytes that begin no sequence
// or a sequence the text cuts off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texts/cp1251.h"

namespace vartena::texts {
namespace {

TEST(Utf8Decode, CodePointsOneByOne) {
  struct Case {
    std::string text;
    std::vector<char32_t> codePoints;
  };
  const Case cases[] = {
      {"Az", {0x41, 0x7A}},
      {"\xD0\x81\xD1\x91", {0x401, 0x451}},              // Ё ё
      {"\xE4\xB8\xAD", {0x4E2D}},                         // 中
      {"\xF0\x9F\x98\x80!", {0x1F600, 0x21}},             // 😀!
      {"a\x80" "b", {0x61, 0xFFFD, 0x62}},                // a continuation byte alone
      {"x\xE4\xB8", {0x78, 0xFFFD}},                      // cut by the end
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    for (std::size_t pos = 0; pos < c.text.size();) got.push_back(nextUtf8(c.text, pos));
    EXPECT_EQ(got, c.codePoints) << c.text;
  }
  // The cp1251 conversion reads the same way: what cp1251 cannot hold becomes '?'.
  EXPECT_EQ(utf8ToCp1251("\xD0\x81\xE4\xB8\xAD\x80"), "\xA8??");
}

}  // namespace
}  // namespace vartena::texts
