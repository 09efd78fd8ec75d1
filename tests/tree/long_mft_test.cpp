// An MFT in more fragments than the scan's fragment table once held (99): every record of every
// fragment is read, and every file is in the tree, as The Sleuth Kit's fls lists them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "fixtures/memory_disk.h"
#include "ntfs/mft_scan.h"
#include "sample/ntfs_builder.h"
#include "scan_fixture.h"
#include "tree/result_file.h"

namespace vartena::ntfs {
namespace {

constexpr std::uint32_t kFragments = 150;
constexpr int kFiles = 560;

std::string runFls(const std::string& image) {
  std::string out;
  std::FILE* pipe = popen(("fls -r -p '" + image + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

TEST(LongMft, EveryRecordOfAnMftInMoreThan99FragmentsIsInTheTree) {
  sample::NtfsParams params;
  params.totalSectors = 65536;
  params.mftRecords = 600;
  params.mftFragments = kFragments;
  sample::NtfsBuilder builder(params);
  ASSERT_EQ(builder.mftRuns().size(), kFragments);
  std::set<std::string> wanted;
  std::uint32_t folder = 0;
  const std::uint8_t content[] = {'d', 'a', 't', 'a'};
  for (int i = 0; i < kFiles; ++i) {
    if (i % 100 == 0) {
      const std::string name = "folder" + std::to_string(i / 100);
      folder = builder.addFolder(sample::NtfsBuilder::kRootRecord, name).value();
    }
    const std::string name = "file" + std::to_string(i) + ".doc";
    ASSERT_TRUE(builder.addFile(folder, name, content)) << i;
    wanted.insert("folder" + std::to_string(i / 100) + "/" + name);
  }
  auto built = builder.build();
  ASSERT_TRUE(built);

  test::TempFolder dir;
  // The Sleuth Kit reads the same image: every file it lists must be wanted, and all of them.
  const std::string image = dir.file("long_mft.img");
  {
    std::ofstream out(image, std::ios::binary);
    out.write(reinterpret_cast<const char*>(built.value().data()), static_cast<std::streamsize>(built.value().size()));
  }
  const bool haveFls = std::system("command -v fls >/dev/null 2>&1") == 0;
  if (!haveFls) std::printf("fls (sleuthkit) is not installed: the tree is compared with the names added only\n");
  if (haveFls) {
    const std::string fls = runFls(image);
    ASSERT_FALSE(fls.empty()) << "fls could not read the image";
    std::set<std::string> listed;
    std::istringstream lines(fls);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t tab = line.find('\t');
      if (line.rfind("r/r", 0) == 0 && tab != std::string::npos && line[tab + 1] != '$') listed.insert(line.substr(tab + 1));
    }
    EXPECT_EQ(listed, wanted);
  }

  testing::MemoryDiskProvider disks;
  disks.add(0, std::vector<std::uint8_t>(built.value().begin(), built.value().end()));
  NtfsVolumeParams volume;
  volume.sectorsPerCluster = params.sectorsPerCluster;
  volume.mftLcn = params.mftLcn;
  volume.volumeSectors = params.totalSectors;
  volume.serial = "LONGMFT";
  tree::ScanCounters counters;
  const ScanReport report =
      scanLogicalDisk(disks, volume, test::allFilesFilter(), counters, tree::ScanOutput{dir.path()});
  ASSERT_EQ(report.status, ScanStatus::Done) << report.detail;
  EXPECT_EQ(report.unreadableRecords, 0u);
  EXPECT_EQ(counters.recordsProcessed.load(), params.mftRecords);
  auto result = tree::readResultFile(tree::programFilePath(dir.path(), tree::kResultFileName));
  ASSERT_TRUE(result);
  std::set<std::string> inTree;
  for (const auto& r : result.value().records) {
    const tree::TreeRecord record(r);
    if (!record.isFolder() && record.name().rfind("file", 0) == 0) inTree.insert(std::string(record.name()));
  }
  EXPECT_EQ(inTree.size(), static_cast<std::size_t>(kFiles));
  EXPECT_TRUE(inTree.count("file0.doc"));
  EXPECT_TRUE(inTree.count("file" + std::to_string(kFiles - 1) + ".doc"));
}

// An image cut short inside its MFT (a copy of a failing disk that ended early): the records past
// its end are counted as lost, shown beside the counters, and the command says so in its status.
TEST(LongMft, AnImageCutInsideItsMftNamesTheRecordsItLost) {
  sample::NtfsParams params;
  params.totalSectors = 16384;
  params.mftRecords = 192;
  params.mftFragments = 3;
  sample::NtfsBuilder builder(params);
  const auto runs = builder.mftRuns();
  ASSERT_EQ(runs.size(), 3u);
  const std::uint8_t content[] = {'x'};
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(builder.addFile(sample::NtfsBuilder::kRootRecord, "f" + std::to_string(i) + ".doc", content));
  auto built = builder.build();
  ASSERT_TRUE(built);
  // The image ends where the MFT's third fragment begins, which lies after every other cluster in use.
  const auto [thirdLcn, thirdClusters] = runs[2];
  const std::uint64_t cut = thirdLcn * params.sectorsPerCluster * 512;
  const std::uint64_t lost = thirdClusters * params.sectorsPerCluster / 2;
  ASSERT_LT(cut, built.value().size());
  test::TempFolder dir;
  const std::string image = dir.file("cut.img");
  {
    std::ofstream out(image, std::ios::binary);
    out.write(reinterpret_cast<const char*>(built.value().data()), static_cast<std::streamsize>(cut));
  }
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      cli::runCli({"vartena-cli", "--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--deleted"}, out, err);
  EXPECT_EQ(status, cli::kExitIncomplete) << err.str();
  EXPECT_NE(out.str().find("MFT records that could not be read: " + std::to_string(lost) + "\n"), std::string::npos)
      << out.str();  // with the counters
  EXPECT_NE(out.str().find("\tunreadable MFT records: " + std::to_string(lost) + "\n"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("Some MFT records were not read: MFT records that could not be read: " + std::to_string(lost)),
            std::string::npos)
      << err.str();
  auto result = tree::readResultFile(tree::programFilePath(dir.path(), tree::kResultFileName));
  ASSERT_TRUE(result);
  EXPECT_EQ(result.value().notes.unreadableRecords, lost);
}

}  // namespace
}  // namespace vartena::ntfs
