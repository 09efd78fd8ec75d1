// The hashed system-extension test against a plain search of the published table.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "filters/system_extensions.h"

namespace vartena::filters {
namespace {

bool inTable(const std::array<char, 3>& ext) {
  for (const auto& entry : systemExtensions()) {
    if (entry[0] == 0) break;
    if (entry[0] == ext[0] && entry[1] == ext[1] && entry[2] == ext[2]) return true;
  }
  return false;
}

TEST(SystemExtensionLookup, FindsEveryTableEntry) {
  int entries = 0;
  for (const auto& entry : systemExtensions()) {
    if (entry[0] == 0) break;
    ++entries;
    EXPECT_TRUE(isSystemExtension({entry.data(), 3})) << entry.data();
  }
  EXPECT_EQ(entries, 112);
}

// Every three-byte field over the printable range, lower case and the cp1251 letters' first row
// included, answers as the table does.
TEST(SystemExtensionLookup, AgreesWithTheTableOverEveryPrintableField) {
  std::array<unsigned char, 96 + 16> alphabet{};
  std::size_t n = 0;
  for (unsigned c = 0x20; c < 0x80; ++c) alphabet[n++] = static_cast<unsigned char>(c);
  for (unsigned c = 0xC0; c < 0xD0; ++c) alphabet[n++] = static_cast<unsigned char>(c);
  int mismatches = 0;
  for (unsigned char a : alphabet)
    for (unsigned char b : alphabet)
      for (unsigned char c : alphabet) {
        const std::array<char, 3> ext{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
        if (isSystemExtension({ext.data(), 3}) != inTable(ext)) ++mismatches;
      }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace vartena::filters
