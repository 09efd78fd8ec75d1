/*
 * Checks how partition discovery turns raw disk bytes into slots. Each test paints boot sectors
 * and partition tables into a DiskImage, serves the bytes through a memory provider, runs
 * discovery and compares the slots, and in places the scheme or hidden state, with literal
 * expectations. The table-driven cases settle which partitions get a slot and in what order, while
 * the single tests below settle how fields and end sectors are decoded and what happens with bad
 * or missing disks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "disk/partition_scan.h"
#include "disktexts/disk_table.h"
#include "fixtures/memory_disk.h"
#include "partitions/disk_image.h"

namespace vartena::partitions_test {
namespace {

using disk::FsKind;

// A type GUID that earns no slot: the GPT case puts a good NTFS volume under it and expects it to
// be passed over.
const sample::Guid kGuidLinuxData = sample::guidFromText("0FC63DAF-8483-4772-8E79-3D69D8477DE4");

// wholeDisk defaults to false, so only the cases with a volume and no partition table need to name
// it.
struct ExpectedSlot {
  disk::Lba start;
  FsKind kind;
  bool wholeDisk = false;
};

// The image is built by a function, so it is made when its test runs and not during static
// initialisation. Scheme and hidden state are four characters wide, padded with blanks, and
// compared exactly.
struct DiscoveryCase {
  const char* name;
  std::function<DiskImage()> build;
  std::vector<ExpectedSlot> slots;
  std::string scheme;
  std::string hidden = "    ";
};

// A chain of `links` EBRs from base 1000, each 100 sectors after the last, each with an NTFS
// logical partition 10 sectors behind it.
DiskImage chainOf(int links, int primaries = 0) {
  // The extended entry follows the primaries in the same four-entry table, so at most three
  // primaries fit. Up to ten links fit in 2000 sectors.
  DiskImage img(2000);
  for (int p = 0; p < primaries; ++p) img.entry(0, p, 0x07, 100 + 100 * static_cast<std::uint32_t>(p)).ntfs(100 + 100 * p, 50);
  img.entry(0, primaries, 0x05, 1000);
  for (int i = 0; i < links; ++i) {
    const std::uint32_t ebr = 1000 + 100 * static_cast<std::uint32_t>(i);
    // The logical start is relative to its own EBR, unlike the link below: in the EBR at 1100 the
    // partition entry 10 means 1110, while the link entry 200 means 1000 + 200 = 1200.
    img.entry(ebr, 0, 0x07, 10).ntfs(ebr + 10, 50);
    if (i + 1 < links) img.entry(ebr, 1, 0x05, 100 * static_cast<std::uint32_t>(i + 1));  // relative to the base
  }
  return img;
}

// Slots are listed in the order discovery must report them. Two limits show up in the chainOf
// cases: chainOf(4, 3) fills six slots and drops the partition at 1310, while chainOf(7) stops at
// five slots, since there the number of EBRs read is what runs out. Names become test names, so
// they must be unique and made of letters, digits or underscores.
const DiscoveryCase kCases[] = {
    {"NoSignatureNoPartitions",
     [] {
       DiskImage img(200);
       img.entry(0, 0, 0x07, 63).ntfs(63, 100);
       // Clears the signature at offset 510 as the last step, so a sound entry and a sound volume
       // are both present and only the signature is missing.
       disk::put16(img.sector(0), 510, 0);
       return img;
     },
     {},
     "    "},
    {"PrimariesOfEachFileSystem",
     [] {
       DiskImage img(2000);
       img.entry(0, 0, 0x07, 63).ntfs(63, 100);
       img.entry(0, 1, 0x0C, 300).fat32(300, 200);
       img.entry(0, 2, 0x06, 600).fat16(600, 150, 0);
       // The boot sector has a signature but no known file system, and that is enough to take a
       // slot as Unrecognised.
       img.entry(0, 3, 0x0B, 900).text(900, 3, "garbage").signature(900);
       return img;
     },
     {{63, FsKind::Ntfs}, {300, FsKind::Fat32}, {600, FsKind::Fat16}, {900, FsKind::Unrecognised}},
     "MBR "},
    {"PartitionWithoutSignatureTakesNoSlot",
     [] {
       DiskImage img(2000);
       // No boot sector is written at 63, so the partition at 300 moves up to become the first
       // slot.
       img.entry(0, 0, 0x07, 63);
       img.entry(0, 1, 0x07, 300).ntfs(300, 100);
       return img;
     },
     {{300, FsKind::Ntfs}},
     "MBR "},
    {"UnknownTypeIsNotRead",
     [] {
       DiskImage img(2000);
       // The volume itself is good NTFS; type 0x83 alone must rule it out before its contents
       // count.
       img.entry(0, 0, 0x83, 63).ntfs(63, 100);
       img.entry(0, 1, 0x07, 300).ntfs(300, 100);
       return img;
     },
     {{300, FsKind::Ntfs}},
     "MBR "},
    {"SuperfloppyNtfs", [] { return DiskImage(400).ntfs(0, 399); }, {{0, FsKind::Ntfs, true}}, "    "},
    {"SuperfloppyFat32", [] { return DiskImage(400).fat32(0, 400); }, {{0, FsKind::Fat32, true}}, "    "},
    {"SuperfloppyFat16", [] { return DiskImage(400).fat16(0, 400, 0); }, {{0, FsKind::Fat16, true}}, "    "},
    {"SuperfloppyFat12IsNotFat16",
     [] { return DiskImage(400).fat16(0, 400, 0, 2, 224, 1, 1, "FAT12   "); },
     {{0, FsKind::Unrecognised, true}},
     "    "},
    {"SeventhPartitionIgnored", [] { return chainOf(4, 3); },
     {{100, FsKind::Ntfs}, {200, FsKind::Ntfs}, {300, FsKind::Ntfs}, {1010, FsKind::Ntfs}, {1110, FsKind::Ntfs},
      {1210, FsKind::Ntfs}},
     "MBR "},
    {"SeventhPartitionIgnoredInLongChain", [] { return chainOf(5, 2); },
     {{100, FsKind::Ntfs}, {200, FsKind::Ntfs}, {1010, FsKind::Ntfs}, {1110, FsKind::Ntfs}, {1210, FsKind::Ntfs},
      {1310, FsKind::Ntfs}},
     "MBR "},
    {"ChainCutAfterFiveEbrs", [] { return chainOf(7); },
     {{1010, FsKind::Ntfs}, {1110, FsKind::Ntfs}, {1210, FsKind::Ntfs}, {1310, FsKind::Ntfs}, {1410, FsKind::Ntfs}},
     "MBR "},
    {"SelfPointingChainEnds",
     [] {
       DiskImage img(2000);
       // Type 0x0F has to open a chain just as 0x05 does in the other cases.
       img.entry(0, 0, 0x0F, 1000);
       img.entry(1000, 0, 0x07, 10).ntfs(1010, 50);
       img.entry(1000, 1, 0x05, 0);  // the link points back at the base itself
       return img;
     },
     {{1010, FsKind::Ntfs}},
     "MBR "},
    {"ChainLoopingBackEnds",
     [] {
       DiskImage img(2000);
       img.entry(0, 0, 0x05, 1000);
       // The two EBRs point at each other: link 100 leads to 1100, and link 0 there leads back to
       // 1000. Each logical partition must be reported once, not again on a second round.
       img.entry(1000, 0, 0x07, 10).ntfs(1010, 50).entry(1000, 1, 0x05, 100);
       img.entry(1100, 0, 0x07, 10).ntfs(1110, 50).entry(1100, 1, 0x05, 0);
       return img;
     },
     {{1010, FsKind::Ntfs}, {1110, FsKind::Ntfs}},
     "MBR "},
    {"Type27ReadAsPrimary",
     [] {
       DiskImage img(2000);
       // The same type is accepted here in the MBR and refused inside a chain by the next case.
       img.entry(0, 0, 0x27, 63).ntfs(63, 100);
       return img;
     },
     {{63, FsKind::Ntfs}},
     "MBR "},
    {"Type27IgnoredInChain",
     [] {
       DiskImage img(2000);
       img.entry(0, 0, 0x05, 1000);
       // Skipping the partition must not stop the walk: the link in this same EBR still leads to
       // 1100, whose FAT-32 volume is the one slot expected.
       img.entry(1000, 0, 0x27, 10).ntfs(1010, 50).entry(1000, 1, 0x05, 100);
       img.entry(1100, 0, 0x0C, 10).fat32(1110, 80);
       return img;
     },
     {{1110, FsKind::Fat32}},
     "MBR "},
    {"GptTakesDataAndEfiVolumesByTypeWhateverTheirName",
     [] {
       DiskImage img(4000);
       img.entry(0, 0, 0xEE, 1, 3999);
       // Arguments are index, type, first sector, last sector and name, with the last sector
       // included: 100 to 199 holds the 100-sector volume.
       img.gptEntry(0, sample::kGuidEfiSystem, 100, 199, "EFI system partition").fat32(100, 100);
       img.gptEntry(1, sample::kGuidBasicData, 200, 499, "Data").ntfs(200, 299);
       img.gptEntry(2, sample::kGuidBasicData, 500, 799, "").fat32(500, 300);
       // Entry 3 is free (a partition number left unused): the walk goes on past it.
       img.gptEntry(4, sample::kGuidBasicData, 800, 999, "ESP").fat32(800, 200);
       // Signed but unrecognised contents take no slot under GPT, whereas under an MBR the same
       // state gives an Unrecognised slot.
       img.gptEntry(5, sample::kGuidBasicData, 1000, 1049, "Basic data partition").text(1000, 3, "XFS").signature(1000);
       // The name is the usual one for a data partition and the volume is good; only the type GUID
       // keeps this entry and the next one out.
       img.gptEntry(6, sample::kGuidRecovery, 1050, 1099, "Basic data partition").ntfs(1050, 49);
       img.gptEntry(7, kGuidLinuxData, 1100, 1149, "Basic data partition").ntfs(1100, 49);
       img.gptEntry(8, sample::kGuidBasicData, 1200, 1150, "Basic data partition").ntfs(1200, 49);  // ends before it starts
       img.gptEntry(9, sample::kGuidBasicData, 0, 0, "Basic data partition");  // ends the walk
       // A sound entry placed after the end of the walk: a slot at 1300 would show that the walk
       // had gone on.
       img.gptEntry(10, sample::kGuidBasicData, 1300, 1399, "Basic data partition").ntfs(1300, 99);
       return img;
     },
     {{100, FsKind::Fat32}, {200, FsKind::Ntfs}, {500, FsKind::Fat32}, {800, FsKind::Fat32}},
     "GPT "},
    {"HiddenDiskUsesTableAt58",
     [] {
       DiskImage img(2000);
       // Sector 0 still carries a valid entry for a volume at 500. That volume must not appear,
       // which shows that the table in sector 58 replaces the one in sector 0 and is not added to
       // it.
       img.text(0, 0, "VarTena ").entry(0, 0, 0x07, 500).ntfs(500, 100);
       img.entry(58, 0, 0x07, 63).ntfs(63, 100);
       img.entry(58, 1, 0x0C, 300).fat32(300, 100);
       return img;
     },
     {{63, FsKind::Ntfs}, {300, FsKind::Fat32}},
     "MBR ",
     "OFF "},
    {"BackupMarkUsesTableAt58",
     [] {
       DiskImage img(2000);
       // Differs from the mark in the case above only by a small t, so the comparison has to be
       // case-sensitive to tell BAK from OFF.
       img.text(0, 0, "Vartena ");
       img.entry(58, 0, 0x07, 63).ntfs(63, 100);
       return img;
     },
     {{63, FsKind::Ntfs}},
     "MBR ",
     "BAK "},
    {"HiddenSuperfloppy",
     [] {
       DiskImage img(400);
       // The boot sector is read from 58, yet the slot is expected to start at 0, because the
       // volume is the whole disk.
       img.text(0, 0, "VarTena ").ntfs(58, 399);
       return img;
     },
     {{0, FsKind::Ntfs, true}},
     "    ",
     "OFF "},
};

class DiscoveryTable : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(DiscoveryTable, SlotsSchemeAndHiddenState) {
  const DiscoveryCase& c = GetParam();
  testing::MemoryDiskProvider provider;
  provider.add(0, c.build().bytes());
  const disk::DiskPartitions d = disk::discoverDisk(provider, 0);
  ASSERT_TRUE(d.record.present);
  EXPECT_EQ(d.scheme, c.scheme);
  EXPECT_EQ(d.hiddenState, c.hidden);
  // Fatal on a mismatch, since the loop below indexes slots by the expected count.
  ASSERT_EQ(d.slotCount, static_cast<int>(c.slots.size()));
  for (std::size_t i = 0; i < c.slots.size(); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_EQ(d.slots[i].startLba, c.slots[i].start);
    EXPECT_EQ(d.slots[i].fsKind, c.slots[i].kind);
    EXPECT_EQ(d.slots[i].wholeDisk, c.slots[i].wholeDisk);
  }
  // Places beyond the count must be empty, so code that scans the whole array finds no stale
  // volume.
  for (std::size_t i = c.slots.size(); i < d.slots.size(); ++i) EXPECT_EQ(d.slots[i].fsKind, FsKind::None);
}

INSTANTIATE_TEST_SUITE_P(Partitions, DiscoveryTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DiscoveryCase>& p) { return std::string(p.param.name); });

// Each volume gets differing numbers for its fields, so a value read from the wrong offset shows
// up. End sectors are inclusive, and the size is the end minus the start.
TEST(Discovery, DecodesEveryFieldOfEachFileSystem) {
  DiskImage img(3000);
  img.entry(0, 0, 0x07, 63).ntfs(63, 1000, 786432, 2, 8);
  img.entry(0, 1, 0x0C, 1100).fat32(1100, 800, 7, 5, 38, 1);
  img.entry(0, 2, 0x0E, 2000).fat16(2000, 0, 700, 3, 256, 6, 2);
  testing::MemoryDiskProvider provider;
  provider.add(0, img.bytes());
  const disk::DiskPartitions d = disk::discoverDisk(provider, 0);
  ASSERT_EQ(d.slotCount, 3);

  const disk::LogicalDisk& n = d.slots[0];
  // For NTFS the sector total is added without subtracting one: 63 + 1000 = 1063. The FAT volumes
  // below do subtract it, so 800 sectors from 1100 end at 1899 and give a size of 799.
  EXPECT_EQ(n.endLba, 63u + 1000u);
  EXPECT_EQ(n.sizeSectors, 1000u);
  EXPECT_EQ(n.mftLcn, 786432u);
  EXPECT_EQ(n.mftMirrLcn, 2u);
  EXPECT_EQ(n.sectorsPerCluster, 8);
  EXPECT_EQ(std::vector<std::uint8_t>(n.bootSector.begin(), n.bootSector.end()),
            std::vector<std::uint8_t>(img.sector(63).begin(), img.sector(63).end()));

  const disk::LogicalDisk& f32 = d.slots[1];
  EXPECT_EQ(f32.endLba, 1100u + 800u - 1u);
  EXPECT_EQ(f32.sizeSectors, 799u);
  EXPECT_EQ(f32.fatSectors, 7u);
  EXPECT_EQ(f32.rootCluster, 5u);
  EXPECT_EQ(f32.reservedSectors, 38);
  EXPECT_EQ(f32.sectorsPerCluster, 1);

  const disk::LogicalDisk& f16 = d.slots[2];
  EXPECT_EQ(f16.endLba, 2000u + 700u - 1u);
  EXPECT_EQ(f16.sizeSectors, 699u);
  EXPECT_EQ(f16.fatSectors, 3u);
  // The builder was given no root cluster for FAT-16, whose root directory lies outside the
  // clusters; discovery is expected to report 2.
  EXPECT_EQ(f16.rootCluster, 2u);
  EXPECT_EQ(f16.rootEntries, 256);
  EXPECT_EQ(f16.reservedSectors, 6);
  EXPECT_EQ(f16.sectorsPerCluster, 2);
}

TEST(Discovery, SmallFat16TotalComesFromTheSixteenBitField) {
  DiskImage img(1000);
  // The 32-bit total is 0 here, so 500 must come from the 16-bit field: the end is 100 + 500 - 1 =
  // 599 and the size 499. The FAT-16 volume in the test above has it the other way round.
  img.entry(0, 0, 0x04, 100).fat16(100, 500, 0);
  testing::MemoryDiskProvider provider;
  provider.add(0, img.bytes());
  const disk::DiskPartitions d = disk::discoverDisk(provider, 0);
  ASSERT_EQ(d.slotCount, 1);
  EXPECT_EQ(d.slots[0].endLba, 599u);
  EXPECT_EQ(d.slots[0].sizeSectors, 499u);
}

TEST(Discovery, GptSlotEndsAtTheEntrysLastLba) {
  DiskImage img(2000);
  img.entry(0, 0, 0xEE, 1, 1999);
  img.gptEntry(0, sample::kGuidBasicData, 100, 899, "Basic data partition").ntfs(100, 799, 33, 44, 2);
  // The volume is ten sectors shorter than its entry, which tells the two sources apart: the end
  // comes from the entry, 1499, but the size from the boot sector, 590 - 1 = 589.
  img.gptEntry(1, sample::kGuidEfiSystem, 900, 1499, "EFI system partition").fat32(900, 590, 9, 3, 36, 4);
  testing::MemoryDiskProvider provider;
  provider.add(0, img.bytes());
  const disk::DiskPartitions d = disk::discoverDisk(provider, 0);
  ASSERT_EQ(d.slotCount, 2);
  EXPECT_EQ(d.slots[0].endLba, 899u);
  EXPECT_EQ(d.slots[0].sizeSectors, 799u);
  EXPECT_EQ(d.slots[0].mftLcn, 33u);
  EXPECT_EQ(d.slots[0].mftMirrLcn, 44u);
  EXPECT_EQ(d.slots[0].sectorsPerCluster, 2);
  const disk::LogicalDisk& fat = d.slots[1];
  EXPECT_EQ(fat.startLba, 900u);
  EXPECT_EQ(fat.endLba, 1499u);
  EXPECT_EQ(fat.sizeSectors, 589u);
  EXPECT_EQ(fat.fatSectors, 9u);
  EXPECT_EQ(fat.rootCluster, 3u);
  EXPECT_EQ(fat.reservedSectors, 36);
  EXPECT_EQ(fat.sectorsPerCluster, 4);
}

TEST(Discovery, HostileEntriesPointingPastTheDiskYieldNothing) {
  DiskImage img(100);
  // On a disk of 100 sectors neither this start nor the chain base below can be read. The failed
  // reads must cost only their own entries, so the scheme is still reported as MBR.
  img.entry(0, 0, 0x07, 0xFFFFFFF0u);
  img.entry(0, 1, 0x05, 0xFFFFFF00u);
  // Start 0 would lead back to the MBR sector itself, which must not be taken for a volume.
  img.entry(0, 2, 0x07, 0);
  testing::MemoryDiskProvider provider;
  provider.add(0, img.bytes());
  const disk::DiskPartitions d = disk::discoverDisk(provider, 0);
  EXPECT_EQ(d.scheme, "MBR ");
  EXPECT_EQ(d.slotCount, 0);
}

// Disk 0 is never added and disk 1 is too short for even one sector; neither may upset the scan of
// the other.
TEST(Discovery, AbsentAndTinyDisks) {
  testing::MemoryDiskProvider provider;
  provider.add(1, std::vector<std::uint8_t>(100, 0));  // shorter than one sector
  const disk::PartitionTables t = disk::discoverPartitions(provider);
  EXPECT_FALSE(t.disks[0].record.present);
  // An absent disk still yields table lines, each of them 124 blanks wide, so the layout keeps its
  // shape.
  for (const std::string& line : disktexts::diskTableLines(t.disks[0], 0, texts::UiLanguage::English)) EXPECT_EQ(line, std::string(124, ' '));
  EXPECT_EQ(t.disks[1].slotCount, 0);
  // Asking for a slot that holds nothing gives null, so callers have to test the pointer before
  // using it.
  EXPECT_EQ(t.logicalDiskOf(1, 0), nullptr);
}

}  // namespace
}  // namespace vartena::partitions_test
