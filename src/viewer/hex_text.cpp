#include "viewer/hex_text.h"

#include <array>

#include "texts/viewer_texts.h"

namespace vartena::viewer {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr std::array<std::array<char, 3>, kHexLines> makeOffsets() {
  std::array<std::array<char, 3>, kHexLines> o{};
  for (std::size_t i = 0; i < kHexLines; ++i) {
    const std::size_t v = i * 16;
    o[i] = {kHexDigits[(v >> 8) & 0xF], kHexDigits[(v >> 4) & 0xF], kHexDigits[v & 0xF]};
  }
  return o;
}
constexpr auto kOffsets = makeOffsets();

// Column of byte k (0 to 15) of a hexadecimal line: the ninth group follows an extra space.
constexpr std::size_t hexColumn(std::size_t k) { return k * 3 + (k >= 8 ? 1 : 0); }
// Column of byte k in a character line.
constexpr std::size_t charColumn(std::size_t k) { return 1 + k + (k >= 8 ? 2 : 0); }

std::uint8_t byteAt(disk::ByteSpan sector, std::size_t i) { return i < sector.size() ? sector[i] : 0; }

}  // namespace

void buildHexText(disk::ByteSpan sector, HexText& out) {
  out.clear();
  for (std::size_t r = 0; r < kHexLines; ++r) {
    char* row = out.rows[r].data();
    for (std::size_t k = 0; k < 16; ++k) {
      const std::uint8_t b = byteAt(sector, r * 16 + k);
      row[hexColumn(k)] = kHexDigits[b >> 4];
      row[hexColumn(k) + 1] = kHexDigits[b & 0xF];
    }
  }
}

void buildCharText(disk::ByteSpan sector, CharSet set, CharText& out) {
  const CharTable& table = charTable(set);
  out.clear();
  for (std::size_t r = 0; r < kHexLines; ++r) {
    char* row = out.rows[r].data();
    for (std::size_t k = 0; k < 16; ++k) row[charColumn(k)] = static_cast<char>(table[byteAt(sector, r * 16 + k)]);
  }
}

std::string_view offsetText(std::size_t line) {
  if (line >= kHexLines) return {};
  return {kOffsets[line].data(), 3};
}

std::string hexHeader(CharSet set) {
  std::string header = texts::kHexHeader;
  header.replace(header.size() - 6, 6, set == CharSet::Cp866 ? " cp866" : "cp1251");
  return header;
}

}  // namespace vartena::viewer
