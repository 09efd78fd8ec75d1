// The diagnostic scan over a sample disk in memory: what it finds and where, the chain and the
// edge of a transfer, the search choices, an unreadable block, the stop, and the analysis folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "diagnostics/diagnostic_scan.h"
#include "disk/partition_scan.h"
#include "fixtures/faulty_disk.h"
#include "scan_fixture.h"
#include "texts/cp1251.h"

namespace vartena::diagnostics {
namespace {

using test::kFatStart;
using test::kNtfsStart;
using test::Line;

struct Scanned {
  DiagnosticScanResult result;
  DiagnosticCounters counters;
};

void scan(disk::DiskProvider& provider, const DiagnosticScanParams& params, Scanned& out) {
  const disk::PartitionTables tables = disk::discoverPartitions(provider, {"/nonexistent", "/nonexistent"});
  ScanProgress progress;
  out.result = runDiagnosticScan(provider, tables, params, out.counters, progress, test::quickHooks());
}

const Line* find(const std::vector<Line>& lines, disk::Lba lba, const std::string& type) {
  for (const Line& l : lines)
    if (l.lba == lba && l.type == type) return &l;
  return nullptr;
}

std::size_t countType(const std::vector<Line>& lines, const std::string& type) {
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.type == type; }));
}

class SampleScan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    disk = test::buildSampleDisk();
    ASSERT_FALSE(HasFailure());
    provider.add(0, disk.bytes);
  }
  std::string report(std::string_view name) const { return dir.file(std::string(name)); }

  testing::TempDir dir;
  test::SampleDisk disk;
  testing::MemoryDiskProvider provider;
};

