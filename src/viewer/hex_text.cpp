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

// The two hexadecimal digits of every byte.
constexpr std::array<std::array<char, 2>, 256> makePairs() {
  std::array<std::array<char, 2>, 256> p{};
  for (std::size_t b = 0; b < 256; ++b) p[b] = {kHexDigits[b >> 4], kHexDigits[b & 0xF]};
  return p;
}
constexpr auto kPairs = makePairs();

// Column of byte k (0 to 15) of a hexadecimal line: the ninth group follows an extra space.
constexpr std::size_t hexColumn(std::size_t k) { return k * 3 + (k >= 8 ? 1 : 0); }
// Column of byte k in a character line.
constexpr std::size_t charColumn(std::size_t k) { return 1 + k + (k >= 8 ? 2 : 0); }

std::uint8_t byteAt(disk::ByteSpan sector, std::size_t i) { return i < sector.size() ? sector[i] : 0; }

}  // namespace

void buildHexText(disk::ByteSpan sector, HexText& out) {
  if (sector.size() < kHexLines * 16) {
    std::array<std::uint8_t, kHexLines * 16> padded{};
    std::copy(sector.begin(), sector.end(), padded.begin());
    buildHexText(padded, out);
    return;
  }
  for (std::size_t r = 0; r < kHexLines; ++r) {
    char* row = out.rows[r].data();
    const std::uint8_t* bytes = sector.data() + r * 16;
    // Each byte writes its two digits and the space after them; the ninth group's extra space
    // and the last group's end are put in afterwards.
    for (std::size_t k = 0; k < 15; ++k) {
      const auto& pair = kPairs[bytes[k]];
      char* at = row + hexColumn(k);
      at[0] = pair[0];
      at[1] = pair[1];
      at[2] = ' ';
    }
    const auto& last = kPairs[bytes[15]];
    row[hexColumn(15)] = last[0];
    row[hexColumn(15) + 1] = last[1];
    row[hexColumn(8) - 1] = ' ';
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
