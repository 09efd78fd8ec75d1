// A volume's last sector belongs to it: a FAT-32 folder (with a file in it) that mtools put in the
// volume's last cluster, and an NTFS file whose data fills the volume's last cluster, are listed
// by `list --paths` and extracted whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "extract_it/cli_support.h"
#include "fixtures/temp_dir.h"
#include "sample/ntfs_builder.h"
#include "sample/tool_runner.h"

namespace vartena::operations_test {
namespace {

using browser::it::cli;
using sample::testing::haveTool;
using sample::testing::runTool;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file written for path under out, whatever folder the volume's files go under there.
std::string writtenAs(const std::string& out, const std::string& path) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
    const std::string p = entry.path().string();
    if (p.size() > path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0) return p;
  }
  ADD_FAILURE() << path << " is not under " << out;
  return {};
}

// The tree of C, its listing with paths and the extraction of every file into folder/out.
struct CliRun {
  std::string listing;
  std::string out;
};

// extractStatus: 0, or 3 where a deleted file is extracted from clusters that are reused (guessed).
CliRun treeListExtract(const std::string& image, const std::string& folder, int extractStatus = cli::kExitOk) {
  CliRun run;
  std::string out, err;
  EXPECT_EQ(cli({"--disk", image, "--folder", folder, "tree", "C", "--all", "--deleted", "--keep-system"}, out, err), 0)
      << err;
  EXPECT_EQ(cli({"--disk", image, "--folder", folder, "list", "--paths"}, run.listing, err), 0) << err;
  run.out = folder + "/out";
  std::filesystem::create_directories(run.out);
  EXPECT_EQ(cli({"--disk", image, "--folder", folder, "extract", "--out", run.out, "--all"}, out, err), extractStatus)
      << out << err;
  EXPECT_NE(out.find("incomplete:    0"), std::string::npos) << out;
  return run;
}

TEST(LastSector, Fat32FolderInTheLastClusterIsListedAndExtracted) {
  for (const char* tool : {"mkfs.fat", "mcopy", "mmd", "mdel", "fsstat", "fls", "istat"}) {
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir dir;
  const std::string image = dir.file("fat32.img");
  // 80,000 sectors of one sector per cluster: clusters 2 to 78,737, the last in sector 79,999.
  // The root takes cluster 2; a filler takes every other cluster but the last, so the folder
  // gets that one; the filler then goes and the file takes the first free cluster.
  const std::string script = "set -e; cd '" + dir.path() +
                             "'; export MTOOLS_SKIP_CHECK=1;"
                             "mkfs.fat -F 32 -s 1 -n LASTCLUS -C fat32.img 40000 >/dev/null;"
                             "head -c $((78734 * 512)) /dev/zero > filler;"
                             "mcopy -i fat32.img filler ::/filler.bin;"
                             "mmd -i fat32.img '::/Last folder';"
                             "mdel -i fat32.img ::/filler.bin;"
                             "printf 'kept in the last cluster\\n' > inside;"
                             "mcopy -i fat32.img inside '::/Last folder/Inside file.txt'; rm filler inside";
  std::ofstream(dir.file("make.sh")) << script << "\n";
  const auto made = runTool("sh '" + dir.file("make.sh") + "'");
  ASSERT_EQ(made.status, 0) << made.text;

  // Where the folder lies, by The Sleuth Kit.
  const auto layout = runTool("fsstat '" + image + "'");
  ASSERT_NE(layout.text.find("Total Range: 0 - 79999"), std::string::npos) << layout.text;
  const auto root = runTool("fls '" + image + "'");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(root.text, m, std::regex("d/d (\\d+):\\s+Last folder"))) << root.text;
  const auto folder = runTool("istat '" + image + "' " + m[1].str());
  ASSERT_TRUE(std::regex_search(folder.text, std::regex("Sectors:\\s+79999\\s*$"))) << folder.text;

  // The filler is deleted: its clusters hold the last folder now.
  const CliRun run = treeListExtract(image, dir.path(), cli::kExitIncomplete);
  EXPECT_NE(run.listing.find("existing\tfolder\t0\tLast folder\n"), std::string::npos) << run.listing;
  EXPECT_NE(run.listing.find("existing\tfile\t25\tLast folder/Inside file.txt\n"), std::string::npos) << run.listing;
  EXPECT_EQ(readText(writtenAs(run.out, "Last folder/Inside file.txt")), "kept in the last cluster\n");
}

TEST(LastSector, NtfsFileInTheLastClusterIsListedAndExtracted) {
  // 32,769 sectors of 8 per cluster: clusters 0 to 4,095, the last ending at sector 32,767 just
  // before the backup boot sector. The mirror sits at cluster 2, so that everything after the
  // system files is one free run: a filler takes all of it but the last cluster.
  sample::NtfsParams params;
  params.totalSectors = 32769;
  params.sectorsPerCluster = 8;
  params.mftMirrLcn = 2;
  const std::uint64_t lastCluster = (params.totalSectors - 1) / params.sectorsPerCluster - 1;
  const std::vector<std::uint8_t> content = [] {
    std::vector<std::uint8_t> c(4096);
    for (std::size_t k = 0; k < c.size(); ++k) c[k] = static_cast<std::uint8_t>(k * 7 + 3);
    return c;
  }();

  std::uint64_t firstFree = 0;
  {
    sample::NtfsBuilder probe(params);
    auto folder = probe.addFolder(sample::NtfsBuilder::kRootRecord, "Last folder");
    ASSERT_TRUE(folder.ok());
    auto file = probe.addFile(folder.value(), "inside.bin", content);
    ASSERT_TRUE(file.ok());
    firstFree = probe.clusterRunsOf(file.value()).front().first;
  }
  sample::NtfsBuilder builder(params);
  auto folder = builder.addFolder(sample::NtfsBuilder::kRootRecord, "Last folder");
  ASSERT_TRUE(folder.ok());
  const std::vector<std::uint8_t> filler((lastCluster - firstFree) * builder.clusterSize(), 0x5A);
  ASSERT_TRUE(builder.addFile(folder.value(), "filler.bin", filler).ok());
  auto file = builder.addFile(folder.value(), "inside.bin", content);
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(builder.clusterRunsOf(file.value()), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{lastCluster, 1}}));
  auto bytes = builder.build();
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  testing::TempDir dir;
  const std::string image = dir.file("ntfs.img");
  ASSERT_TRUE(sample::writeImageFile(image, bytes.value()).ok());

  if (haveTool("fls") && haveTool("istat")) {
    std::smatch m;
    const auto listed = runTool("fls -r '" + image + "'");
    ASSERT_TRUE(std::regex_search(listed.text, m, std::regex("r/r (\\d+)-128-\\d+:\\s+inside\\.bin"))) << listed.text;
    const auto stat = runTool("istat '" + image + "' " + m[1].str());
    EXPECT_TRUE(std::regex_search(stat.text, std::regex("\\n" + std::to_string(lastCluster) + "\\s*\\n"))) << stat.text;
  } else {
    std::printf("sleuthkit is not installed: the file's cluster is taken from the builder alone\n");
  }

  const CliRun run = treeListExtract(image, dir.path());
  EXPECT_NE(run.listing.find("existing\tfile\t4096\tLast folder/inside.bin\n"), std::string::npos) << run.listing;
  const std::string written = readText(writtenAs(run.out, "Last folder/inside.bin"));
  EXPECT_EQ(written, std::string(content.begin(), content.end()));
}

}  // namespace
}  // namespace vartena::operations_test
