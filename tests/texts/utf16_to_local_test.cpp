// utf16ToLocal against the per-unit rule, for names whose special units (a NUL, a Cyrillic
// letter, a unit outside both blocks) fall at every position of the four-unit groups, and for
// output buffers that end at every position.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "texts/utf16_local.h"

namespace vartena::texts {
namespace {

// The rule unit by unit: 0x00xx is xx, 0x04yy a cp1251 letter or yy, anything else or a NUL ends.
std::string reference(const std::vector<std::uint16_t>& units, std::size_t outSize) {
  std::string out;
  for (std::uint16_t u : units) {
    if (out.size() + 1 >= outSize) break;
    std::uint8_t byte = 0;
    const auto low = static_cast<std::uint8_t>(u & 0xFF);
    if ((u >> 8) == 0x00) {
      byte = low;
    } else if ((u >> 8) == 0x04) {
      byte = (low >= 0x10 && low <= 0x4F) ? static_cast<std::uint8_t>(low + 0xB0) : low;
    } else {
      break;
    }
    if (byte == 0) break;
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

TEST(Utf16ToLocal, AgreesWithTheRuleAtEveryPosition) {
  const std::vector<std::uint16_t> specials = {0x0000, 0x0410, 0x044F, 0x0401, 0x00E9, 0x0100, 0x2013, 0xD83D};
  for (std::size_t length = 0; length <= 19; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (std::uint16_t special : specials) {
        std::vector<std::uint16_t> units;
        for (std::size_t i = 0; i < length; ++i) units.push_back(static_cast<std::uint16_t>('a' + i));
        if (at < length) units[at] = special;
        std::vector<std::uint8_t> bytes;
        for (std::uint16_t u : units) {
          bytes.push_back(static_cast<std::uint8_t>(u));
          bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        for (std::size_t outSize = 1; outSize <= length + 2; ++outSize) {
          std::vector<char> out(outSize + 1, '#');
          const std::size_t n = utf16ToLocal(bytes.data(), units.size(), out.data(), outSize);
          const std::string want = reference(units, outSize);
          ASSERT_EQ(std::string(out.data(), n), want) << "length " << length << " at " << at << " unit " << special
                                                      << " outSize " << outSize;
          EXPECT_EQ(out[n], '\0');
          EXPECT_EQ(out[outSize], '#');  // nothing written past the buffer
        }
      }
    }
  }
}

}  // namespace
}  // namespace vartena::texts
