/*
 * Builds 512-byte boot sectors in memory and checks what decodeBootSector reads from them.
 * signedSector gives zeros with the closing mark, and the NTFS and FAT builders lay their fields
 * over it by byte offset. The tests compare decoded fields, then alter valid sectors to see what
 * is refused and what a missing mark changes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "disk/boot_sector.h"
#include "disk/le_bytes.h"

namespace vartena::disk {
namespace {

std::vector<std::uint8_t> signedSector() {
  std::vector<std::uint8_t> s(512, 0);
  // Stored little-endian, so byte 510 is 0x55 and byte 511 is 0xAA. With the default check, a
  // sector lacking the mark decodes as BootKind::None.
  put16(s, 510, 0xAA55);
  return s;
}

std::vector<std::uint8_t> ntfsSector() {
  auto s = signedSector();
  putBytes(s, 3, "NTFS    ", 8);
  put8(s, 0x0D, 8);
  put64(s, 0x28, 0x1'2345'6789ull);  // beyond 32 bits
  put64(s, 0x30, 786'432);
  put64(s, 0x38, 2);
  // FAT marks further down must not matter once "NTFS" is seen.
  putBytes(s, 0x52, "FAT32   ", 8);
  return s;
}

std::vector<std::uint8_t> fat32Sector() {
  auto s = signedSector();
  putBytes(s, 3, "mkfs.fat", 8);
  put8(s, 0x0D, 16);
  put16(s, 0x0E, 32);
  // The 16-bit total and the 16-bit FAT size at 0x16 stay zero, so both counts have to come from
  // the 32-bit fields at 0x20 and 0x24.
  put16(s, 0x11, 0);
  put16(s, 0x13, 0);
  put32(s, 0x20, 2'097'152);
  put32(s, 0x24, 2'044);
  put32(s, 0x2C, 2);
  putBytes(s, 0x52, "FAT32   ", 8);
  return s;
}

// One total is passed as zero: with (40'000, 0) the 16-bit field supplies totalSectors, with (0,
// 1'000'000) the 32-bit one does.
std::vector<std::uint8_t> fat16Sector(std::uint16_t total16, std::uint32_t total32) {
  auto s = signedSector();
  put8(s, 0x0D, 4);
  put16(s, 0x0E, 4);
  put16(s, 0x11, 512);
  put16(s, 0x13, total16);
  put16(s, 0x16, 200);
  put32(s, 0x20, total32);
  putBytes(s, 0x36, "FAT16   ", 8);
  return s;
}

TEST(BootSector, Ntfs) {
  const BootSectorInfo b = decodeBootSector(ntfsSector());
  EXPECT_EQ(b.kind, BootKind::Ntfs);
  EXPECT_EQ(b.sectorsPerCluster, 8);
  EXPECT_EQ(b.totalSectors, 0x1'2345'6789ull);
  EXPECT_EQ(b.mftLcn, 786'432u);
  EXPECT_EQ(b.mftMirrLcn, 2u);
  EXPECT_EQ(b.fatSectors, 0u);
  EXPECT_EQ(b.rootCluster, 0u);
}

TEST(BootSector, Fat32) {
  const BootSectorInfo b = decodeBootSector(fat32Sector());
  EXPECT_EQ(b.kind, BootKind::Fat32);
  EXPECT_EQ(b.sectorsPerCluster, 16);
  EXPECT_EQ(b.reservedSectors, 32);
  EXPECT_EQ(b.totalSectors, 2'097'152u);
  EXPECT_EQ(b.fatTotal32, 2'097'152u);
  EXPECT_EQ(b.fatSectors, 2'044u);
  EXPECT_EQ(b.rootCluster, 2u);
  EXPECT_EQ(b.mftLcn, 0u);
}

TEST(BootSector, Fat16TotalFromEitherField) {
  const BootSectorInfo small = decodeBootSector(fat16Sector(40'000, 0));
  EXPECT_EQ(small.kind, BootKind::Fat16);
  EXPECT_EQ(small.totalSectors, 40'000u);
  EXPECT_EQ(small.fatTotal16, 40'000);
  EXPECT_EQ(small.sectorsPerCluster, 4);
  EXPECT_EQ(small.reservedSectors, 4);
  EXPECT_EQ(small.fatSectors, 200u);
  // FAT16 has no root cluster field and the builder sets none, so the decoder supplies this 2
  // itself.
  EXPECT_EQ(small.rootCluster, 2u);
  EXPECT_EQ(small.rootEntries, 512);
  const BootSectorInfo large = decodeBootSector(fat16Sector(0, 1'000'000));
  EXPECT_EQ(large.totalSectors, 1'000'000u);
  EXPECT_EQ(large.fatTotal32, 1'000'000u);
}

TEST(BootSector, NotRecognised) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  auto unsignedNtfs = ntfsSector();
  put16(unsignedNtfs, 510, 0);
  auto shortNtfs = ntfsSector();
  shortNtfs.resize(511);
  auto lowerCase = ntfsSector();
  putBytes(lowerCase, 3, "ntfs", 4);
  // The FAT32 mark left by ntfsSector has to go too, or the sector could pass as FAT32 once its
  // name no longer matches.
  putBytes(lowerCase, 0x52, "\0\0\0\0", 4);
  const std::vector<Case> cases = {
      {"zeros with mark", signedSector()},
      {"no 0xAA55", unsignedNtfs},
      {"shorter than a sector", shortNtfs},
      {"lower-case name", lowerCase},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    const BootSectorInfo b = decodeBootSector(c.bytes);
    EXPECT_EQ(b.kind, BootKind::None) << c.name;
    EXPECT_EQ(b.sectorsPerCluster, 0) << c.name;
    EXPECT_EQ(b.totalSectors, 0u) << c.name;
  }
}

TEST(BootSector, SignatureCanBeIgnored) {
  auto s = ntfsSector();
  put16(s, 510, 0);
  EXPECT_EQ(decodeBootSector(s, SignatureCheck::Ignored).kind, BootKind::Ntfs);
  EXPECT_EQ(decodeBootSector(s, SignatureCheck::Ignored).mftLcn, 786'432u);
}

TEST(BootSector, LongerSpanUsesItsFirstSector) {
  auto s = fat32Sector();
  // The mark counts at byte 510, not at the end of the span, which holds 0xEE here.
  s.resize(4096, 0xEE);
  EXPECT_EQ(decodeBootSector(s).kind, BootKind::Fat32);
}

}  // namespace
}  // namespace vartena::disk
