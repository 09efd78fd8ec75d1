#include "viewer/hex_text.h"

#include <array>
#include <bit>
#include <cstring>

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

// Of every byte its two hexadecimal digits and a space, as the four bytes of a word ready to be
// stored at once (the fourth byte is overwritten by the next group or put right afterwards).
constexpr std::array<std::uint32_t, 256> makeGroups() {
  std::array<std::uint32_t, 256> g{};
  for (std::size_t b = 0; b < 256; ++b) {
    const auto high = static_cast<std::uint32_t>(static_cast<unsigned char>(kHexDigits[b >> 4]));
    const auto low = static_cast<std::uint32_t>(static_cast<unsigned char>(kHexDigits[b & 0xF]));
    g[b] = high | low << 8 | std::uint32_t{' '} << 16 | std::uint32_t{' '} << 24;
  }
  return g;
}
constexpr auto kGroups = makeGroups();
static_assert(std::endian::native == std::endian::little, "a group's first digit is its lowest byte");

// Column of byte k (0 to 15) of a hexadecimal line: the ninth group follows an extra space.
constexpr std::size_t hexColumn(std::size_t k) { return k * 3 + (k >= 8 ? 1 : 0); }
// Column of byte k in a character line.
constexpr std::size_t charColumn(std::size_t k) { return 1 + k + (k >= 8 ? 2 : 0); }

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
    // Each byte stores its digits and the spaces after them in one word, the last group its two
    // digits alone; the ninth group's extra space is the fourth byte of the eighth group's word.
    for (std::size_t k = 0; k < 15; ++k) std::memcpy(row + hexColumn(k), &kGroups[bytes[k]], 4);
    std::memcpy(row + hexColumn(15), &kGroups[bytes[15]], 2);
  }
}

void buildCharText(disk::ByteSpan sector, CharSet set, CharText& out) {
  if (sector.size() < kHexLines * 16) {
    std::array<std::uint8_t, kHexLines * 16> padded{};
    std::copy(sector.begin(), sector.end(), padded.begin());
    buildCharText(padded, set, out);
    return;
  }
  const CharTable& table = charTable(set);
  for (std::size_t r = 0; r < kHexLines; ++r) {
    char* row = out.rows[r].data();
    const std::uint8_t* bytes = sector.data() + r * 16;
    row[0] = ' ';
    row[charColumn(8) - 2] = ' ';
    row[charColumn(8) - 1] = ' ';
    row[CharText::kWidth - 1] = ' ';
    for (std::size_t k = 0; k < 16; ++k) row[charColumn(k)] = static_cast<char>(table[bytes[k]]);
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
