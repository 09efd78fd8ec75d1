// Well-formed UTF-8 against hand-written byte strings.
#include <gtest/gtest.h>

#include <string>

#include "texts/utf8_check.h"

namespace vartena::texts {
namespace {

// Each damaged row breaks one rule. C0 AF, E0 80 AF and F0 80 80 AF all spell U+002F in more bytes
// than it needs, ED A0 80 would decode to U+D800, and F4 90 80 80 would be 0x110000, one past the
// highest code point.
TEST(Utf8Check, WellFormedAndDamagedSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII with controls", std::string("a\x01\n\x7F", 4), true},
      {"Cyrillic yo", "\xD1\x91", true},
      {"CJK", "\xE4\xB8\xAD\xE6\x96\x87", true},
      {"emoji", "\xF0\x9F\x98\x80", true},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"U+FFFD", "\xEF\xBF\xBD", true},
      {"a lone continuation byte", "a\x80", false},
      {"0xFF", "\xFF", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut by the end", "\xE4\xB8", false},
      {"a lead byte before ASCII", "\xD1" "a", false},
  };
  for (const Case& c : cases) {
    // The trace names the failing row, as the compared values are just true or false.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
  }
}

}  // namespace
}  // namespace vartena::texts
