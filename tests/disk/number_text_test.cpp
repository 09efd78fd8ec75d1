/*
 * Checks the conversions between numbers and text and between LBA and cylinder, head and sector.
 * Most tests run a table of inputs with their exact results, chosen around the limits: 2^32, the
 * widest number a field can hold, and one digit more. The fixed-width formatters fill a field with
 * question marks when a number does not fit. The CHS tests clamp addresses to a geometry of 255
 * heads and 63 sectors, then convert there and back.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "disk/chs.h"
#include "disk/number_text.h"

namespace vartena::disk {
namespace {

constexpr std::uint64_t k2to32 = 1ULL << 32;

TEST(NumberText, FormatDecimal64) {
  const std::array<std::pair<std::uint64_t, const char*>, 5> cases = {{
      {0, "0"}, {7, "7"}, {k2to32, "4294967296"}, {1000000000000ULL, "1000000000000"},
      {UINT64_MAX, "18446744073709551615"},
  }};
  for (auto [value, text] : cases) EXPECT_EQ(formatDecimal64(value), text) << value;
}

TEST(NumberText, ParseDecimal13) {
  // Shorter texts behave as if padded in front to thirteen places, then split. 4294967296 becomes
  // 0004 and 294967296, and 4 × 10^9 + 294967296 gives the value back.
  const std::array<std::pair<const char*, std::uint64_t>, 9> cases = {{
      {"9999999999999", 9999999999999ULL},  // thirteen nines: 10^13 - 1
      {"12345", 12345},
      {"   12345", 12345},                   // spaces in front count as zeros
      {"1 2", 102},                          // a space between digits is a zero digit
      {"4294967296", k2to32},                // the four/nine split joins across 2^32
      {"1000000000", 1000000000},
      {"0", 0},
      {"", 0},
      {"99999999999999", 9999999999999ULL},  // of fourteen characters the last thirteen count
  }};
  for (auto [text, value] : cases) EXPECT_EQ(parseDecimal13(text), value) << '"' << text << '"';
}

TEST(NumberText, ParseDecimalAndSpacedVariant) {
  EXPECT_EQ(parseDecimal("123"), 123u);
  // The literal is in two pieces because \0 followed directly by 7 would be read as one octal
  // escape. The explicit length of 4 keeps the NUL and the 7 inside the view.
  EXPECT_EQ(parseDecimal(std::string_view("42\0" "7", 4)), 42u);  // stops at the NUL
  EXPECT_EQ(parseDecimal("4294967295"), 4294967295u);
  EXPECT_EQ(parseDecimal("4294967296"), 0u);  // modulo 2^32, digit by digit
  EXPECT_EQ(parseDecimal(" 12"), 0u);         // plain variant: a space is not a digit
  EXPECT_EQ(parseDecimalSpaced("   12"), 12u);
  EXPECT_EQ(parseDecimalSpaced("12 "), 120u);
  EXPECT_EQ(parseDecimalSpaced("     "), 0u);
}

TEST(NumberText, Hex) {
  EXPECT_EQ(byteToHex(0x00), "00");
  EXPECT_EQ(byteToHex(0xAB), "AB");
  // The leading zero is kept, so each byte takes exactly two characters and bytesToHex can join
  // them without separators.
  EXPECT_EQ(byteToHex(0x0F), "0F");
  const std::array<std::uint8_t, 4> bytes = {0x55, 0xAA, 0x01, 0xFE};
  EXPECT_EQ(bytesToHex(bytes), "55AA01FE");
  EXPECT_EQ(bytesToHex(ByteSpan{}), "");
}

TEST(NumberText, FormatGrouped13) {
  // With its group spaces, a ten-digit number fills all thirteen places. One digit more gives
  // question marks in the same grouping, so a column keeps its width and no cut number can pass
  // for a real one.
  const std::array<std::pair<std::uint64_t, const char*>, 9> cases = {{
      {0, "            0"},
      {5, "            5"},
      {1234, "        1 234"},
      {1000000, "    1 000 000"},
      {k2to32, "4 294 967 296"},
      {9999999999ULL, "9 999 999 999"},
      {10000000000ULL, "? ??? ??? ???"},         // eleven digits do not fit
      {0x0000FFFFFFFFFFFFULL, "? ??? ??? ???"},
      {0x0001000000000000ULL, "? ??? ??? ???"},  // a top-16 bit set
  }};
  for (auto [value, text] : cases) EXPECT_EQ(formatGrouped13(value), text) << value;
  EXPECT_EQ(formatGrouped13(UINT64_MAX), "? ??? ??? ???");
}

TEST(NumberText, FormatDecimal11) {
  // Without group spaces, eleven digits fit into eleven places. The last value is 281474976710656,
  // which has fifteen.
  const std::array<std::pair<std::uint64_t, const char*>, 6> cases = {{
      {0, "          0"},
      {1234, "       1234"},
      {k2to32, " 4294967296"},
      {99999999999ULL, "99999999999"},
      {100000000000ULL, "???????????"},  // twelve digits do not fit eleven places
      {0x0001000000000000ULL, "???????????"},
  }};
  for (auto [value, text] : cases) EXPECT_EQ(formatDecimal11(value), text) << value;
}

// 1000 cylinders of 255 × 63.
DiskGeometry geometry() {
  DiskGeometry g;
  g.cylinders = 1000;
  g.heads = 255;
  g.sectorsPerTrack = 63;
  // 16,065,000 sectors, exactly the product of the three dimensions. The last LBA is therefore
  // also the last sector of the last cylinder.
  g.totalSectors = 1000ULL * 255 * 63;
  g.bytesPerSector = 512;
  return g;
}

TEST(Chs, ChsToLbaWithClamping) {
  const DiskGeometry g = geometry();
  struct Case {
    ChsAddress typed;
    Lba lba;
    const char* why;
  };
  // A value that is too large moves to the last sector of its unit, and the largest unit decides.
  // Head 255 on cylinder 2 gives 764 × 63 + 62 = 48194, the end of that cylinder, and the typed
  // sector 5 is dropped.
  const std::array<Case, 8> cases = {{
      {{0, 0, 1}, 0, "first sector"},
      {{0, 1, 1}, 63, "second head"},
      {{1, 0, 1}, 16065, "second cylinder"},
      {{0, 0, 0}, 0, "sector 0 is taken as 1"},
      {{2, 3, 64}, (2ULL * 255 + 3) * 63 + 62, "sector above the track: last of the track"},
      {{2, 255, 5}, (2ULL * 255 + 254) * 63 + 62, "head beyond: last sector of the cylinder"},
      {{1000, 0, 1}, 1000ULL * 255 * 63 - 1, "cylinder beyond: last sector of the disk"},
      {{4000000000u, 300, 0}, 1000ULL * 255 * 63 - 1, "cylinder beyond wins over a bad head"},
  }};
  for (const Case& c : cases) EXPECT_EQ(chsToLba(c.typed, g), c.lba) << c.why;
}

TEST(Chs, LbaToChsClampsAndRoundTrips) {
  const DiskGeometry g = geometry();
  const LbaChs first = lbaToChs(0, g);
  EXPECT_EQ(first.lba, 0u);
  EXPECT_EQ(first.chs.cylinder, 0u);
  EXPECT_EQ(first.chs.head, 0u);
  EXPECT_EQ(first.chs.sector, 1u);

  const LbaChs beyond = lbaToChs(k2to32 * 7, g);  // an LBA beyond the disk is its last LBA
  EXPECT_EQ(beyond.lba, g.totalSectors - 1);
  EXPECT_EQ(beyond.chs.cylinder, 999u);
  EXPECT_EQ(beyond.chs.head, 254u);
  EXPECT_EQ(beyond.chs.sector, 63u);

  // The values sit on both sides of a track and a cylinder boundary: 62 is 0/0/63, 63 is 0/1/1,
  // 16064 is 0/254/63 and 16065 is 1/0/1.
  for (Lba lba : {Lba{62}, Lba{63}, Lba{16064}, Lba{16065}, Lba{123456}, g.totalSectors - 1}) {
    const LbaChs r = lbaToChs(lba, g);
    EXPECT_EQ(r.lba, lba);
    EXPECT_EQ(chsToLba(r.chs, g), lba) << lba;
  }
}

TEST(Chs, LbaAbove2To32OnALargeGeometry) {
  DiskGeometry g;
  g.heads = 255;
  g.sectorsPerTrack = 63;
  g.totalSectors = 6ULL * k2to32;  // 12 TiB of 512-byte sectors
  g.cylinders = static_cast<std::uint32_t>(g.totalSectors / 16065);
  // Cut to 32 bits this would be LBA 12345 on cylinder 0. The right answer is cylinder 267350,
  // head 30, sector 2.
  const Lba lba = k2to32 + 12345;
  const LbaChs r = lbaToChs(lba, g);
  EXPECT_EQ(r.lba, lba);
  EXPECT_EQ(r.chs.cylinder, lba / 16065);
  EXPECT_EQ(chsToLba(r.chs, g), lba);
  // The product of cylinder and heads is formed in 64 bits.
  EXPECT_EQ(chsToLba(ChsAddress{g.cylinders - 1, 0, 1}, g), std::uint64_t{g.cylinders - 1} * 16065);
}

TEST(Chs, EmptyGeometryNeverDividesByZero) {
  // Without any sectors there is no last LBA to clamp to, so both directions answer 0.
  const DiskGeometry empty;
  EXPECT_EQ(chsToLba(ChsAddress{5, 5, 5}, empty), 0u);
  EXPECT_EQ(lbaToChs(100, empty).lba, 0u);
}

}  // namespace
}  // namespace vartena::disk
