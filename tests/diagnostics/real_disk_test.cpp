// The diagnostics over a disk made by the real tools (sfdisk, mkntfs and ntfs-3g, mkfs.fat and
// mtools), checked against The Sleuth Kit: the boot sectors and their backups where mmls and
// fsstat put the volumes, the FAT tables where fsstat has them, the MFT chain where istat has
// the MFT, the deleted records fls lists, and a FAT directory where istat has its sectors.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "cli/cli.h"
#include "diagnostics/report_names.h"
#include "sample/tool_runner.h"
#include "scan_fixture.h"

namespace vartena::diagnostics {
namespace {

using sample::testing::runTool;
using test::Line;

struct Partition {
  disk::Lba start = 0;
  std::uint64_t length = 0;
};

std::vector<Partition> mmlsPartitions(const std::string& image) {
  std::vector<Partition> out;
  std::istringstream lines(runTool("mmls '" + image + "'").text);
  const std::regex row(R"(^\d+:\s+\d+:\d+\s+(\d+)\s+(\d+)\s+(\d+)\s)");
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (std::regex_search(l, m, row)) out.push_back({std::stoull(m[1]), std::stoull(m[3])});
  }
  return out;
}

// The first number after `label` in the tool's text.
std::uint64_t numberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return ~0ull;
  std::size_t p = at + label.size();
  while (p < text.size() && (text[p] < '0' || text[p] > '9')) ++p;
  return std::stoull(text.substr(p));
}

struct Deleted {
  std::uint64_t record = 0;
  std::string name;
};

// fls -r -d: the deleted entries with their inode (record) numbers and base names.
std::vector<Deleted> flsDeleted(const std::string& image, disk::Lba start) {
  std::vector<Deleted> out;
  std::istringstream lines(runTool("fls -r -d -o " + std::to_string(start) + " '" + image + "'").text);
  const std::regex row(R"(\* (\d+)(-\d+-\d+)?(\(realloc\))?:\t(.*)$)");
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, row) || m[3].matched) continue;
    std::string path = m[4];
    if (path.rfind("$OrphanFiles/", 0) == 0) continue;  // records without a name
    out.push_back({std::stoull(m[1]), path.substr(path.rfind('/') + 1)});
  }
  return out;
}

const Line* at(const std::vector<Line>& lines, disk::Lba lba, const std::string& type) {
  for (const Line& l : lines)
    if (l.lba == lba && l.type == type) return &l;
  return nullptr;
}

