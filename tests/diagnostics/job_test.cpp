// The diagnostics job: its refusals (checked when it runs, whatever the front end let through),
// a scan that is packed, one without an archiver, one abandoned, and its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/faulty_disk.h"
#include "operations/diagnostic_scan_job.h"
#include "scan_fixture.h"

namespace vartena::operations {
namespace {

namespace fs = std::filesystem;
using diagnostics::PackStatus;
using Status = DiagnosticScanStatus;

// Fixture shared by the tests below. gtest builds a new object for each test, so a test may change
// the request, the progress flags or the folder without affecting the next one. A test goes
// through run() unless it needs another provider or flags set beforehand; then it calls
// runDiagnosticScanJob itself.
class DiagnosticJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    disk = diagnostics::test::buildSampleDisk();
    // A fatal assertion inside a helper leaves only that helper, so SetUp has to look for the
    // failure itself before it uses disk.bytes.
    ASSERT_FALSE(HasFailure());
    provider.add(0, disk.bytes);
    tables = disk::discoverPartitions(provider, {"/nonexistent", "/nonexistent"});
    request.scan = diagnostics::test::wholeDisk(dir.path());
    request.sysRoot = dir.file("nosys");
    // A PATH that leads nowhere hides an archiver installed on the machine, so the outcome of
    // packing doesn't depend on it.
    request.pathVariable = "/nonexistent";
  }
  // Clears the counters and progress first, so a test can run the job several times. Flags set in
  // progress before the call would be lost here.
  DiagnosticScanOutcome run() {
    counters.reset();
    progress.reset();
    const disk::ReadRecoveryHooks hooks = diagnostics::test::quickHooks();
    return runDiagnosticScanJob(request, provider, tables, counters, progress, questions, &hooks);
  }

  testing::TempDir dir;
  diagnostics::test::SampleDisk disk;
  testing::MemoryDiskProvider provider;
  disk::PartitionTables tables;
  DiagnosticScanRequest request;
  diagnostics::DiagnosticCounters counters;
  diagnostics::ScanProgress progress;
  NoQuestions questions;
};

TEST_F(DiagnosticJob, RefusesWhatCannotBeScannedBeforeTouchingTheFolder) {
  // Each change spoils one thing in an otherwise valid request, so the status can be put down to
  // it. The lambdas capture nothing, which lets them convert to a plain function pointer.
  struct Case {
    const char* what;
    void (*change)(DiagnosticScanRequest&);
    Status status;
  };
  // Disk 3 is missing because SetUp adds only disk 0.
  const Case cases[] = {
      {"first after last", [](DiagnosticScanRequest& r) { r.scan.firstLba = r.scan.lastLba + 1; }, Status::ReversedRange},
      {"past the disk", [](DiagnosticScanRequest& r) { r.scan.lastLba = diagnostics::test::kDiskSectors; },
       Status::RangeOutsideDisk},
      {"no such disk", [](DiagnosticScanRequest& r) { r.scan.disk = 3; }, Status::NoDisk},
      {"relative folder", [](DiagnosticScanRequest& r) { r.scan.folder = "reports"; }, Status::FolderNotUsable},
      {"missing folder", [](DiagnosticScanRequest& r) { r.scan.folder += "/missing"; }, Status::FolderNotUsable},
  };
  for (const Case& c : cases) {
    // The copy undoes the change. Without it disk 3, for example, would still be set when the
    // folder cases run.
    const DiagnosticScanRequest saved = request;
    c.change(request);
    const DiagnosticScanOutcome o = run();
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_FALSE(o.packed) << c.what;
    EXPECT_TRUE(scanMessage(o, texts::UiLanguage::English).has_value()) << c.what;
    request = saved;
  }
  // Checked once after all the cases: a report left by any one of them would show here.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(DiagnosticJob, PackedWithTheArchiverOfPath) {
  testing::TempDir bin;
  {
    // The inner block closes the stream, so the script is complete and no longer open for writing
    // when the job starts it.
    std::ofstream out(bin.file("7z"));
    // The script skips to "--", takes the next argument as the archive and writes into it the ls
    // listing of the rest. The archive's text is thus the list of reports handed over.
    out << "#!/bin/sh\nwhile [ \"$1\" != \"--\" ]; do shift; done\nshift\narchive=$1\nshift\nls \"$@\" > \"$archive\"\n";
  }
  fs::permissions(bin.file("7z"), fs::perms::owner_all);
  request.pathVariable = bin.path();
  const DiagnosticScanOutcome o = run();
  EXPECT_EQ(o.status, Status::Completed);
  ASSERT_TRUE(o.packed);
  ASSERT_EQ(o.pack.status, PackStatus::Packed);
  EXPECT_EQ(o.pack.archivePath, dir.file("VartenaDiskAnalyzer.7z"));
  // ls sorts its operands, so the order here is alphabetical whatever order the job passed them
  // in.
  EXPECT_EQ(diagnostics::test::readFile(o.pack.archivePath),
            "VartenaDiskAnalyzerDEF.txt\nVartenaDiskAnalyzerDISKI.txt\nVartenaDiskAnalyzerMBR.bin\n"
            "VartenaDiskAnalyzerMINI.txt\nVartenaDiskAnalyzerSTRING.txt\nVartenaDiskAnalyzerUSER.txt\n");
  EXPECT_FALSE(scanMessage(o, texts::UiLanguage::English));
  EXPECT_FALSE(packMessage(o, texts::UiLanguage::English));
}

