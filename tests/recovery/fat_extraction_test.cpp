// FAT-32 extraction writes each file under its full long name (rebuilt from the long-name entries
// on the disk, since the tree table keeps only 62 single-byte characters) and its data whole;
// deleted files from the clusters that follow their first, named as a guess where those clusters
// are allocated now; a damaged (empty) name as "_".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "recovery/extraction.h"
#include "tree/tree_table.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "fat/fat32_tree.h"
#include "tree/result_file.h"
#include "sample/fat32_builder.h"

namespace vartena::recovery {
namespace {

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t k = 0; k < n; ++k) b[k] = static_cast<std::uint8_t>(k * 7 + seed);
  return b;
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A volume scanned with every file wanted, deleted ones included, then every file extracted.
struct Extracted {
  ExtractionSummary summary;
  std::filesystem::path root;  // the volume root in the output folder
};

Extracted scanAndExtractAll(std::vector<std::uint8_t> volume, const testing::TempDir& dir) {
  Extracted result;
  testing::MemoryDiskProvider disks;
  disks.add(0, std::move(volume));
  fat::Fat32VolumeParams params;
  params.disk = 0;
  params.sectorsPerCluster = 1;
  params.reservedSectors = 32;
  params.rootCluster = 2;
  // Sectors per FAT from the boot sector the builder wrote.
  auto device = disks.open(0, disk::OpenMode::Read);
  EXPECT_TRUE(device.ok());
  if (!device.ok()) return result;
  std::vector<std::uint8_t> boot(512);
  EXPECT_TRUE(device.value()->read(0, boot).ok);
  params.sectorsPerFat = disk::le32(boot, 0x24);
  filters::FilterSettings all;
  all.noExtensionFilter = true;
  all.excludeSystemFiles = false;
  all.searchDeleted = true;
  tree::ScanCounters counters;
  const auto report = fat::scanFat32(disks, params, all, counters, tree::ScanOutput{dir.path(), texts::UiLanguage::English});
  EXPECT_EQ(report.status, fat::Fat32ScanStatus::Done) << report.detail;
  auto file = tree::readResultFile(report.resultPath);
  EXPECT_TRUE(file.ok());
  if (!file.ok()) return result;
  tree::TreeTable table(std::move(file).value());
  for (std::size_t i = 1; i < table.size(); ++i) table.setMarked(i, !table.isFolder(i));
  recovery::ExtractionVolume vol;
  vol.disk = 0;
  recovery::ExtractionProgress progress;
  const std::string out = dir.file("out");
  std::filesystem::create_directories(out);
  result.summary = recovery::extractMarked(table, disks, vol, out, disk::ReadRecoveryHooks{}, progress);
  result.root = std::filesystem::path(out) / "Razd0";  // the volume root, as on NTFS
  return result;
}

std::vector<std::uint8_t> built(sample::Fat32Builder& b) {
  auto volume = b.build();
  EXPECT_TRUE(volume.ok());
  return volume.ok() ? std::move(volume).value() : std::vector<std::uint8_t>{};
}

TEST(FatExtraction, FullLongNamesAndWholeData) {
  const std::string longLatin(100, 'L');
  const std::string longFolder = "Очень длинная папка с подробным описанием всего её содержимого";  // 62 letters
  const std::string cjk = "文件名称.txt";  // no code page 1251 form: the table's name is all "?"
  const std::string deepName = "Отчёт о проделанной работе за первый квартал две тысячи двадцать третьего года.doc";

  sample::Fat32Builder b{sample::Fat32Params{}};
  auto folder = b.addFolder(b.rootCluster(), longFolder);
  ASSERT_TRUE(folder.ok());
  const auto a = pattern(5000, 1), c = pattern(700, 2), d = pattern(20000, 3), r = pattern(33, 4);
  ASSERT_TRUE(b.addFile(b.rootCluster(), longLatin + ".bin", a).ok());
  ASSERT_TRUE(b.addFile(b.rootCluster(), cjk, c).ok());
  ASSERT_TRUE(b.addFile(folder.value(), deepName, d, sample::FatOptions{false, 3, "", false}).ok());
  ASSERT_TRUE(b.addFile(b.rootCluster(), "README.TXT", r).ok());
  testing::TempDir dir;
  const Extracted x = scanAndExtractAll(built(b), dir);
  EXPECT_TRUE(x.summary.failed.empty());
  EXPECT_TRUE(x.summary.incomplete.empty());
  EXPECT_TRUE(x.summary.guessed.empty());
  EXPECT_EQ(readAll(x.root / (longLatin + ".bin")), a);
  EXPECT_EQ(readAll(x.root / cjk), c);
  EXPECT_EQ(readAll(x.root / longFolder / deepName), d);
  EXPECT_EQ(readAll(x.root / "README.TXT"), r);
}

TEST(FatExtraction, DeletedFilesComeFromConsecutiveClustersAndAGuessIsNamed) {
  sample::Fat32Builder b{sample::Fat32Params{}};
  const sample::FatOptions deleted{true, 1, "", false};
  const auto report = pattern(5000, 5), notes = pattern(1200, 6), inner = pattern(3000, 7), taken = pattern(2000, 8);
  ASSERT_TRUE(b.addFile(b.rootCluster(), "Удалённый отчёт.doc", report, deleted).ok());
  ASSERT_TRUE(b.addFile(b.rootCluster(), "NOTES.TXT", notes, deleted).ok());
  auto old = b.addFolder(b.rootCluster(), "Old project", deleted);
  ASSERT_TRUE(old.ok());
  ASSERT_TRUE(b.addFile(old.value(), "inner file.bin", inner, deleted).ok());
  auto first = b.addFile(b.rootCluster(), "taken.bin", taken, deleted);
  ASSERT_TRUE(first.ok());
  std::vector<std::uint8_t> volume = built(b);
  // A newer file owns the first cluster of taken.bin now.
  const std::uint32_t sectorsPerFat = disk::le32(volume, 0x24);
  for (std::uint32_t copy = 0; copy < 2; ++copy)
    disk::put32(volume, (32 + std::size_t{copy} * sectorsPerFat) * 512 + std::size_t{first.value()} * 4, 0x0FFFFFFF);

  testing::TempDir dir;
  const Extracted x = scanAndExtractAll(std::move(volume), dir);
  EXPECT_TRUE(x.summary.failed.empty());
  EXPECT_TRUE(x.summary.incomplete.empty());
  EXPECT_EQ(readAll(x.root / "Удалённый отчёт.doc"), report);
  EXPECT_EQ(readAll(x.root / "_OTES.TXT"), notes);  // an 8.3 name has lost its first character
  EXPECT_EQ(readAll(x.root / "Old project" / "inner file.bin"), inner);
  EXPECT_EQ(readAll(x.root / "taken.bin"), taken);  // the clusters still hold it: the guess is right here
  ASSERT_EQ(x.summary.guessed.size(), 1u);
  EXPECT_EQ(x.summary.guessed[0].path, "Razd0/taken.bin");
}

// A long name whose first character is NUL or 0xFFFF, with a checksum that matches: an empty
// name, written as "_", and the other files still written.
TEST(FatExtraction, AnEmptyLongNameIsAnOrdinaryDamagedName) {
  for (const std::uint16_t first : {std::uint16_t{0x0000}, std::uint16_t{0xFFFF}}) {
    sample::Fat32Builder b{sample::Fat32Params{}};
    const auto damaged = pattern(900, 9), after = pattern(400, 10);
    ASSERT_TRUE(b.addFile(b.rootCluster(), "damaged.bin", damaged).ok());  // one long-name slot
    ASSERT_TRUE(b.addFile(b.rootCluster(), "AFTER.TXT", after).ok());
    const std::uint64_t rootLba = b.clusterLba(b.rootCluster());
    std::vector<std::uint8_t> volume = built(b);
    std::size_t slot = rootLba * 512;
    while (volume[slot + 11] != 0x0F) slot += 32;  // the long-name slot
    disk::put16(volume, slot + 1, first);
    testing::TempDir dir;
    const Extracted x = scanAndExtractAll(std::move(volume), dir);
    EXPECT_TRUE(x.summary.failed.empty()) << first;
    EXPECT_EQ(readAll(x.root / "_"), damaged) << first;
    EXPECT_EQ(readAll(x.root / "AFTER.TXT"), after) << first;
  }
}

}  // namespace
}  // namespace vartena::recovery
