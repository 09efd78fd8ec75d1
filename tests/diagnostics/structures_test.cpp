// The structure tests of the scan on hand-made sectors: boot sectors, FAT table starts and the
// pairing of a volume's two tables, FAT directory sectors, and the MFT chain and directory-table
// tracking.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "diagnostics/boot_sector_check.h"
#include "diagnostics/fat_structures.h"
#include "diagnostics/mft_chain.h"
#include "disk/le_bytes.h"

namespace vartena::diagnostics {
namespace {

using Sector = std::array<std::uint8_t, 512>;

// An NTFS boot sector as mkntfs writes it on an image: no geometry (0 sectors per track, 0 heads).
Sector ntfsBoot(std::uint8_t spc = 8, std::uint64_t total = 131071, std::uint64_t mftLcn = 4,
                std::uint8_t perRecord = 0xF6) {
  Sector s{};
  disk::putBytes(s, 3, "NTFS    ", 8);
  disk::put16(s, 0x0B, 512);
  disk::put8(s, 0x0D, spc);
  disk::put32(s, 0x1C, 2048);
  disk::put64(s, 0x28, total);
  disk::put64(s, 0x30, mftLcn);
  disk::put64(s, 0x38, 8191);
  disk::put8(s, 0x40, perRecord);
  disk::put16(s, 510, 0xAA55);
  return s;
}

Sector fatBoot(bool fat32) {
  Sector s{};
  disk::put16(s, 0x0B, 512);
  disk::put8(s, 0x0D, 1);
  disk::put16(s, 0x0E, fat32 ? 32 : 4);
  disk::put8(s, 0x10, 2);
  disk::put32(s, 0x1C, 133120);
  if (fat32) {
    disk::put32(s, 0x20, 81920);
    disk::put32(s, 0x24, 630);
    disk::putBytes(s, 0x52, "FAT32   ", 8);
  } else {
    disk::put16(s, 0x11, 512);
    disk::put16(s, 0x13, 32768);  // a small FAT-16 keeps its size in the 16-bit field
    disk::put16(s, 0x16, 32);
    disk::putBytes(s, 0x36, "FAT16   ", 8);
  }
  disk::put16(s, 510, 0xAA55);
  return s;
}

TEST(BootSectorCheck, OwnFieldsDecideNotTheGeometry) {
  struct Case {
    const char* what;
    Sector sector;
    bool withFat;
    BootKind kind;
  };
  Sector noMark = ntfsBoot();
  disk::put16(noMark, 510, 0);
  Sector bigSectors = ntfsBoot();
  disk::put16(bigSectors, 0x0B, 4096);
  Sector geometry = ntfsBoot();
  disk::put16(geometry, 0x18, 63);
  disk::put16(geometry, 0x1A, 255);
  const Case cases[] = {
      {"mkntfs image, no geometry", ntfsBoot(), false, BootKind::Ntfs},
      {"with a geometry", geometry, false, BootKind::Ntfs},
      {"64 KiB clusters", ntfsBoot(128, 131071, 2), false, BootKind::Ntfs},
      {"2 MiB clusters (negative exponent)", ntfsBoot(0xF4, 1u << 20, 2), false, BootKind::Ntfs},
      {"no 0xAA55", noMark, false, BootKind::None},
      {"4096 bytes per sector", bigSectors, false, BootKind::None},
      {"3 sectors per cluster", ntfsBoot(3), false, BootKind::None},
      {"MFT past the volume", ntfsBoot(8, 131071, 16384), false, BootKind::None},
      {"512-byte FILE records", ntfsBoot(8, 131071, 4, 0xF7), false, BootKind::None},
      {"4 KiB FILE records", ntfsBoot(8, 131071, 4, 0xF4), false, BootKind::Ntfs},
      {"FAT-32 only when FAT is searched", fatBoot(true), false, BootKind::None},
      {"FAT-32", fatBoot(true), true, BootKind::Fat32},
      {"FAT-16 only when FAT is searched", fatBoot(false), false, BootKind::None},
      {"FAT-16", fatBoot(false), true, BootKind::Fat16},
  };
  for (const Case& c : cases) EXPECT_EQ(checkBootSector(c.sector, c.withFat).kind, c.kind) << c.what;

  const BootSectorFound ntfs = checkBootSector(ntfsBoot(), false);
  EXPECT_EQ(ntfs.totalSectors, 131071u);
  EXPECT_EQ(ntfs.hiddenSectors, 2048u);
  EXPECT_EQ(checkBootSector(ntfsBoot(0xF4, 1u << 20, 2), false).sectorsPerCluster, 4096u);
  const BootSectorFound fat16 = checkBootSector(fatBoot(false), true);
  EXPECT_EQ(fat16.totalSectors, 32768u);
  EXPECT_EQ(fat16.fatSectors, 32u);
}

Sector fatTable(std::uint32_t entry0, std::uint32_t entry1) {
  Sector s{};
  disk::put32(s, 0, entry0);
  disk::put32(s, 4, entry1);
  disk::put32(s, 8, 0x0FFFFFF8);  // the root directory's chain end
  for (std::size_t i = 3; i < 128; ++i) disk::put32(s, i * 4, static_cast<std::uint32_t>(i + 1));
  return s;
}

TEST(FatTableStart, MediaAndEndOfChainEntries) {
  EXPECT_TRUE(isFatTableStart(fatTable(0x0FFFFFF8, 0xFFFFFFFF)));
  EXPECT_TRUE(isFatTableStart(fatTable(0x0FFFFFF8, 0x7FFFFFFF)));
  EXPECT_TRUE(isFatTableStart(fatTable(0x0FFFFFF8, 0x0FFFFFFF)));  // as mkfs.fat writes it
  EXPECT_FALSE(isFatTableStart(fatTable(0x0FFFFFF0, 0xFFFFFFFF)));
  EXPECT_FALSE(isFatTableStart(fatTable(0x0FFFFFF8, 0x0FFFFFF0)));
  Sector badTop = fatTable(0x0FFFFFF8, 0xFFFFFFFF);
  disk::put32(badTop, 127 * 4, 0x12000000);
  EXPECT_FALSE(isFatTableStart(badTop));
}

TEST(FatTablePairing, PairsByTheVolumesFatSize) {
  // A 10 GiB FAT-32 with 512-byte clusters has a FAT of 161,320 sectors: its second table lies
  // further than any fixed distance would allow.
  FatTablePairing pairing(nullptr);
  pairing.bootSector(1000, 32, 161320);
  const Sector table = fatTable(0x0FFFFFF8, 0x0FFFFFFF);
  EXPECT_FALSE(pairing.tableStart(1032, table).second);
  const FatTablePairing::Verdict second = pairing.tableStart(1032 + 161320, table);
  EXPECT_TRUE(second.second);
  EXPECT_EQ(second.distance, 161320u);
  // The pair is forgotten: the next table start is a first table again.
  EXPECT_FALSE(pairing.tableStart(1032 + 2 * 161320, table).second);

  // With a known size, a copy at another distance is not the pair.
  FatTablePairing sized(nullptr);
  sized.bootSector(0, 32, 630);
  EXPECT_FALSE(sized.tableStart(32, table).second);
  EXPECT_FALSE(sized.tableStart(32 + 600, table).second);
}

TEST(FatTablePairing, FatSizeFromThePartitionOrTheTablesContent) {
  disk::DiskPartitions d;
  d.slotCount = 1;
  d.slots[0].startLba = 133120;
  d.slots[0].fsKind = disk::FsKind::Fat32;
  d.slots[0].reservedSectors = 32;
  d.slots[0].fatSectors = 630;
  FatTablePairing fromSlot(&d);
  const Sector table = fatTable(0x0FFFFFF8, 0x0FFFFFFF);
  EXPECT_FALSE(fromSlot.tableStart(133152, table).second);
  EXPECT_TRUE(fromSlot.tableStart(133782, table).second);

  // No boot sector known: the second table repeats the first; a different one 200,000 sectors
  // later is a new first table.
  FatTablePairing unknown(nullptr);
  EXPECT_FALSE(unknown.tableStart(5000, table).second);
  EXPECT_TRUE(unknown.tableStart(205000, table).second);
  EXPECT_FALSE(unknown.tableStart(300000, table).second);
  EXPECT_FALSE(unknown.tableStart(500000, fatTable(0x0FFFFFF8, 0xFFFFFFFF)).second);
}

void putEntry(Sector& s, std::size_t index, const char* name11, std::uint8_t attributes, std::uint32_t cluster = 0,
              std::uint8_t caseFlags = 0) {
  const std::size_t off = index * 32;
  disk::putBytes(s, off, name11, 11);
  disk::put8(s, off + 0x0B, attributes);
  disk::put8(s, off + 0x0C, caseFlags);
  disk::put16(s, off + 0x14, static_cast<std::uint16_t>(cluster >> 16));
  disk::put16(s, off + 0x1A, static_cast<std::uint16_t>(cluster));
}

TEST(FatDirectorySector, EntriesDecide) {
  Sector dir{};
  putEntry(dir, 0, ".          ", 0x10, 3);
  putEntry(dir, 1, "..         ", 0x10, 0);
  putEntry(dir, 2, "REPORT  TXT", 0x20, 5, 0x18);
  dir[3 * 32] = 0xE5;
  disk::putBytes(dir, 3 * 32 + 1, "LD     DOC", 10);
  disk::put8(dir, 3 * 32 + 0x0B, 0x20);
  EXPECT_TRUE(isFatDirectorySector(dir));

  Sector zeros{};
  EXPECT_FALSE(isFatDirectorySector(zeros)) << "no short entry";
  Sector lower = dir;
  lower[2 * 32] = 'r';
  EXPECT_FALSE(isFatDirectorySector(lower)) << "lower-case short name";
  Sector badFlags = dir;
  badFlags[15 * 32 + 0x0C] = 0x04;
  EXPECT_FALSE(isFatDirectorySector(badFlags)) << "case flags of an entry past the end";
  Sector badAttribute = dir;
  badAttribute[2 * 32 + 0x0B] = 0x40;
  EXPECT_FALSE(isFatDirectorySector(badAttribute));
  EXPECT_EQ(entryCluster(std::span<const std::uint8_t>(dir).subspan(0, 32)), 3u);
}

TEST(FatDirectoryTracker, TablesOfDirectorySectors) {
  Sector start{};
  putEntry(start, 0, ".          ", 0x10, 7);
  putEntry(start, 1, "..         ", 0x10, 3);
  Sector more{};
  putEntry(more, 0, "FILE    TXT", 0x20, 9);
  Sector rootChild{};
  putEntry(rootChild, 0, ".          ", 0x10, 8);
  putEntry(rootChild, 1, "..         ", 0x10, 0);

  FatDirectoryTracker t;
  EXPECT_FALSE(t.directorySector(100, more));  // a fragment opens
  const auto fragment = t.directorySector(101, start);
  ASSERT_TRUE(fragment);
  EXPECT_EQ(fragment->kind, DirTableKind::Fragment);
  EXPECT_EQ(fragment->startLba, 100u);
  EXPECT_EQ(fragment->sectors, 1u);
  EXPECT_FALSE(t.directorySector(102, more));
  const auto sub = t.otherSector();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->kind, DirTableKind::Subdirectory);
  EXPECT_EQ(sub->startLba, 101u);
  EXPECT_EQ(sub->sectors, 2u);
  EXPECT_EQ(sub->ownCluster, 7u);
  EXPECT_EQ(sub->parentCluster, 3u);
  EXPECT_FALSE(t.otherSector());
  EXPECT_FALSE(t.directorySector(200, rootChild));
  const auto child = t.finish();
  ASSERT_TRUE(child);
  EXPECT_EQ(child->kind, DirTableKind::RootChild);
}

TEST(MftChainTracker, PositionsAgreeingWithNumbersFormAChain) {
  MftChainTracker t;
  EXPECT_FALSE(t.record(2080, 0));
  EXPECT_FALSE(t.gap());
  EXPECT_FALSE(t.record(2082, 1));
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(t.gap());
  EXPECT_FALSE(t.record(2208, 64));  // records 2 to 63 missing, but in their places
  // A record whose position does not fit closes the chain and opens the next.
  const auto closed = t.record(9000, 65);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->startLba, 2080u);
  EXPECT_EQ(closed->endLba, 2208u);
  EXPECT_EQ(closed->firstRecord, 0u);
  EXPECT_EQ(closed->lastRecord, 64u);
  EXPECT_EQ(closed->recordCount(), 65u);
  // A lower number than the chain's first never continues it.
  EXPECT_TRUE(t.record(8998, 64));
  // 999 sectors without a record keep the chain open; the thousandth closes it.
  for (std::uint32_t i = 1; i < kChainGapSectors; ++i) ASSERT_FALSE(t.gap());
  const auto gapClosed = t.gap();
  ASSERT_TRUE(gapClosed);
  EXPECT_EQ(gapClosed->startLba, 8998u);
  EXPECT_FALSE(t.finish());
}

}  // namespace
}  // namespace vartena::diagnostics