TEST_F(DiagnosticJob, WithoutAnArchiverTheReportsStayAndTheUserIsToldWhatToInstall) {
  const DiagnosticScanOutcome o = run();
  EXPECT_EQ(o.status, Status::Completed);
  EXPECT_EQ(o.pack.status, PackStatus::NoArchiver);
  // A missing archiver doesn't spoil the scan: its status stays Completed, and the lack shows only
  // in pack.status.
  EXPECT_FALSE(endsRun(o.status));
  const auto m = packMessage(o, texts::UiLanguage::English);
  ASSERT_TRUE(m);
  EXPECT_NE(m->text.find("p7zip-full"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.file("VartenaDiskAnalyzerUSER.txt")));
  EXPECT_NE(packMessage(o, texts::UiLanguage::Russian)->text.find("p7zip-full"), std::string::npos);
}

TEST_F(DiagnosticJob, ReadFailuresAreReportedWithWhereTheyWere) {
  // The same bytes as the fixture's disk, so tables still fits; only LBA 30000 and 30001 fail to
  // read.
  testing::FaultyDiskProvider faulty(0, disk.bytes);
  for (disk::Lba lba = 30000; lba < 30002; ++lba) faulty.plan().unreadable.insert(lba);
  const disk::ReadRecoveryHooks hooks = diagnostics::test::quickHooks();
  const DiagnosticScanOutcome o = runDiagnosticScanJob(request, faulty, tables, counters, progress, questions, &hooks);
  EXPECT_EQ(o.status, Status::CompletedWithReadErrors);
  const auto m = scanMessage(o, texts::UiLanguage::English);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind, MessageKind::Warning);
  EXPECT_NE(m->text.find("VartenaDiskAnalyzerERROR.txt"), std::string::npos);
  EXPECT_NE(m->text.find("2 LBA: 2"), std::string::npos) << m->text;  // the range of the transfer that failed
  // packed is true although PATH leads nowhere: it doesn't promise an archive, pack.status tells
  // how packing went.
  EXPECT_TRUE(o.packed);
}

TEST_F(DiagnosticJob, AnAbandonedScanClosesItsReportsAndIsNotPacked) {
  progress.reset();
  // stopRequested stays 1 for both runs and only abandoned changes. With both set the scan ends as
  // Abandoned and isn't packed; with stopRequested alone it ends as Stopped and is.
  progress.stopRequested = 1;
  progress.abandoned = 1;
  const disk::ReadRecoveryHooks hooks = diagnostics::test::quickHooks();
  const DiagnosticScanOutcome o = runDiagnosticScanJob(request, provider, tables, counters, progress, questions, &hooks);
  EXPECT_EQ(o.status, Status::Abandoned);
  EXPECT_FALSE(o.packed);
  progress.abandoned = 0;
  const DiagnosticScanOutcome stopped = runDiagnosticScanJob(request, provider, tables, counters, progress, questions, &hooks);
  EXPECT_EQ(stopped.status, Status::Stopped);
  EXPECT_TRUE(stopped.packed);
}

TEST_F(DiagnosticJob, AReportThatCannotBeWrittenEndsTheRun) {
  // A folder under the report's name can't be opened as a file for writing, and this holds for
  // root too, whom file permissions wouldn't stop.
  fs::create_directory(dir.file("VartenaDiskAnalyzerMINI.txt"));
  const DiagnosticScanOutcome o = run();
  EXPECT_EQ(o.status, Status::ReportCreateFailed);
  EXPECT_TRUE(endsRun(o.status));
  const auto m = scanMessage(o, texts::UiLanguage::English);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->title, "FILE CREATION ERROR ANALYSIS");
  EXPECT_EQ(m->kind, MessageKind::Error);
}

}  // namespace
}  // namespace vartena::operations
