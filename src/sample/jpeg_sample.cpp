/*
 * Builds a complete one-component JPEG in memory, segment by segment. makeJpeg writes the headers
 * and tables first, then derives the DC codes from the same counts it put in the Huffman segment,
 * so the decoder and the scan agree. BitWriter packs the scan behind the headers in the same
 * buffer, and must be finished before the end marker is appended.
 */
#include "sample/jpeg_sample.h"

#include <algorithm>
#include <array>

namespace vartena::sample {
namespace {

// The luminance DC code lengths per category (0 to 11) of the usual table.
constexpr std::array<std::uint8_t, 16> kDcCounts = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};

class BitWriter {
 public:
  explicit BitWriter(ImageBytes& out) : m_out(out) {}
  void put(std::uint32_t bits, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
      m_byte = static_cast<std::uint8_t>((m_byte << 1) | ((bits >> i) & 1));
      if (++m_filled == 8) flushByte();
    }
  }
  // Pads the last byte with ones; on a byte boundary it adds nothing.
  void finish() {
    while (m_filled != 0) put(1, 1);
  }

 private:
  void flushByte() {
    m_out.push_back(m_byte);
    if (m_byte == 0xFF) m_out.push_back(0x00);  // byte stuffing
    m_byte = 0;
    m_filled = 0;
  }
  ImageBytes& m_out;
  std::uint8_t m_byte = 0;
  unsigned m_filled = 0;
};

// The big-endian length counts its own two bytes but not the marker: the 65-byte quantisation body
// gives 67.
void segment(ImageBytes& out, std::uint8_t marker, const ImageBytes& body) {
  out.push_back(0xFF);
  out.push_back(marker);
  const auto length = static_cast<std::uint16_t>(body.size() + 2);
  out.push_back(static_cast<std::uint8_t>(length >> 8));
  out.push_back(static_cast<std::uint8_t>(length));
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

ImageBytes makeJpeg(std::uint16_t width, std::uint16_t height, std::uint32_t seed) {
  // A width of 13 becomes 16, and 0 becomes 8.
  const std::uint16_t w = static_cast<std::uint16_t>(std::max<unsigned>(8, (width + 7u) & ~7u));
  const std::uint16_t h = static_cast<std::uint16_t>(std::max<unsigned>(8, (height + 7u) & ~7u));
  ImageBytes out = {0xFF, 0xD8};
  segment(out, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  // Divisors of 1 leave the DC values below unscaled.
  ImageBytes dqt(65, 1);
  dqt[0] = 0;
  segment(out, 0xDB, dqt);
  segment(out, 0xC0,
          {8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(w >> 8),
           static_cast<std::uint8_t>(w), 1, 1, 0x11, 0});
  ImageBytes dht(1 + kDcCounts.size(), 0x00);  // class 0, table 0, then the code counts
  std::copy(kDcCounts.begin(), kDcCounts.end(), dht.begin() + 1);
  for (std::uint8_t v = 0; v < 12; ++v) dht.push_back(v);
  // An AC table with the end-of-block symbol only: every block is flat.
  dht.push_back(0x10);
  // A single code of length 1 must be the bit 0, which the scan loop writes to end each block.
  dht.push_back(1);
  dht.insert(dht.end(), 15, 0);
  dht.push_back(0x00);
  segment(out, 0xC4, dht);
  segment(out, 0xDA, {1, 1, 0x00, 0, 63, 0});

  // Canonical codes of the DC table.
  std::array<std::uint16_t, 12> code{};
  std::array<std::uint8_t, 12> length{};
  std::uint16_t next = 0;
  std::size_t symbol = 0;
  // Codes count up within a length and double when it grows: category 0 gets 00, categories 1 to 5
  // get 010 to 110, category 6 gets 1110.
  for (unsigned bits = 1; bits <= 16; ++bits) {
    for (unsigned k = 0; k < kDcCounts[bits - 1]; ++k) {
      code[symbol] = next++;
      length[symbol++] = static_cast<std::uint8_t>(bits);
    }
    next = static_cast<std::uint16_t>(next << 1);
  }
  BitWriter bits(out);
  int previous = 0;
  for (unsigned by = 0; by < h / 8u; ++by) {
    for (unsigned bx = 0; bx < w / 8u; ++bx) {
      // A shade per block: a diagonal gradient shifted by the seed, as a DC value of -1024..1016.
      const int shade = static_cast<int>((bx * 16 + by * 24 + seed * 37) % 256);
      // The DC term of a flat 8×8 block is eight times its level. Differences stay within ±2040,
      // so category 11 is the highest needed.
      const int dc = (shade - 128) * 8;
      const int diff = dc - previous;
      previous = dc;
      unsigned category = 0;
      for (int magnitude = diff < 0 ? -diff : diff; magnitude > 0; magnitude >>= 1) ++category;
      bits.put(code[category], length[category]);
      if (category > 0) {
        // Negative differences are stored with a leading 0 bit. With seed 0 the first block has
        // -1024, category 11, and is sent as 1023 in 11 bits.
        const int value = diff < 0 ? diff + (1 << category) - 1 : diff;
        bits.put(static_cast<std::uint32_t>(value), category);
      }
      bits.put(0, 1);  // end of block
    }
  }
  bits.finish();
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

}  // namespace vartena::sample
