// The virtual-disk computations over a disk that holds an NTFS volume made by the sample builder at
// a known place: the expected values are the builder's parameters (start, cluster size, MFT
// cluster and runs), and the hand-made sectors of each refusal.
#include <gtest/gtest.h>

#include <cstring>

#include "disk/le_bytes.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "ntfs/record_builder.h"
#include "sample/ntfs_builder.h"
#include "vdisk/boot_computation.h"
#include "vdisk/chain_import.h"
#include "vdisk/fragment_table.h"
#include "vdisk/mft_computation.h"
#include "vdisk/record_computation.h"
#include "vdisk/volume_math.h"

namespace vartena::vdisk {
namespace {

using sample::NtfsBuilder;
using texts::UiLanguage;

// Checks how a volume's start, cluster size and MFT position are worked out from one sector or
// record, and how those results become fragments or chain rows. Bytes come from makeVolume, are
// patched where a test wants a refusal, and are then wrapped in a Disk. A compute function's
// result goes through its store function into VirtualDiskParams, which buildFragmentTable needs to
// be consistent; an import goes through storeImport into a ChainTable instead. The constants below
// feed both the builder and the expectations, but literals such as "2 080" in the text checks hold
// only for these values.
constexpr disk::Lba kStart = 2048;
constexpr std::uint64_t kVolumeSectors = 16384;
constexpr std::uint32_t kSpc = 8;
constexpr std::uint64_t kMftLcn = 4;
constexpr disk::Lba kMftLba = kStart + kMftLcn * kSpc;  // 2080
// 2048 + 16384 + 1024 = 19456 sectors. The volume ends at LBA 18431, so the 1024 zeroed sectors
// after it keep the volume's last sector distinct from the disk's last sector.
constexpr std::uint64_t kDiskSectors = kStart + kVolumeSectors + 1024;

// A whole disk image plus the record numbers and MFT runs the tests compare against. A record
// takes 1024 bytes, two sectors, so record n lies at kMftLba + 2 * n as long as n is in the MFT's
// first run.
struct Volume {
  std::vector<std::uint8_t> disk;
  std::uint32_t folder = 0;
  std::uint32_t bigFile = 0;    // non-resident, one run
  std::uint32_t smallFile = 0;  // resident
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mftRuns;  // (LCN, clusters)
  std::uint32_t mftRecords = 0;
};

// Builds the volume and copies it to kStart of an otherwise zeroed disk, so sector 0 holds no
// partition table. The 96 records fill 24 clusters of four records; mftFragments says over how
// many runs they are spread. A failed builder step surfaces at its value() call.
Volume makeVolume(std::uint32_t mftFragments = 1) {
  sample::NtfsParams p;
  p.totalSectors = kVolumeSectors;
  p.sectorsPerCluster = kSpc;
  p.mftLcn = kMftLcn;
  p.mftRecords = 96;
  p.mftFragments = mftFragments;
  p.hiddenSectors = kStart;
  NtfsBuilder b(p);
  Volume v;
  v.folder = b.addFolder(NtfsBuilder::kRootRecord, "Docs").value();
  std::vector<std::uint8_t> content(20000);
  // The pattern repeats after 256 bytes and 20000 bytes need five 4096-byte clusters, which makes
  // this file non-resident. The 40 bytes of tiny.txt below stay inside its record.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 13);
  v.bigFile = b.addFile(v.folder, "report.doc", content).value();
  v.smallFile = b.addFile(v.folder, "tiny.txt", std::vector<std::uint8_t>(40, 'x')).value();
  v.mftRuns = b.mftRuns();
  v.mftRecords = p.mftRecords;
  const std::vector<std::uint8_t> volume = b.build().value();
  v.disk.assign(kDiskSectors * 512, 0);
  std::memcpy(v.disk.data() + kStart * 512, volume.data(), volume.size());
  return v;
}

// The device of one disk image.
struct Disk {
  // Takes the bytes by value, so a test that passes a named vector keeps its own copy. Patches
  // made to that vector afterwards do not reach this device; a changed image needs a new Disk.
  explicit Disk(std::vector<std::uint8_t> bytes) {
    provider.add(0, std::move(bytes));
    device = std::move(provider.open(0, disk::OpenMode::Read).value());
  }
  // Declared before the device because members are destroyed in reverse order: the device goes
  // first, while the provider that opened it still exists.
  testing::MemoryDiskProvider provider;
  std::unique_ptr<disk::SectorDevice> device;
};

// Returns a copy of the 512 bytes at kStart, so a caller can alter fields and write them back with
// putSector without touching the shared volume.
std::vector<std::uint8_t> bootSectorOf(const Volume& v) {
  return {v.disk.begin() + kStart * 512, v.disk.begin() + kStart * 512 + 512};
}

// Copies as many bytes as it is given, not exactly one sector: a 1024-byte FILE record covers lba
// and lba + 1. Nothing checks the bounds, so lba * 512 plus the size must fit in the disk.
void putSector(std::vector<std::uint8_t>& disk, disk::Lba lba, const std::vector<std::uint8_t>& bytes) {
  std::memcpy(disk.data() + lba * 512, bytes.data(), bytes.size());
}

// Both inputs must lead to start 2048. From the copy at LBA 18431 the start has to be counted back
// over the volume: 18431 - 16383 = 2048, and copyAtEnd records that this route was taken.
TEST(BootComputation, TheBootSectorAndItsCopyAtTheVolumesEndGiveTheSameVolume) {
  const Volume v = makeVolume();
  Disk d(v.disk);
  struct Case {
    disk::Lba input;
    bool copy;
  } cases[] = {{kStart, false}, {kStart + kVolumeSectors - 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const BootComputation b = computeFromBoot(*d.device, c.input, kDiskSectors);
    EXPECT_EQ(b.compliance, Compliance::Mft);
    EXPECT_TRUE(b.canRun());
    EXPECT_EQ(b.copyAtEnd, c.copy);
    EXPECT_EQ(b.values.fsType, FsType::Ntfs);
    EXPECT_EQ(b.values.sectorsPerCluster, kSpc);
    EXPECT_EQ(b.values.mftCluster, kMftLcn);
    // The boot sector's own count leaves out the last sector, which holds the copy: 16383. The
    // stored volumeSectors further down counts it again and gives 16384.
    EXPECT_EQ(b.values.totalSectors, kVolumeSectors - 1);
    EXPECT_EQ(b.volumeStart, kStart);
    EXPECT_EQ(b.mftStart, kMftLba);
    VirtualDiskParams params;
    storeBoot(b, params);
    EXPECT_EQ(params.mode, ParamsSource::BootSector);
    EXPECT_EQ(params.volumeStart, kStart);
    EXPECT_EQ(params.volumeSectors, kVolumeSectors);
    EXPECT_TRUE(params.consistent);
  }
}

// Each case changes one boot field of a fresh copy, so the expected compliance can be traced to
// that field. Values that are impossible in themselves give BadBootValues. Cluster 5 is possible,
// but its LBA 2088 holds record 4 instead of the $MFT, which gives NoMft. The huge cluster number
// times 8 sectors would wrap 64 bits if multiplied unchecked.
TEST(BootComputation, ValuesThatDescribeNoReadableVolumeAreRefused) {
  const Volume v = makeVolume();
  struct Case {
    const char* what;
    std::size_t offset;
    int width;
    std::uint64_t value;
    Compliance expected;
  } cases[] = {
      {"4096-byte sectors", 0x0B, 2, 4096, Compliance::BadBootValues},
      {"three sectors per cluster", 0x0D, 1, 3, Compliance::BadBootValues},
      {"no sectors per cluster", 0x0D, 1, 0, Compliance::BadBootValues},
      {"MFT past the volume", 0x30, 8, kVolumeSectors, Compliance::BadBootValues},
      {"MFT cluster 0", 0x30, 8, 0, Compliance::BadBootValues},
      {"MFT cluster near 2^64", 0x30, 8, ~std::uint64_t{0} / 4, Compliance::BadBootValues},
      {"MFT cluster where no $MFT lies", 0x30, 8, kMftLcn + 1, Compliance::NoMft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> disk = v.disk;
    std::vector<std::uint8_t> boot = bootSectorOf(v);
    // The width picks the field size written. Only 1, 2 and 8 are handled here; a case with
    // another width would leave the boot sector unchanged.
    if (c.width == 1) disk::put8(boot, c.offset, static_cast<std::uint8_t>(c.value));
    if (c.width == 2) disk::put16(boot, c.offset, static_cast<std::uint16_t>(c.value));
    if (c.width == 8) disk::put64(boot, c.offset, c.value);
    putSector(disk, kStart, boot);
    Disk d(disk);
    const BootComputation b = computeFromBoot(*d.device, kStart, kDiskSectors);
    EXPECT_EQ(b.compliance, c.expected);
    EXPECT_FALSE(b.canRun());
  }
}

// The two FAT kinds keep the same facts at different offsets. FAT size is the 32-bit value at 0x24
// for FAT32 and the 16-bit one at 0x16 for FAT16; rootClusterOrEntries is the root's cluster (2,
// from 0x2C) for the first and its number of entries (512, from 0x11) for the second.
TEST(BootComputation, FatBootSectorsShowTheirValuesAndNeverRun) {
  std::vector<std::uint8_t> disk(64 * 512, 0);
  std::vector<std::uint8_t> fat32(512, 0);
  disk::putBytes(fat32, 0x52, "FAT32   ", 8);
  disk::put16(fat32, 0x0B, 512);
  disk::put8(fat32, 0x0D, 16);
  disk::put16(fat32, 0x0E, 38);
  disk::put32(fat32, 0x24, 1234);
  disk::put32(fat32, 0x2C, 2);
  disk::put16(fat32, 0x1FE, 0xAA55);
  putSector(disk, 10, fat32);
  // No 0xAA55 mark is written at the end of this sector, and it is still expected to be recognised
  // as FAT16.
  std::vector<std::uint8_t> fat16(512, 0);
  disk::putBytes(fat16, 0x36, "FAT16   ", 8);
  disk::put16(fat16, 0x0B, 512);
  disk::put8(fat16, 0x0D, 4);
  disk::put16(fat16, 0x0E, 1);
  disk::put16(fat16, 0x11, 512);
  disk::put16(fat16, 0x16, 200);
  putSector(disk, 20, fat16);
  Disk d(disk);

  const BootComputation b32 = computeFromBoot(*d.device, 10, 64);
  EXPECT_EQ(b32.compliance, Compliance::Fat32);
  EXPECT_STREQ(complianceText(b32.compliance, UiLanguage::English), "FAT-32");
  EXPECT_EQ(b32.values.fat.sectorsPerCluster, 16u);
  EXPECT_EQ(b32.values.fat.reservedSectors, 38u);
  EXPECT_EQ(b32.values.fat.fatSectors, 1234u);
  EXPECT_EQ(b32.values.fat.rootClusterOrEntries, 2u);
  EXPECT_FALSE(b32.canRun());
  const BootComputation b16 = computeFromBoot(*d.device, 20, 64);
  EXPECT_EQ(b16.compliance, Compliance::Fat16);
  EXPECT_EQ(b16.values.fat.sectorsPerCluster, 4u);
  EXPECT_EQ(b16.values.fat.reservedSectors, 1u);
  EXPECT_EQ(b16.values.fat.fatSectors, 200u);
  EXPECT_EQ(b16.values.fat.rootClusterOrEntries, 512u);
  // Storing a FAT result passes the values on for display but leaves consistent false, the state
  // in which buildFragmentTable answers NotConsistent.
  VirtualDiskParams params;
  storeBoot(b32, params);
  EXPECT_EQ(params.fsType, FsType::Fat32);
  EXPECT_EQ(params.fat32.fatSectors, 1234u);
  EXPECT_FALSE(params.consistent);

  // A sector of neither kind leaves everything empty; an LBA beyond the disk is its last sector.
  const BootComputation none = computeFromBoot(*d.device, 1'000'000'000'000ULL, 64);
  EXPECT_EQ(none.inputLba, 63u);
  EXPECT_EQ(none.compliance, Compliance::Empty);
  EXPECT_EQ(none.values.fsType, FsType::None);
}

// The $MFT record describes its own data, so its first run names the cluster it lies in: LBA 2080
// less 4 clusters of 8 sectors gives start 2048. Two sectors further on is record 1, a proper
// record that is not the $MFT, and LBA 100 is zeroed space before the volume.
TEST(MftComputation, TheMftRecordGivesClusterSizeClusterAndStart) {
  const Volume v = makeVolume();
  Disk d(v.disk);
  const MftComputation m = computeFromMft(*d.device, kMftLba, kDiskSectors);
  EXPECT_EQ(m.compliance, Compliance::Mft);
  EXPECT_EQ(m.sectorsPerCluster, kSpc);
  EXPECT_EQ(m.mftCluster, kMftLcn);
  EXPECT_TRUE(m.startPlaced);
  EXPECT_EQ(m.volumeStart, kStart);

  // Another record, or none, empties everything.
  EXPECT_EQ(computeFromMft(*d.device, kMftLba + 2, kDiskSectors).compliance, Compliance::Empty);
  EXPECT_EQ(computeFromMft(*d.device, 100, kDiskSectors).compliance, Compliance::Empty);
}

// Covers the two ways a genuine $MFT record can fail to place a volume: the start would fall below
// sector 0, or allocated size and run length give no usable cluster size. In both, canRun stays
// false.
TEST(MftComputation, AStartBeforeTheDiskOrSizesThatDisagreeLeaveTheReconstructionOff) {
  const Volume v = makeVolume();
  const std::vector<std::uint8_t> mft(v.disk.begin() + kMftLba * 512, v.disk.begin() + kMftLba * 512 + 1024);
  // The $MFT record 31 sectors from the disk's start: its cluster 4 of 8 sectors would put the
  // volume one sector before the disk.
  std::vector<std::uint8_t> disk(4096 * 512, 0);
  putSector(disk, 31, mft);
  Disk d(disk);
  const MftComputation early = computeFromMft(*d.device, 31, 4096);
  EXPECT_EQ(early.compliance, Compliance::BeforeDiskStart);
  EXPECT_FALSE(early.startPlaced);
  EXPECT_FALSE(early.canRun());
  // 32 sectors: the volume starts at sector 0.
  putSector(disk, 32, mft);
  Disk d2(disk);
  const MftComputation edge = computeFromMft(*d2.device, 32, 4096);
  EXPECT_EQ(edge.compliance, Compliance::Mft);
  EXPECT_EQ(edge.volumeStart, 0u);

  // Runs are written as {clusters, LCN}, and the cluster size is allocated bytes divided by
  // clusters. 4 * 6144 bytes in 4 clusters is 6144 bytes, or 12 sectors, which is no power of two;
  // 2 * 131072 in 2 clusters is 256 sectors, above the limit of 128; 49664 bytes in 12 clusters do
  // not divide evenly.
  struct Case {
    const char* what;
    std::uint64_t allocated;
    std::vector<ntfs::test::RunSpec> runs;
  } cases[] = {
      {"allocated not a whole number of clusters", 12 * 4096 + 512, {{12, 4}}},
      {"twelve sectors per cluster", 4 * 6144, {{4, 4}}},
      {"256 sectors per cluster", 2 * 131072, {{2, 4}}},
      {"only a sparse run", 4096, {{1, 0}}},
      {"no run", 4096, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ntfs::test::RecordBuilder b;
    b.flags(1).recordNumber(0).standardInformation().fileName(5, u"$MFT", 3);
    b.nonResidentData(c.allocated, c.allocated, ntfs::test::encodeRuns(c.runs));
    std::vector<std::uint8_t> bad = disk;
    putSector(bad, 64, b.build());
    Disk db(bad);
    const MftComputation m = computeFromMft(*db.device, 64, 4096);
    // In the 256-sector case the start would also fall before the disk (64 - 4 * 256), yet
    // ClusterUnchecked is expected: the cluster size is judged before the start is placed.
    EXPECT_EQ(m.compliance, Compliance::ClusterUnchecked);
    EXPECT_FALSE(m.canRun());
  }
}

// The record's own number leads back to the MFT: its LBA less two sectors per record gives 2080.
// The file's 20480 allocated bytes in 5 clusters give 8 sectors per cluster, and the $MFT found at
// 2080 supplies cluster 4 and so the volume start. This holds because the record lies in the first
// run; in a later one the subtraction would miss the MFT.
TEST(RecordComputation, AFileInTheFirstFragmentLeadsToTheMftAndTheBootSector) {
  const Volume v = makeVolume();
  Disk d(v.disk);
  const RecordComputation r = computeFromRecord(*d.device, kMftLba + 2 * v.bigFile, kDiskSectors);
  EXPECT_EQ(r.compliance, Compliance::Mft);
  EXPECT_EQ(r.ownNumber, v.bigFile);
  EXPECT_EQ(r.sectorsPerCluster, kSpc);
  EXPECT_EQ(r.mftStart, kMftLba);
  EXPECT_EQ(r.mftCluster, kMftLcn);
  EXPECT_EQ(r.volumeStart, kStart);
  const std::vector<std::string> english = {
      "The FILE Record is correct",
      "Calculated the address of beginning of MFT         2 080 in cluster 8 sectors ",
      "",
      "Billing address of the beginning of the boot sector (BOOT)         2 048",
      "",
      ""};
  const std::vector<std::string> russian = {
      "Запись FILE Record корректна",
      "Расчетный адрес начала MFT         2 080 в кластере 8 секторов ",
      "",
      "Расчетный адрес начала загрузочного сектора (BOOT)         2 048",
      "",
      ""};
  for (std::size_t i = 0; i < kRecordLines; ++i) {
    EXPECT_EQ(recordLineText(r, i, UiLanguage::English), english[i]) << i;
    EXPECT_EQ(recordLineText(r, i, UiLanguage::Russian), russian[i]) << i;
  }
  VirtualDiskParams params;
  storeRecord(r, params);
  EXPECT_EQ(params.mode, ParamsSource::FileRecord);
  EXPECT_EQ(params.volumeStart, kStart);
  EXPECT_EQ(params.mftCluster, kMftLcn);
  EXPECT_TRUE(params.consistent);
}

// The cases fail at successive steps of the record computation. The built records are sound apart
// from one property, so that the intended step is the one that refuses them.
TEST(RecordComputation, EachStepThatFailsSaysSoAndStops) {
  const Volume v = makeVolume();
  ntfs::test::RecordBuilder old;
  // With the update sequence at 0x2A, the header has no room for the record's own number, which
  // newer records keep at 0x2C. Without that number the MFT's start cannot be counted back.
  old.updateSequenceOffset(0x2A).flags(1).standardInformation().fileName(5, u"old.doc", 1);
  old.nonResidentData(8192, 8192, ntfs::test::encodeRuns({{2, 500}}));
  // 9000 records take 18000 sectors, far more than the 3000 in front of this one.
  ntfs::test::RecordBuilder far;  // record 9000 at LBA 3000: the MFT would start before the disk
  far.flags(1).recordNumber(9000).standardInformation().fileName(5, u"far.doc", 1);
  far.nonResidentData(8192, 8192, ntfs::test::encodeRuns({{2, 500}}));
  ntfs::test::RecordBuilder odd;  // 8192 bytes in 3 clusters: no cluster size
  odd.flags(1).recordNumber(40).standardInformation().fileName(5, u"odd.doc", 1);
  odd.nonResidentData(8192, 8192, ntfs::test::encodeRuns({{3, 500}}));
  std::vector<std::uint8_t> disk = v.disk;
  putSector(disk, 3000, far.build());
  putSector(disk, 3002, old.build());
  putSector(disk, 3004, odd.build());
  // A file whose number places the MFT where a file record, not the $MFT, lies.
  std::vector<std::uint8_t> moved(v.disk.begin() + (kMftLba + 2 * v.bigFile) * 512,
                                  v.disk.begin() + (kMftLba + 2 * v.bigFile) * 512 + 1024);
  // The moved record still carries bigFile's number, so counting back from here ends at kMftLba +
  // 2 * smallFile. The record there is tiny.txt's, which makes the $MFT check fail although the
  // input record is good.
  putSector(disk, kMftLba + 2 * v.bigFile + 2 * v.smallFile, moved);
  Disk d(disk);

  struct Case {
    const char* what;
    disk::Lba lba;
    // Index of the line that must carry the message. It grows with the step reached: 0 for the
    // record itself, 1 for what it describes, 2 for the $MFT it leads to.
    std::size_t line;
    std::string english;
    Compliance compliance;
  } cases[] = {
      {"no record", 100, 0, "The FILE Record is not correct", Compliance::NotFileRecord},
      {"a folder", kMftLba + 2 * v.folder, 1, "This record FILE Record is about folder", Compliance::Folder},
      {"a resident file", kMftLba + 2 * v.smallFile, 1, "This record FILE Record is about memory resident file",
       Compliance::Resident},
      {"an older NTFS", 3002, 1, "Outdated FS, there is no own number of FILE Record", Compliance::Outdated},
      {"no cluster size", 3004, 1, "The cluster size does not follow from the sizes of this record",
       Compliance::ClusterUnchecked},
      {"MFT before the disk", 3000, 1, "The beginning of the MFT would lie before the start of the disk",
       Compliance::BeforeDiskStart},
      {"no $MFT there", kMftLba + 2 * v.bigFile + 2 * v.smallFile, 2,
       "The current site is missing the beginning of the table MFT", Compliance::NotFileRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordComputation r = computeFromRecord(*d.device, c.lba, kDiskSectors);
    EXPECT_EQ(recordLineText(r, c.line, UiLanguage::English), c.english);
    EXPECT_EQ(r.compliance, c.compliance);
    EXPECT_FALSE(r.canRun());
  }
  EXPECT_STREQ(complianceText(Compliance::NotFileRecord, UiLanguage::Russian), "Это не FILE Record");
  EXPECT_EQ(recordLineText(computeFromRecord(*d.device, 100, kDiskSectors), 0, UiLanguage::Russian),
            "Запись FILE Record не корректна");
}

// Fragments must follow each other without a gap in record numbers, whatever the LBAs of the runs.
// The running first number checks this: each fragment has to begin one past the last record of the
// one before.
TEST(FragmentTable, EveryRunOfTheMftBecomesAFragmentWithItsRecords) {
  const Volume v = makeVolume(3);
  Disk d(v.disk);
  VirtualDiskParams params;
  storeBoot(computeFromBoot(*d.device, kStart, kDiskSectors), params);
  ASSERT_EQ(buildFragmentTable(*d.device, params), FragmentTableStatus::Built);
  ASSERT_EQ(v.mftRuns.size(), 3u);
  EXPECT_EQ(params.mftRecordCount, v.mftRecords);
  ASSERT_EQ(params.fragments.size(), 3u);
  std::uint32_t first = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto [lcn, clusters] = v.mftRuns[i];
    EXPECT_EQ(params.fragments[i].firstRecord, first);
    // Clusters times 8 sectors, divided by 2 sectors per record: a run of one cluster holds 4
    // records, so one that starts at record 0 ends at record 3. lastRecord is inclusive, hence the
    // - 1.
    EXPECT_EQ(params.fragments[i].lastRecord, first + clusters * kSpc / 2 - 1);
    EXPECT_EQ(params.fragments[i].lba, kStart + lcn * kSpc);
    first = params.fragments[i].lastRecord + 1;
  }
  EXPECT_EQ(params.recordsLeftOut, 0u);
}

TEST(FragmentTable, AnMftInMoreThanAHundredRunsIsNotCutShortSilently) {
  sample::NtfsParams p;
  p.totalSectors = 65536;
  p.sectorsPerCluster = kSpc;
  p.mftLcn = kMftLcn;
  p.mftRecords = 480;  // 120 runs of one cluster (four records) each
  p.mftFragments = 120;
  p.hiddenSectors = kStart;
  NtfsBuilder b(p);
  const auto runs = b.mftRuns();
  // Has to stop the test on failure, because the loop below indexes runs by fragment number.
  ASSERT_EQ(runs.size(), 120u);
  std::vector<std::uint8_t> disk((kStart + p.totalSectors) * 512, 0);
  const std::vector<std::uint8_t> volume = b.build().value();
  std::memcpy(disk.data() + kStart * 512, volume.data(), volume.size());
  Disk d(disk);
  VirtualDiskParams params;
  storeBoot(computeFromBoot(*d.device, kStart, disk.size() / 512), params);
  ASSERT_EQ(buildFragmentTable(*d.device, params), FragmentTableStatus::Built);
  EXPECT_EQ(params.mftRecordCount, 480u);
  EXPECT_EQ(params.fragments.size(), 120u);
  // Every run the table holds is in place; whatever it cannot hold is counted, so that the user is
  // told how many records were not looked at.
  std::uint64_t held = 0;
  for (std::size_t i = 0; i < params.fragments.size(); ++i) {
    EXPECT_EQ(params.fragments[i].lba, kStart + runs[i].first * kSpc) << i;
    held += params.fragments[i].lastRecord - params.fragments[i].firstRecord + 1;
  }
  // Records held and records left out must add up to the whole MFT. With 120 fragments held, that
  // is 480 + 0; the next check prices each missing run at its four records.
  EXPECT_EQ(held + params.recordsLeftOut, 480u);
  EXPECT_EQ(params.recordsLeftOut, (runs.size() - params.fragments.size()) * 4);
}

// A cut-off disk must shorten the last fragment, not drop it, and report the rest. The arithmetic
// needs a last run of more than two clusters that lies behind the other runs on the disk, so that
// the cut touches nothing else.
TEST(FragmentTable, RecordsPastTheDisksEndAreCountedAsLeftOut) {
  const Volume v = makeVolume(3);
  const auto [lcn, clusters] = v.mftRuns.back();
  // The disk ends two clusters into the MFT's last run: 8 of its records lie on it.
  std::vector<std::uint8_t> disk(v.disk.begin(), v.disk.begin() + static_cast<long>((kStart + (lcn + 2) * kSpc) * 512));
  Disk d(disk);
  VirtualDiskParams params;
  storeMft(computeFromMft(*d.device, kMftLba, disk.size() / 512), params);
  // buildFragmentTable has no parameter for the disk's size, so the shortened size is put into the
  // params' geometry before the call.
  params.geometry.totalSectors = disk.size() / 512;
  ASSERT_TRUE(params.consistent);
  ASSERT_EQ(buildFragmentTable(*d.device, params), FragmentTableStatus::Built);
  EXPECT_EQ(params.recordsLeftOut, (clusters - 2) * 4);
  EXPECT_EQ(params.fragments.back().lastRecord - params.fragments.back().firstRecord + 1, 8u);
}

// Two separate refusals: params that no computation has filled, and a $MFT whose data size is
// zero. Neither may leave fragments or a record count behind.
TEST(FragmentTable, ARecordCountOfZeroOrNoConsistentComputationBuildsNothing) {
  const Volume v = makeVolume();
  VirtualDiskParams params;
  Disk d(v.disk);
  EXPECT_EQ(buildFragmentTable(*d.device, params), FragmentTableStatus::NotConsistent);

  ntfs::test::RecordBuilder empty;
  empty.flags(1).recordNumber(0).standardInformation().fileName(5, u"$MFT", 3);
  empty.nonResidentData(0, 0, ntfs::test::encodeRuns({{4, kMftLcn}}));
  std::vector<std::uint8_t> disk = v.disk;
  putSector(disk, kMftLba, empty.build());
  Disk de(disk);
  // Taking the params from the good disk makes them consistent, which gets past the first refusal.
  // The zero size is then met when buildFragmentTable reads the $MFT from the other device.
  storeBoot(computeFromBoot(*d.device, kStart, kDiskSectors), params);  // computed on the good disk
  EXPECT_EQ(buildFragmentTable(*de.device, params), FragmentTableStatus::EmptyMft);
  EXPECT_TRUE(params.fragments.empty());
  EXPECT_EQ(params.mftRecordCount, 0u);
}

// The helpers return no value where 64-bit arithmetic would wrap, and a result of exactly 0 is
// still valid: 50 records before LBA 100 start at sector 0, while 51 would need 102 sectors.
TEST(VolumeMath, NothingWrapsAndNothingIsDividedByZero) {
  EXPECT_EQ(startBefore(2080, 4, 8), std::optional<disk::Lba>(2048));
  EXPECT_EQ(startBefore(31, 4, 8), std::nullopt);
  // Unchecked, this product would wrap to 2^64 - 128 and the subtraction would yield 228, a start
  // that looks plausible.
  EXPECT_EQ(startBefore(100, ~std::uint64_t{0}, 128), std::nullopt);
  EXPECT_EQ(recordsBefore(100, 50), std::optional<disk::Lba>(0));
  EXPECT_EQ(recordsBefore(100, 51), std::nullopt);
  EXPECT_EQ(recordsBefore(100, ~std::uint64_t{0}), std::nullopt);
  // (2^61 - 1) * 16 exceeds 64 bits, so the multiplication itself has to be checked, not just the
  // sum with the start.
  EXPECT_EQ(clusterLba(10, ~std::uint64_t{0} / 8, 16), std::nullopt);
  EXPECT_EQ(clusterLba(10, 4, 8), std::optional<disk::Lba>(42));
  EXPECT_EQ(clampToDisk(5000, 4096), 4095u);
  EXPECT_EQ(clampToDisk(4095, 4096), 4095u);
  // A disk of no sectors has no last sector; computing size - 1 would wrap to the largest LBA, so
  // the answer is 0.
  EXPECT_EQ(clampToDisk(7, 0), 0u);
  for (std::uint64_t spc : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u}) EXPECT_TRUE(validSectorsPerCluster(spc)) << spc;
  for (std::uint64_t spc : {0u, 3u, 12u, 256u}) EXPECT_FALSE(validSectorsPerCluster(spc)) << spc;
}

// The rows an MFT's runs give, by hand: start = LCN x spc + volume start, end = start + clusters x spc.
std::vector<ChainRow> rowsOf(const Volume& v) {
  std::vector<ChainRow> rows;
  for (const auto& [lcn, clusters] : v.mftRuns) rows.push_back({true, kStart + lcn * kSpc, kStart + (lcn + clusters) * kSpc});
  return rows;
}

// Whichever structure is given, the import has to arrive at the same rows. Unlike
// computeFromRecord, which refuses folders, the import by FILE record accepts the root folder's
// record.
TEST(ChainImport, EachStructureGivesTheStartTheClusterAndEveryFragment) {
  const Volume v = makeVolume(11);
  ASSERT_EQ(v.mftRuns.size(), 11u);
  Disk d(v.disk);
  struct Case {
    ChainImportKind kind;
    disk::Lba lba;
  } cases[] = {{ChainImportKind::BootSector, kStart},
               {ChainImportKind::BootSector, kStart + kVolumeSectors - 1},  // the copy in the last sector
               {ChainImportKind::MftStart, kMftLba},
               {ChainImportKind::FileRecord, kMftLba + 2 * 5}};  // the root folder's record, in the first fragment
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lba);
    const ChainImport imported = importChains(*d.device, c.kind, c.lba, kDiskSectors);
    ASSERT_EQ(imported.status, ChainImportStatus::Imported);
    EXPECT_EQ(imported.virtualStart, kStart);
    EXPECT_EQ(imported.sectorsPerCluster, kSpc);
    EXPECT_EQ(imported.fragments, rowsOf(v));
    // Eight rows; the three fragments beyond them are counted, not dropped silently.
    ChainTable table;
    storeImport(imported, table);
    for (std::size_t i = 0; i < kChainRows; ++i) EXPECT_EQ(table.rows[i], rowsOf(v)[i]);
    // 11 runs less the 8 rows of the table. The table still counts as Ready, so a caller has to
    // look at this number to learn that the rows are incomplete.
    EXPECT_EQ(table.fragmentsLeftOut, 3u);
    EXPECT_EQ(checkTable(table, kDiskSectors).check, ChainTableCheck::Ready);
  }
}

// One field is changed per case to separate three outcomes: a harmless change, values that make
// the sector no boot sector, and a sound sector whose MFT cannot be found. As a signed byte 0xF5
// is -11, which stands for records of 2^11 = 2048 bytes, a size that is refused.
TEST(ChainImport, BootSectorsAreJudgedByTheirOwnFields) {
  const Volume v = makeVolume();
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint64_t value;
    int width;
    ChainImportStatus expected;
    bool mirrorToo = false;  // the mirror's cluster set to the same value
  } cases[] = {
      {"no geometry, as mkntfs writes on an image", 0x18, 0, 4, ChainImportStatus::Imported},
      {"4096 bytes per sector", 0x0B, 4096, 2, ChainImportStatus::NotBootSector},
      {"3 sectors per cluster", 0x0D, 3, 1, ChainImportStatus::NotBootSector},
      {"records of 2048 bytes", 0x40, 0xF5, 1, ChainImportStatus::NotBootSector},
      {"an MFT past the volume", 0x30, kVolumeSectors, 8, ChainImportStatus::NotBootSector},
      {"no mirror", 0x38, 0, 8, ChainImportStatus::NotBootSector},
      {"an MFT cluster that holds no $MFT: the mirror's copy serves", 0x30, kMftLcn + 40, 8, ChainImportStatus::Imported},
      {"neither holds one", 0x30, kMftLcn + 40, 8, ChainImportStatus::NoChain, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = v.disk;
    std::span<std::uint8_t> boot(bytes.data() + kStart * 512, 512);
    // Writes the value low byte first at any width from 1 to 8. The span points into bytes, so
    // these writes and the mirror's must come before the Disk below takes its copy.
    for (int i = 0; i < c.width; ++i) boot[c.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
    if (c.mirrorToo) disk::put64(boot, 0x38, c.value);
    Disk d(bytes);
    EXPECT_EQ(importChains(*d.device, ChainImportKind::BootSector, kStart, kDiskSectors).status, c.expected);
  }
}

// Separates a sector that reads well but holds the wrong thing from one that cannot be read.
// Sector 0 is all zeros here, and the refusal names the structure that was asked for.
TEST(ChainImport, LbaZeroAndUnreadableSectorsAreSaidSo) {
  const Volume v = makeVolume();
  Disk d(v.disk);
  EXPECT_EQ(importChains(*d.device, ChainImportKind::BootSector, 0, kDiskSectors).status, ChainImportStatus::NotBootSector);
  EXPECT_EQ(importChains(*d.device, ChainImportKind::MftStart, 0, kDiskSectors).status, ChainImportStatus::NotMft);
  EXPECT_EQ(importChains(*d.device, ChainImportKind::FileRecord, 0, kDiskSectors).status,
            ChainImportStatus::NotFileRecord);
  // The $MFT record and its mirror's copy cannot be read: every import that needs them says so.
  testing::FaultyDiskProvider faulty(0, v.disk);
  faulty.plan().unreadable.insert(kMftLba);
  // The mirror's cluster is read from the boot sector at 0x38 and turned into an LBA. Both places
  // have to fail, since the mirror's copy would otherwise serve in place of the $MFT. The FILE
  // record itself stays readable; it is the $MFT it leads to that does not.
  faulty.plan().unreadable.insert(kStart + disk::le64(v.disk, kStart * 512 + 0x38) * kSpc);
  auto device = faulty.open(0, disk::OpenMode::Read);
  ASSERT_TRUE(device.ok());
  for (const auto& [kind, lba] : {std::pair{ChainImportKind::BootSector, kStart}, std::pair{ChainImportKind::MftStart, kMftLba},
                                  std::pair{ChainImportKind::FileRecord, kMftLba + 2 * v.bigFile}}) {
    SCOPED_TRACE(lba);
    EXPECT_EQ(importChains(*device.value(), kind, lba, kDiskSectors).status, ChainImportStatus::Unreadable);
  }
}

// A row's end is exclusive, so one that ends exactly at the disk's size is Valid and one sector
// more is PastDisk. Equal start and end make it Empty, and a start below the virtual start is
// BeforeStart.
TEST(ChainTableCheck, RowsAndClusterSizes) {
  struct Case {
    ChainRow row;
    RowCheck expected;
  } cases[] = {{{true, kStart, kStart + 10}, RowCheck::Valid},
               {{true, kStart - 1, kStart + 10}, RowCheck::BeforeStart},
               {{true, kStart + 10, kStart + 10}, RowCheck::Empty},
               {{true, kStart, kDiskSectors}, RowCheck::Valid},
               {{true, kStart, kDiskSectors + 1}, RowCheck::PastDisk},
               {{true, 0x100000000ULL, 0x100000400ULL}, RowCheck::PastDisk}};
  for (const Case& c : cases) EXPECT_EQ(checkRow(c.row, kStart, kDiskSectors), c.expected) << c.row.start;
  // 64-bit rows on a disk past 2^32 sectors.
  EXPECT_EQ(checkRow({true, 0x100000000ULL, 0x100000400ULL}, kStart, 0x200000000ULL), RowCheck::Valid);
  ChainTable table;
  table.virtualStart = kStart;
  // Rows 0 to 2 stay unset, which shows that a table may have gaps: one valid row in any place is
  // enough for Ready.
  table.rows[3] = {true, 0x100000000ULL, 0x100000400ULL};
  for (const std::uint32_t spc : {0u, 3u, 256u}) {
    table.sectorsPerCluster = spc;
    EXPECT_EQ(checkTable(table, 0x200000000ULL).check, ChainTableCheck::BadCluster) << spc;
  }
  table.sectorsPerCluster = 128;
  EXPECT_EQ(checkTable(table, 0x200000000ULL).check, ChainTableCheck::Ready);
  // Ranges keep the index of their row. Row 3 becomes a start and a length, 0x100000400 -
  // 0x100000000 = 0x400 sectors, and an unset row becomes a range of zero sectors.
  const ntfs::ChainRanges ranges = rangesOf(table);
  EXPECT_EQ(ranges[3].startLba, 0x100000000ULL);
  EXPECT_EQ(ranges[3].sectorCount, 0x400u);
  EXPECT_EQ(ranges[0].sectorCount, 0u);
  // Clearing the flag is enough to take the row out, even though its start and end remain filled
  // in.
  table.rows[3].set = false;
  EXPECT_EQ(checkTable(table, 0x200000000ULL).check, ChainTableCheck::NoRows);
}

}  // namespace
}  // namespace vartena::vdisk