TEST_F(SampleScan, EveryStructureAtItsLba) {
  Scanned s;
  scan(provider, test::wholeDisk(dir.path()), s);
  ASSERT_EQ(s.result.status, ScanStatus::Completed) << s.result.detail;

  const std::vector<Line> maxi = test::readLines(report(kMaxiReportName));
  // NTFS: boot sector and its backup in the volume's last sector, the MFT at cluster 4 and its
  // mirror at cluster (32767 / 8) / 2 = 2047, 8 sectors per cluster.
  const Line* boot = find(maxi, kNtfsStart, "BMF");
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(boot->size, "32767");
  EXPECT_NE(find(maxi, kNtfsStart + 32767, "BMF"), nullptr);
  const Line* mft = find(maxi, kNtfsStart + 32, "FRF");
  ASSERT_NE(mft, nullptr);
  EXPECT_EQ(mft->own, "0");
  EXPECT_EQ(mft->name.substr(0, 5), "$MFT-");
  const Line* mirror = find(maxi, kNtfsStart + 2047 * 8, "FRF");
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->name.substr(0, 4), "$MFT");
  const Line* gone = find(maxi, kNtfsStart + 32 + 2 * disk.deletedRecord, "FRF");
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(gone->deleted);
  EXPECT_EQ(gone->name, "b.doc");
  EXPECT_EQ(gone->own, std::to_string(disk.deletedRecord));
  EXPECT_EQ(countType(maxi, "FRD"), 3u);  // the root, $Extend and Docs

  // FAT-32: boot sector and its copy at sector 6, the two tables one FAT apart, the folder SUB
  // (a child of the root: its ".." names cluster 0) as a table at its cluster, 1 sector per
  // cluster, with its entries.
  EXPECT_NE(find(maxi, kFatStart, "F32"), nullptr);
  EXPECT_NE(find(maxi, kFatStart + 6, "F32"), nullptr);
  EXPECT_NE(find(maxi, kFatStart + 32, "FT1"), nullptr);
  const Line* second = find(maxi, kFatStart + 32 + disk.fatSize, "FT2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->size, std::to_string(disk.fatSize));
  const disk::Lba subLba = kFatStart + 32 + 2 * disk.fatSize + (disk.subCluster - 2);
  const Line* table = find(maxi, subLba, "DIK");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->own, std::to_string(disk.subCluster));
  EXPECT_EQ(table->name, texts::utf8ToCp1251("Корневой каталог  FAT"));
  // The root directory has no "." and "..": a fragment.
  EXPECT_NE(find(maxi, subLba - 1, "DIF"), nullptr);
  const Line* file = find(maxi, subLba, "Fil");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->name, "REPORT.TXT");
  EXPECT_EQ(file->size, "5000");
  bool deletedEntry = false;
  // A deleted entry's lost first character shows as "_", as the tree shows it.
  for (const Line& l : maxi) deletedEntry |= l.type == "Fil" && l.deleted && l.name == "_LD.DOC";
  EXPECT_TRUE(deletedEntry);

  // The chain of the MFT, records 0 to the last one used, and the $AttrDef inside it.
  const std::string chainLine = "  1|" + test::fitted(2080) + "|" + test::fitted(2080 + 2 * disk.lastRecord) + "|" +
                                test::fitted(0) + "|" + test::fitted(disk.lastRecord) + "|" +
                                test::fitted(disk.lastRecord + 1) + "\r\n";
  const std::string strings = test::readFile(report(kStringReportName));
  EXPECT_EQ(strings.substr(strings.find("\r\n") + 2), chainLine);
  const std::string def = test::readFile(report(kDefReportName));
  EXPECT_EQ(def.substr(def.find("\r\n") + 2), "  1|        2088\r\n");

  // MINI: boot sectors, FAT table starts, $AttrDef in the chain, $MFT records; USER: the filter's
  // choice (in-use DOC files by default) besides those.
  const std::vector<Line> mini = test::readLines(report(kMiniReportName));
  EXPECT_EQ(countType(mini, "BMF"), 2u);
  EXPECT_EQ(countType(mini, "F32"), 2u);
  EXPECT_EQ(countType(mini, "FT1") + countType(mini, "FT2"), 2u);
  EXPECT_EQ(countType(mini, "FRF"), 3u);  // $MFT, its mirror copy, $AttrDef
  const std::vector<Line> user = test::readLines(report(kUserReportName));
  bool keptDoc = false;
  bool deletedDoc = false;
  for (const Line& l : user) {
    keptDoc |= l.name == "a.doc";
    deletedDoc |= l.name == "b.doc" || l.name == "_LD.DOC";
  }
  EXPECT_TRUE(keptDoc);
  EXPECT_FALSE(deletedDoc);

  EXPECT_EQ(load(s.counters.ntfsFiles.deleted), 1u);
  EXPECT_EQ(load(s.counters.fatFiles.deleted), 1u);
  EXPECT_EQ(load(s.counters.bootSectors), 4u);
  EXPECT_EQ(load(s.counters.fatTableStarts), 2u);
  EXPECT_EQ(load(s.counters.chainsWritten), 1u);
  EXPECT_EQ(load(s.counters.maxiLines), maxi.size());
  EXPECT_EQ(load(s.counters.sectorsRead), test::kDiskSectors);

  // DISKI and the zero track; no ERROR report without a read failure.
  EXPECT_EQ(test::readFile(report(kDiskiReportName)).size(), 3400u);
  const std::string zeroTrack = test::readFile(report(kMbrReportName));
  ASSERT_EQ(zeroTrack.size(), 32256u);
  EXPECT_TRUE(std::equal(zeroTrack.begin(), zeroTrack.end(), disk.bytes.begin(),
                         [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
  EXPECT_FALSE(test::exists(report(kErrorReportName)));
  const std::vector<Report> made = {Report::String, Report::Def,  Report::Mbr,  Report::Mini,
                                    Report::Maxi,   Report::User, Report::Diski};
  EXPECT_EQ(s.result.reports, made);
}

TEST_F(SampleScan, SearchChoicesDecideWhatIsLookedFor) {
  DiagnosticScanParams ntfsOnly = test::wholeDisk(dir.path());
  ntfsOnly.searchFat = false;
  Scanned a;
  scan(provider, ntfsOnly, a);
  std::vector<Line> maxi = test::readLines(report(kMaxiReportName));
  EXPECT_EQ(countType(maxi, "BMF"), 2u);
  EXPECT_EQ(countType(maxi, "F32") + countType(maxi, "FT1") + countType(maxi, "Fil") + countType(maxi, "DIS"), 0u);

  DiagnosticScanParams fatOnly = test::wholeDisk(dir.path());
  fatOnly.searchNtfs = false;
  Scanned b;
  scan(provider, fatOnly, b);
  maxi = test::readLines(report(kMaxiReportName));
  EXPECT_EQ(countType(maxi, "BMF"), 2u);  // NTFS boot sectors are always looked for
  EXPECT_EQ(countType(maxi, "FRF") + countType(maxi, "FRD"), 0u);
  EXPECT_EQ(countType(maxi, "F32"), 2u);
  EXPECT_FALSE(test::exists(report(kStringReportName))) << "the earlier scan's chains are gone";
}

TEST_F(SampleScan, ARecordAtTheEdgeOfATransfer) {
  // A record in the last sector of the first 128-sector block is read whole, from the sectors read
  // ahead with the block: its 200-character name lies partly in its second sector.
  const disk::Lba record = kNtfsStart + 32 + 2 * disk.longNameRecord;
  DiagnosticScanParams p = test::wholeDisk(dir.path());
  p.searchFat = false;
  p.firstLba = record - 127;
  p.lastLba = record + 40;
  Scanned s;
  scan(provider, p, s);
  const std::vector<Line> maxi = test::readLines(report(kMaxiReportName));
  const Line* line = find(maxi, record, "FRF");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name, std::string(200, 'L') + ".doc");
  EXPECT_EQ(test::readFile(report(kMaxiReportName)).substr(176, 25), test::fitted(p.firstLba) + " - " + test::fitted(p.lastLba));
}

TEST_F(SampleScan, ChainsShorterThanTheMinimumAreNotWritten) {
  DiagnosticScanParams p = test::wholeDisk(dir.path());
  p.filter.minimumChainLength = disk.lastRecord + 1;
  Scanned s;
  scan(provider, p, s);
  EXPECT_EQ(load(s.counters.chainsWritten), 1u);
  p.filter.minimumChainLength = disk.lastRecord + 2;
  scan(provider, p, s);
  EXPECT_FALSE(test::exists(report(kStringReportName)));
  EXPECT_EQ(std::count(s.result.reports.begin(), s.result.reports.end(), Report::String), 0);
}

TEST_F(SampleScan, AnUnreadableBlockIsLoggedAndTheScanGoesOn) {
  testing::FaultyDiskProvider faulty(0, disk.bytes);
  // Four unreadable sectors in the NTFS volume, before the FAT-32 volume's structures.
  for (disk::Lba lba = 20000; lba < 20004; ++lba) faulty.plan().unreadable.insert(lba);
  Scanned s;
  scan(faulty, test::wholeDisk(dir.path()), s);
  EXPECT_EQ(s.result.status, ScanStatus::Completed);
  EXPECT_EQ(s.result.readFailures, 4u);
  EXPECT_EQ(load(s.counters.readFailures), 4u);
  ASSERT_EQ(s.result.failedRanges.size(), 1u);
  EXPECT_LE(s.result.failedRanges[0].firstLba, 20000u);
  EXPECT_GE(s.result.failedRanges[0].endLba, 20004u);
  // Everything after the bad sectors is still found.
  const std::vector<Line> maxi = test::readLines(report(kMaxiReportName));
  EXPECT_NE(find(maxi, kFatStart, "F32"), nullptr);
  EXPECT_NE(find(maxi, kNtfsStart + 32767, "BMF"), nullptr);
  // One 55-byte line per sector, with the CHS of 255 heads and 63 sectors:
  // 20000 = cylinder 1, head 62, sector 30 + 1.
  const std::string log = test::readFile(report(kErrorReportName));
  ASSERT_EQ(log.size(), 55u * 5);
  EXPECT_EQ(log.substr(0, 55), "    LBA    |Physical address|   Command   |Error code\r\n");
  EXPECT_EQ(log.substr(55, 55), "      20000|      1-062-30  |Read   sector|      5   \r\n");
  EXPECT_EQ(log.substr(55 * 4, 11), "      20003");
  EXPECT_EQ(std::count(s.result.reports.begin(), s.result.reports.end(), Report::Error), 1);
}

TEST_F(SampleScan, AStopEndsBeforeTheNextBlockAndStillClosesTheReports) {
  const disk::PartitionTables tables = disk::discoverPartitions(provider, {"/nonexistent", "/nonexistent"});
  DiagnosticCounters counters;
  ScanProgress progress;
  progress.stopRequested = 1;
  const DiagnosticScanResult r =
      runDiagnosticScan(provider, tables, test::wholeDisk(dir.path()), counters, progress, test::quickHooks());
  EXPECT_EQ(r.status, ScanStatus::Stopped);
  EXPECT_EQ(load(counters.sectorsRead), 0u);
  EXPECT_TRUE(test::exists(report(kDiskiReportName)));
  EXPECT_TRUE(test::exists(report(kMbrReportName)));
  EXPECT_FALSE(test::exists(report(kMaxiReportName)));
}

TEST_F(SampleScan, ReportsAreAlwaysNewRegularFilesOfTheFolder) {
  // A link left under a report's name is removed, never written through.
  testing::TempDir elsewhere;
  const std::string victim = elsewhere.file("victim.txt");
  { std::ofstream(victim) << "keep"; }
  ASSERT_EQ(::symlink(victim.c_str(), report(kMaxiReportName).c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), report(kErrorReportName).c_str()), 0);
  testing::FaultyDiskProvider faulty(0, disk.bytes);
  faulty.plan().unreadable.insert(100);
  Scanned s;
  scan(faulty, test::wholeDisk(dir.path()), s);
  EXPECT_EQ(s.result.status, ScanStatus::Completed);
  EXPECT_EQ(test::readFile(victim), "keep");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(report(kMaxiReportName))));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(report(kErrorReportName))));

  // A folder under a report's name cannot be replaced: the scan says so before it removes or
  // writes anything.
  std::filesystem::remove(report(kUserReportName));
  std::filesystem::create_directory(report(kUserReportName));
  scan(provider, test::wholeDisk(dir.path()), s);
  EXPECT_EQ(s.result.status, ScanStatus::ReportCreateFailed);
  EXPECT_NE(s.result.detail.find(std::string(kUserReportName)), std::string::npos);
  EXPECT_TRUE(test::exists(report(kMaxiReportName)));
  EXPECT_TRUE(std::filesystem::is_directory(report(kUserReportName)));
}

}  // namespace
}  // namespace vartena::diagnostics
