// Packing the reports: which archiver is found on PATH, the argument array it gets, its exit
// status and the archive checked; a real 7-Zip archive where one is installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "diagnostics/packer.h"
#include "fixtures/temp_dir.h"
#include "sample/tool_runner.h"

namespace vartena::diagnostics {
namespace {

namespace fs = std::filesystem;

// A stand-in archiver: it writes its working folder and arguments to $VARTENA_FAKE_LOG, then
// exits as $VARTENA_FAKE_MODE says ("fail": status 2, "none": success without an archive),
// otherwise it makes the archive named after "--".
void writeFakeArchiver(const std::string& path) {
  std::ofstream out(path);
  // The log gets the folder on its first line and then one argument per line, before the mode is
  // looked at, so a failing run is logged as well. The loop stops with "--" still in $1, which
  // makes $2 the archive; its relative name puts it in the working folder.
  out << "#!/bin/sh\n"
         "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"$VARTENA_FAKE_LOG\"\n"
         "case \"$VARTENA_FAKE_MODE\" in fail) exit 2;; none) exit 0;; esac\n"
         "while [ \"$1\" != \"--\" ]; do shift; done\n"
         "echo packed > \"$2\"\n";
  // Closed by hand because the script has to be complete, and not open for writing, before anyone
  // executes it.
  out.close();
  fs::permissions(path, fs::perms::owner_all);
}

// A file that doesn't exist gives an empty vector, so an archiver that never ran shows up as a
// mismatch.
std::vector<std::string> lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Fixture with two folders: bin serves as the PATH folder and also holds the log, folder is where
// the reports are packed. The fake archiver gets its orders through the environment it inherits
// from the test process, so a mode set with setenv holds for each later packReports call until it
// is changed or TearDown removes it.
class Packer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bin.path().empty());
    ASSERT_FALSE(folder.path().empty());
    log = bin.file("log");
    ::setenv("VARTENA_FAKE_LOG", log.c_str(), 1);
    ::setenv("VARTENA_FAKE_MODE", "", 1);
  }
  void TearDown() override {
    ::unsetenv("VARTENA_FAKE_LOG");
    ::unsetenv("VARTENA_FAKE_MODE");
  }
  testing::TempDir bin;
  testing::TempDir folder;
  std::string log;
};

TEST_F(Packer, TheFirstArchiverOfAnAbsolutePathEntry) {
  EXPECT_FALSE(findArchiver(""));
  writeFakeArchiver(bin.file("7z"));
  // A relative entry of PATH is never searched, even where it names the right folder.
  const std::string relative = fs::relative(bin.path(), fs::current_path()).string();
  // Makes sure the path is relative; with an absolute one the two checks below would test
  // something else.
  ASSERT_NE(relative.front(), '/');
  EXPECT_FALSE(findArchiver(relative));
  // The colons at both ends add empty entries, which a shell would take as the current folder.
  // They find nothing here.
  EXPECT_FALSE(findArchiver(":" + relative + ":"));
  // A folder that doesn't exist is passed over and the search goes on to the next entry.
  std::optional<Archiver> a = findArchiver("/nonexistent:" + bin.path());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->path, bin.file("7z"));
  EXPECT_EQ(a->archiveName, "VartenaDiskAnalyzer.7z");
  // With both programs in one folder, rar is preferred to 7z.
  writeFakeArchiver(bin.file("rar"));
  a = findArchiver(bin.path());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->archiveName, "VartenaDiskAnalyzer.rar");
  // Not executable: not an archiver.
  fs::permissions(bin.file("rar"), fs::perms::owner_read | fs::perms::owner_write);
  // The search falls back to 7z in the same folder instead of giving up at rar.
  EXPECT_EQ(findArchiver(bin.path())->archiveName, "VartenaDiskAnalyzer.7z");
}

