// FAT-32 extraction writes each file under its full long name (rebuilt from the long-name entries
// on the disk, since the tree table keeps only 62 single-byte characters) and its data whole.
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

TEST(FatExtraction, FullLongNamesAndWholeData) {
  const std::string longLatin(100, 'L');
  const std::string longFolder = "Очень длинная папка с подробным описанием всего её содержимого";  // 62 letters
  const std::string cjk = "文件名称.txt";  // no code page 1251 form: the table's name is cut to nothing
  const std::string deepName = "Отчёт о проделанной работе за первый квартал две тысячи двадцать третьего года.doc";

  sample::Fat32Builder b{sample::Fat32Params{}};
  auto folder = b.addFolder(b.rootCluster(), longFolder);
  ASSERT_TRUE(folder.ok());
  const auto a = pattern(5000, 1), c = pattern(700, 2), d = pattern(20000, 3), r = pattern(33, 4);
  ASSERT_TRUE(b.addFile(b.rootCluster(), longLatin + ".bin", a).ok());
  ASSERT_TRUE(b.addFile(b.rootCluster(), cjk, c).ok());
  ASSERT_TRUE(b.addFile(folder.value(), deepName, d, sample::FatOptions{false, 3, "", false}).ok());
  ASSERT_TRUE(b.addFile(b.rootCluster(), "README.TXT", r).ok());
  auto volume = b.build();
  ASSERT_TRUE(volume.ok());

  testing::MemoryDiskProvider disks;
  disks.add(0, std::move(volume).value());
  testing::TempDir dir;
  fat::Fat32VolumeParams params;
  params.disk = 0;
  params.sectorsPerCluster = 1;
  params.reservedSectors = 32;
  params.rootCluster = 2;
  // Sectors per FAT from the boot sector the builder wrote.
  auto device = disks.open(0, disk::OpenMode::Read);
  ASSERT_TRUE(device.ok());
  std::vector<std::uint8_t> boot(512);
  ASSERT_TRUE(device.value()->read(0, boot).ok);
  params.sectorsPerFat = disk::le32(boot, 0x24);
  filters::FilterSettings all;
  all.noExtensionFilter = true;
  all.excludeSystemFiles = false;
  tree::ScanCounters counters;
  const auto report = fat::scanFat32(disks, params, all, counters, tree::ScanOutput{dir.path(), texts::UiLanguage::English});
  ASSERT_EQ(report.status, fat::Fat32ScanStatus::Done) << report.detail;

  auto result = tree::readResultFile(report.resultPath);
  ASSERT_TRUE(result.ok());
  tree::TreeTable table(std::move(result).value());
  for (std::size_t i = 1; i < table.size(); ++i) table.setMarked(i, !table.isFolder(i));
  recovery::ExtractionVolume vol;
  vol.disk = 0;
  vol.virtualDisk = true;
  recovery::ExtractionProgress progress;
  const std::string out = dir.file("out");
  std::filesystem::create_directories(out);
  const recovery::ExtractionSummary summary = recovery::extractMarked(table, disks, vol, out, disk::ReadRecoveryHooks{}, progress);
  EXPECT_TRUE(summary.failed.empty());
  EXPECT_TRUE(summary.incomplete.empty());

  const std::filesystem::path root(out);
  EXPECT_EQ(readAll(root / (longLatin + ".bin")), a);
  EXPECT_EQ(readAll(root / cjk), c);
  EXPECT_EQ(readAll(root / longFolder / deepName), d);
  EXPECT_EQ(readAll(root / "README.TXT"), r);
}

}  // namespace
}  // namespace vartena::recovery
