// The LZNT1 decoder over chunks written out by hand from the format (stored and compressed
// chunks, back references whose split moves with the position, overlapping copies, short chunks)
// and over damaged ones; and a compression unit that ntfs-3g wrote (in fuzz_regressions), which
// must decode to the text it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ntfs/lznt1.h"

namespace vartena::ntfs {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A chunk: its 16-bit header (size less 3 in bits 0-11, 0x3000 signature, 0x8000 compressed) and data.
Bytes chunk(bool compressed, const Bytes& data) {
  const auto header = static_cast<std::uint16_t>((compressed ? 0xB000 : 0x3000) | (data.size() - 1));
  Bytes c = {static_cast<std::uint8_t>(header), static_cast<std::uint8_t>(header >> 8)};
  c.insert(c.end(), data.begin(), data.end());
  return c;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// out's first bytes, then zeros to its end.
Bytes padded(const Bytes& first, std::size_t size) {
  Bytes b = first;
  b.resize(size, 0);
  return b;
}

TEST(Lznt1, ChunksDecodeAsTheFormatSays) {
  Bytes stored(4096);
  for (std::size_t k = 0; k < stored.size(); ++k) stored[k] = static_cast<std::uint8_t>(k * 13 + 1);
  Bytes twenty = bytesOf("0123456789ABCDEFGHIJ");
  const struct {
    const char* what;
    Bytes in;
    Bytes expected;  // the first bytes of the 8 KiB unit; zeros after them
    std::size_t produced;
  } cases[] = {
      {"a stored chunk of 4,096 bytes", chunk(false, stored), stored, 4096},
      {"literals only", chunk(true, {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), bytesOf("abcdefgh"), 8},
      // Flags 0x08: three literals, then a reference (displacement 3, length 9: 0x2006).
      {"a reference that overlaps what it writes", chunk(true, {0x08, 'a', 'b', 'c', 0x06, 0x20}),
       bytesOf("abcabcabcabc"), 12},
      // After 20 bytes the displacement takes 5 bits: 19 << 11 | (5 - 3) = 0x9802.
      {"the split after 16 bytes",
       chunk(true, Bytes{0x00} + Bytes(twenty.begin(), twenty.begin() + 8) + Bytes{0x00} +
                       Bytes(twenty.begin() + 8, twenty.begin() + 16) + Bytes{0x10} +
                       Bytes(twenty.begin() + 16, twenty.end()) + Bytes{0x02, 0x98}),
       twenty + bytesOf("01234"), 25},
      // The second chunk stands for bytes 4,096 on, however short the first came out.
      {"two chunks", chunk(true, {0x00, 'x', 'y'}) + chunk(true, {0x00, 'z'}),
       padded(bytesOf("xy"), 4096) + bytesOf("z"), 4097},
      {"a zero header ends the unit", chunk(true, {0x00, 'k'}) + Bytes{0, 0} + chunk(true, {0x00, 'q'}), bytesOf("k"), 1},
      {"nothing at all", {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(8192, 0xEE);
    const Lznt1Result r = decompressLznt1(c.in, out);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.produced, c.produced);
    EXPECT_EQ(out, padded(c.expected, 8192));
  }
}

TEST(Lznt1, DamagedChunksStopTheDecodingAndKeepWhatCameBefore) {
  const Bytes good = chunk(true, {0x00, 'o', 'k'});
  const struct {
    const char* what;
    Bytes in;
    std::size_t produced;
  } cases[] = {
      {"a chunk longer than the input", good + Bytes{0x10, 0xB0, 0x00, 'a'}, 2},
      {"a reference at the chunk's start", good + chunk(true, {0x01, 0x00, 0x00}), 2},
      {"a reference before the chunk's start", good + chunk(true, {0x02, 'a', 0x00, 0x10}), 2},
      {"a reference cut in half", good + chunk(true, {0x02, 'a', 0x00}), 2},
      // 'a' then references of 18 bytes each (displacement 1: 0x000F): the 228th passes 4,096.
      {"a chunk that gives more than 4,096 bytes",
       good + chunk(true, [] {
         Bytes d = {0xFE, 'a'};
         for (int k = 0; k < 7; ++k) d.insert(d.end(), {0x0F, 0x00});
         for (int group = 0; group < 40; ++group) {
           d.push_back(0xFF);
           for (int k = 0; k < 8; ++k) d.insert(d.end(), {0x0F, 0x00});
         }
         return d;
       }()),
       2},
      {"a stored chunk longer than the unit's room", chunk(false, Bytes(4096, 1)) + chunk(false, Bytes(4096, 2)) +
                                                          chunk(false, Bytes(4096, 3)), 8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(8192, 0xEE);
    const Lznt1Result r = decompressLznt1(c.in, out);
    if (c.produced == 8192) {
      // The third chunk has no room left: the unit ends with the second.
      EXPECT_TRUE(r.ok);
      EXPECT_EQ(r.produced, 8192u);
      EXPECT_EQ(out, padded(Bytes(4096, 1), 4096) + Bytes(4096, 2));
      continue;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.produced, c.produced);
    EXPECT_EQ(out, padded(bytesOf("ok"), 8192));
  }
}

TEST(Lznt1, AUnitWrittenByNtfs3gDecodesToItsText) {
  // The first compression unit (two 4 KiB clusters) of a file of the line
  // "hello text line for compression\n" repeated, written through ntfs-3g -o compression.
  const std::filesystem::path seed = std::filesystem::path(VARTENA_FUZZ_REGRESSIONS) / "lznt1-ntfs3g-text-unit";
  std::ifstream in(seed, std::ios::binary);
  const Bytes unit{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(unit.size(), 8192u);
  Bytes out(16 * 4096);
  const Lznt1Result r = decompressLznt1(unit, out);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.produced, out.size());
  const std::string line = "hello text line for compression\n";
  std::string text;
  while (text.size() < out.size()) text += line;
  text.resize(out.size());
  EXPECT_EQ(out, bytesOf(text));
}

TEST(Lznt1, SavedFuzzInputsKeepTheUnitsBounds) {
  std::size_t replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VARTENA_FUZZ_REGRESSIONS)) {
    if (entry.path().filename().string().rfind("lznt1-", 0) != 0) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::size_t unit : {std::size_t{16} * 512, std::size_t{16} * 4096}) {
      Bytes out(unit, 0xEE);
      const Lznt1Result r = decompressLznt1(input, out);
      ASSERT_LE(r.produced, out.size());
      if (r.ok) {
        EXPECT_EQ(std::count(out.begin() + static_cast<long>(r.produced), out.end(), 0xEE), 0);
      }
    }
    ++replayed;
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace vartena::ntfs