TEST(RealDisk, StructuresWhereTheSleuthKitHasThem) {
  for (const char* tool : {"mmls", "fsstat", "istat", "fls"})
    if (!sample::testing::haveTool(tool)) GTEST_SKIP() << tool << " not installed";
  testing::TempDir dir;
  const std::string image = dir.file("disk.img");
  const auto made = runTool("sh '" VARTENA_DIAGNOSTICS_TEST_DIR "/make_diagnose_disk.sh' '" + image + "'");
  if (made.status == 77) GTEST_SKIP() << made.text;
  ASSERT_EQ(made.status, 0) << made.text;
  const std::vector<Partition> parts = mmlsPartitions(image);
  ASSERT_EQ(parts.size(), 3u);
  const Partition ntfs = parts[0];
  const Partition fat32 = parts[1];
  const Partition fat16 = parts[2];

  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::runCli({"vartena-cli", "--disk", image, "diagnose", "0", "--ntfs", "--fat", "--min-chain", "16",
                         "--all", "--deleted", "--out", dir.path()},
                        out, err),
            0)
      << err.str();
  const std::vector<Line> maxi = test::readLines(dir.file(std::string(kMaxiReportName)));
  const std::vector<Line> mini = test::readLines(dir.file(std::string(kMiniReportName)));

  // NTFS: the boot sector at the partition's start and its backup after the volume's last sector.
  const std::string ntfsStat = runTool("fsstat -o " + std::to_string(ntfs.start) + " '" + image + "'").text;
  const std::uint64_t ntfsLast = numberAfter(ntfsStat, "Total Sector Range: 0 -");
  for (const disk::Lba lba : {ntfs.start, ntfs.start + ntfsLast + 1}) {
    EXPECT_NE(at(maxi, lba, "BMF"), nullptr) << lba;
    EXPECT_NE(at(mini, lba, "BMF"), nullptr) << lba;
  }
  // The MFT: its first cluster from istat of record 0, the cluster size from fsstat.
  const std::string mftStat = runTool("istat -o " + std::to_string(ntfs.start) + " '" + image + "' 0").text;
  const std::size_t data = mftStat.find("Type: $DATA");
  ASSERT_NE(data, std::string::npos) << mftStat;
  const std::uint64_t mftCluster = numberAfter(mftStat.substr(mftStat.find('\n', data)), "");
  const std::uint64_t spc = numberAfter(ntfsStat, "Cluster Size:") / 512;
  const disk::Lba mftLba = ntfs.start + mftCluster * spc;
  const Line* mft = at(mini, mftLba, "FRF");
  ASSERT_NE(mft, nullptr) << mftLba;
  EXPECT_EQ(mft->name.substr(0, 17), "$MFT-" + std::string(11 - std::to_string(mftCluster).size(), ' ') +
                                          std::to_string(mftCluster) + ":");
  const std::string chains = test::readFile(dir.file(std::string(kStringReportName)));
  const std::string firstChain = chains.substr(chains.find("\r\n") + 2);
  ASSERT_GE(firstChain.size(), 28u);
  EXPECT_EQ(std::stoull(firstChain.substr(4, 11)), mftLba);
  EXPECT_EQ(std::stoull(firstChain.substr(28, 11)), 0u);

  // Every deleted record that fls names is in MAXI with its deleted mark, in its place in the MFT.
  const std::vector<Deleted> deleted = flsDeleted(image, ntfs.start);
  ASSERT_GE(deleted.size(), 5u);
  for (const Deleted& d : deleted) {
    const Line* l = at(maxi, mftLba + 2 * d.record, d.name.find('.') == std::string::npos ? "FRD" : "FRF");
    ASSERT_NE(l, nullptr) << d.name;
    EXPECT_TRUE(l->deleted) << d.name;
    EXPECT_EQ(l->own, std::to_string(d.record)) << d.name;
    EXPECT_EQ(l->name, d.name);
  }

  // FAT-32: boot sector and its backup, the two FAT starts, the folder SUB at its sector.
  const std::string fatStat = runTool("fsstat -o " + std::to_string(fat32.start) + " '" + image + "'").text;
  EXPECT_NE(at(maxi, fat32.start, "F32"), nullptr);
  EXPECT_NE(at(maxi, fat32.start + numberAfter(fatStat, "Backup Boot Sector:"), "F32"), nullptr);
  const std::uint64_t fat0 = numberAfter(fatStat, "* FAT 0:");
  const std::uint64_t fat1 = numberAfter(fatStat, "* FAT 1:");
  EXPECT_NE(at(mini, fat32.start + fat0, "FT1"), nullptr);
  const Line* second = at(mini, fat32.start + fat1, "FT2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->size, std::to_string(fat1 - fat0));
  const std::string fls = runTool("fls -o " + std::to_string(fat32.start) + " '" + image + "'").text;
  const std::uint64_t subInode = numberAfter(fls, "d/d");
  const std::string subStat =
      runTool("istat -o " + std::to_string(fat32.start) + " '" + image + "' " + std::to_string(subInode)).text;
  const disk::Lba subLba = fat32.start + numberAfter(subStat, "Sectors:");
  EXPECT_NE(at(maxi, subLba, "DIK"), nullptr) << subLba;
  const Line* report = at(maxi, subLba, "Fil");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->name, "REPORT.TXT");
  bool deletedEntry = false;
  for (const Deleted& d : flsDeleted(image, fat32.start)) {
    for (const Line& l : maxi)
      deletedEntry |= l.lba == subLba && l.type == "Fil" && l.deleted && l.name.substr(1) == d.name.substr(1);
  }
  EXPECT_TRUE(deletedEntry);

  // FAT-16: its boot sector (its tables are not FAT-32 tables).
  EXPECT_NE(at(maxi, fat16.start, "F16"), nullptr);
  EXPECT_EQ(at(maxi, fat16.start + 4, "FT1"), nullptr);
  EXPECT_NE(out.str().find(kMiniReportName), std::string::npos);
}

}  // namespace
}  // namespace vartena::diagnostics