TEST_F(Packer, ArgumentArrayInTheAnalysisFolderWithoutMaxi) {
  writeFakeArchiver(bin.file("7z"));
  const Archiver a = *findArchiver(bin.path());
  // None of these files exists in the folder: the fake reads only its arguments, and the result is
  // Packed all the same. Maxi is left out and the others keep the order given here, User before
  // Diski.
  const std::vector<Report> made = {Report::Def, Report::Mbr, Report::Mini, Report::Maxi, Report::User, Report::Diski};
  const PackResult r = packReports(a, folder.path(), made);
  ASSERT_EQ(r.status, PackStatus::Packed) << r.detail;
  EXPECT_EQ(r.archivePath, folder.file("VartenaDiskAnalyzer.7z"));
  // The shell's pwd gives the path with symbolic links resolved, hence canonical. After "--" 7-Zip
  // takes no more switches, so what follows can only be names.
  const std::vector<std::string> expected = {fs::canonical(folder.path()).string(),
                                             "a",
                                             "-y",
                                             "-bd",
                                             "--",
                                             "VartenaDiskAnalyzer.7z",
                                             "VartenaDiskAnalyzerDEF.txt",
                                             "VartenaDiskAnalyzerMBR.bin",
                                             "VartenaDiskAnalyzerMINI.txt",
                                             "VartenaDiskAnalyzerUSER.txt",
                                             "VartenaDiskAnalyzerDISKI.txt"};
  EXPECT_EQ(lines(log), expected);
}

TEST_F(Packer, ExitStatusAndArchiveAreChecked) {
  writeFakeArchiver(bin.file("7z"));
  const Archiver a = *findArchiver(bin.path());
  const std::vector<Report> made = {Report::Mbr, Report::Diski};
  ::setenv("VARTENA_FAKE_MODE", "fail", 1);
  PackResult r = packReports(a, folder.path(), made);
  EXPECT_EQ(r.status, PackStatus::ArchiverFailed);
  EXPECT_NE(r.detail.find("exit status 2"), std::string::npos);
  ::setenv("VARTENA_FAKE_MODE", "none", 1);
  // Exit status 0 isn't enough for Packed. No earlier call in this test made an archive, so there
  // is no leftover that could be taken for a new one.
  r = packReports(a, folder.path(), made);
  EXPECT_EQ(r.status, PackStatus::NoArchive);
  // Maxi is never packed, so a list with nothing else is the same as an empty one.
  EXPECT_EQ(packReports(a, folder.path(), {Report::Maxi}).status, PackStatus::NothingToPack);
  // Built by hand, since findArchiver wouldn't return a program that doesn't exist.
  EXPECT_EQ(packReports(Archiver{bin.file("missing"), "VartenaDiskAnalyzer.7z", {"a"}}, folder.path(), made).status,
            PackStatus::SpawnFailed);
}

TEST_F(Packer, RealSevenZipArchiveHoldsThePackedReports) {
  // getenv returns null for an unset variable, and a string can't be made from null.
  const std::optional<Archiver> real = findArchiver(std::getenv("PATH") ? std::getenv("PATH") : "");
  // Also skipped when rar is found first, because the listing below uses 7-Zip's own command.
  if (!real || real->archiveName != "VartenaDiskAnalyzer.7z") GTEST_SKIP() << "no 7-Zip archiver installed";
  const std::vector<Report> made = {Report::Mini, Report::Maxi, Report::Diski};
  // The temporary stream closes at the end of the statement, so each file is fully written before
  // packing.
  for (Report r : made) std::ofstream(folder.file(std::string(reportName(r)))) << "report " << reportName(r);
  const PackResult packed = packReports(*real, folder.path(), made);
  ASSERT_EQ(packed.status, PackStatus::Packed) << packed.detail;
  const auto listing = sample::testing::runTool(real->path + " l -slt '" + packed.archivePath + "'");
  ASSERT_EQ(listing.status, 0) << listing.text;
  EXPECT_NE(listing.text.find("Path = VartenaDiskAnalyzerMINI.txt"), std::string::npos);
  EXPECT_NE(listing.text.find("Path = VartenaDiskAnalyzerDISKI.txt"), std::string::npos);
  // The MAXI file does exist in the folder, so its absence comes from packReports and not from a
  // missing file.
  EXPECT_EQ(listing.text.find("MAXI"), std::string::npos);
}

}  // namespace
}  // namespace vartena::diagnostics
