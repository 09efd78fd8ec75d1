/*
 * Computes the reflected CRC-32 byte by byte, with a 256-entry table worked out at compile time.
 */
#include "sample/crc32.h"

#include <array>

namespace vartena::sample {
namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

}  // namespace

std::uint32_t crc32(disk::ByteSpan bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  // Only the low byte meets the input, because the reflected form shifts right.
  for (std::uint8_t b : bytes) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace vartena::sample
