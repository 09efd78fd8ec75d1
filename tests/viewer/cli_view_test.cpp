// vartena-cli view: every form of the command on the demo disk, consecutive positions, the
// usage errors and the refusals.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "fixtures/temp_dir.h"
#include "sample/demo_image.h"

namespace vartena::viewer {
namespace {

struct Result {
  int status = 0;
  std::string out, err;
};

// Runs the command line in-process against a fresh demo image for each test, so the status and
// both streams can be checked without starting a program.
class CliView : public ::testing::Test {
 protected:
  void SetUp() override {
    image = temp.file("demo.img");
    // A fatal failure in SetUp keeps the test body from running, so no test works on a
    // half-written image.
    ASSERT_TRUE(sample::writeDemoImage(image).ok());
  }
  // The fixed front part is followed by the test's words, so {"C", "--sector", "3"} becomes
  // vartena-cli --disk <image> view C --sector 3.
  Result run(std::vector<std::string> args) {
    std::vector<std::string> argv = {"vartena-cli", "--disk", image, "view"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::ostringstream out, err;
    Result r;
    r.status = cli::runCli(argv, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  testing::TempDir temp;
  std::string image;
};

TEST_F(CliView, UsageErrors) {
  // Each list has its own mistake: among them a missing position, a number that is not one, two
  // positions at once, a count of zero, and a virtual disk without the --spc and --mft-lcn that
  // the valid call further down gives.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"9", "0"},
      {"0"},
      {"0", "x12"},
      {"C"},
      {"C", "--sector", "1", "--record", "2"},
      {"0", "0", "--as", "bogus"},
      {"0", "--partition", "7", "--sector", "0"},
      {"0", "--virtual", "2048", "--record", "1"},
      {"0", "0", "--count", "0"},
      {"0", "--gpt-copy", "--sector", "1"},
      {"0", "0", "--frobnicate"},
  };
  for (const auto& args : cases) {
    const Result r = run(args);
    // The empty list has no first word to name in the failure text, hence the test before args[0].
    EXPECT_EQ(r.status, cli::kExitUsage) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(r.out.empty());
  }
}

// These commands are well formed but ask for something this disk cannot give, which has an exit
// status of its own.
TEST_F(CliView, Refusals) {
  Result r = run({"Z", "--sector", "0"});
  EXPECT_EQ(r.status, cli::kExitRefused);
  EXPECT_NE(r.err.find("THE DISC IS NOT CORRECTLY SPECIFIED!"), std::string::npos) << r.err;
  r = run({"D", "--record", "0"});  // FAT-32
  EXPECT_EQ(r.status, cli::kExitRefused);
  // Partition 7 is a usage error above, whereas 1 is an acceptable number and gets as far as the
  // state of the disk.
  r = run({"0", "--partition", "1", "--sector", "0"});  // the demo disk is not hidden
  EXPECT_EQ(r.status, cli::kExitRefused);
  EXPECT_NE(r.err.find("INCORRECTLY SET TO THE HARD DRIVE."), std::string::npos) << r.err;
}

TEST_F(CliView, EveryFormShowsItsScreen) {
  Result r = run({"0", "2048", "--as", "ntfsboot"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Identifier              NTFS"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("LOGICAL DRIVE C:"), std::string::npos);

  r = run({"C", "--sector", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Volume C starts at LBA 2048, so its sector 3 is 2051.
  EXPECT_NE(r.out.find("LBA              2 051"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Character view cp1251"), std::string::npos);

  r = run({"C", "--cluster", "4", "--cp866"});  // the $MFT's first cluster
  ASSERT_EQ(r.status, 0) << r.err;
  // 2048 plus cluster 4 times 8 sectors.
  EXPECT_NE(r.out.find("LBA              2 080"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Character view  cp866"), std::string::npos);

  r = run({"C", "--record", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("The long name of         $MFT"), std::string::npos) << r.out;

  r = run({"D", "--sector", "0", "--as", "fatboot"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ID FAT32                FAT32"), std::string::npos) << r.out;
  // Sector 0 of D is shown with its place on the whole disk.
  EXPECT_NE(r.out.find("LBA             63 488"), std::string::npos) << r.out;

  r = run({"0", "0", "--as", "mbr"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("FAT32x"), std::string::npos) << r.out;

  r = run({"0", "--virtual", "2048", "--spc", "8", "--mft-lcn", "4", "--record", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("VIRTUAL DISK VD1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("#FMT               0+0"), std::string::npos) << r.out;

  r = run({"0", "--gpt-copy"});  // an MBR disk: the customary place, entries all empty
  ASSERT_EQ(r.status, 0) << r.err;
  // The disk has 131072 sectors; 33 from the end, 32 for the entries and one for the header, is
  // 131039.
  EXPECT_NE(r.out.find("BACKUP COPY OF THE PARTITION TABLE      LBA =       131 039"), std::string::npos) << r.out;
}

TEST_F(CliView, CountShowsConsecutivePositionsUpToTheEnd) {
  Result r = run({"0", "131070", "--count", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("LBA            131 070"), std::string::npos);
  EXPECT_NE(r.out.find("LBA            131 071"), std::string::npos);
  // Two screens only: the disk ends at LBA 131071.
  std::size_t screens = 0;
  // Counts the screens by their heading; starting again at at + 1 keeps the search from finding
  // the same one forever.
  for (std::size_t at = r.out.find("PHYSICAL DISK"); at != std::string::npos; at = r.out.find("PHYSICAL DISK", at + 1)) ++screens;
  EXPECT_EQ(screens, 2u);
  // Records 3, 4 and 5 are $Volume, $AttrDef and the root folder, whose name is a dot. $Boot is
  // record 7, so its absence shows that the count did not run on.
  r = run({"C", "--record", "3", "--count", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("The long name of         $Volume"), std::string::npos);
  EXPECT_NE(r.out.find("The long name of         $AttrDef"), std::string::npos);
  EXPECT_NE(r.out.find("The long name of         ."), std::string::npos);
  EXPECT_EQ(r.out.find("$Boot"), std::string::npos);
}

}  // namespace
}  // namespace vartena::viewer
