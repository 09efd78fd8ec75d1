// vartena-cli refuses unusable --disk arguments with one clear line and status 1, and prints
// the disk record of identify N.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli/cli.h"
#include "fixtures/temp_dir.h"

namespace vartena::cli {
namespace {

namespace fs = std::filesystem;

// Runs the command line inside the test process on image files in a temporary folder, with both
// output streams captured. GoogleTest makes a new fixture, and so a new folder, for each test.
class DiskCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp.path().empty()); }
  // Writes a zero-filled image of exactly size bytes and returns its path.
  std::string image(const std::string& name, std::size_t size, bool writeMark = false) {
    std::vector<char> bytes(size, 0);
    const std::string mark = "WRITING ENABLED ";
    // The mark goes to the start of sector 62, byte 31,744. The size check keeps the copy inside
    // the buffer: a shorter image is written without the mark.
    if (writeMark && size >= 62 * 512 + 16) std::copy(mark.begin(), mark.end(), bytes.begin() + 62 * 512);
    const std::string path = (dir / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a run opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  int run(std::vector<std::string> args) {
    // Clears what an earlier run left, so that the checks see the output of the latest run alone.
    out.str("");
    err.str("");
    args.insert(args.begin(), "vartena-cli");
    return runCli(args, out, err);
  }
  vartena::testing::TempDir temp;
  // Initialized from temp, so it must stay declared after it.
  fs::path dir{temp.path()};
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(DiskCli, BadDiskArgumentsAreRefusedWithStatus1) {
  const std::string good = image("good.img", 64 * 512);
  // A plain open of a pipe for reading blocks until a writer comes, so the refusal has to come
  // from the file's type, not from trying to read it.
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    const char* expect;  // part of the message
  };
  std::vector<Case> cases = {
      {{"--disk", (dir / "missing.img").string()}, "no such file"},
      {{"--disk", dir.string()}, "directory"},
      {{"--disk", "/dev/null"}, "not a block device"},
      {{"--disk", fifo}, "not a block device"},
      {{"--disk", "8=" + good}, "outside 0-7"},
      {{"--disk", "2=" + good, "--disk", "2=" + good}, "twice"},
  };
  // Nine images without numbers, one more than the numbers 0-7 can hold.
  Case nine{{}, "more than eight"};
  for (int i = 0; i < 9; ++i) {
    nine.args.push_back("--disk");
    nine.args.push_back(good);
  }
  cases.push_back(nine);
  for (Case& c : cases) {
    // The command itself is well formed, which leaves the --disk arguments as the reason for the
    // refusal.
    c.args.push_back("identify");
    c.args.push_back("0");
    EXPECT_EQ(run(c.args), kExitRefused) << c.expect;
    const std::string message = err.str();
    EXPECT_NE(message.find(c.expect), std::string::npos) << message;
    // Exactly one line break means one line of message, with no usage text after it.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_TRUE(out.str().empty());
  }
}

TEST_F(DiskCli, ImageWithPartialLastSectorIsAccepted) {
  // 24,675,940 bytes: 48,195 full sectors and 100 bytes of one more.
  const std::string odd = image("odd.img", 3 * 16065 * 512 + 100);
  EXPECT_EQ(run({"--disk", odd, "identify", "0"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("Disk image file"), std::string::npos) << out.str();
}

TEST_F(DiskCli, IdentifyPrintsTheRecord) {
  // Written with the mark, which goes with the "allowed" expected in the Write line below.
  const std::string img = image("a.img", 3 * 16065 * 512, true);
  ASSERT_EQ(run({"--disk", "5=" + img, "identify", "5"}), kExitOk) << err.str();
  const std::string text = out.str();
  for (const char* part : {"Kind:        Hard", "Connection:  Disk image file", "Serial:      IMG-",
                           "Geometry:    3 cylinders, 255 heads, 63 sectors per track", "Sectors:     48195 of 512 bytes",
                           "Capacity:    0,024 GB (24 MB)", "Write:       allowed"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

  // Without a number in front, the single image is reached as disk 0.
  ASSERT_EQ(run({"--lang", "ru", "--disk", img, "identify", "0"}), kExitOk);
  EXPECT_NE(out.str().find("Жесткий"), std::string::npos) << out.str();  // UTF-8 on output
  EXPECT_NE(out.str().find("разрешена"), std::string::npos) << out.str();
}

// The total is the image's size in sectors, whatever part of a 255 x 63 cylinder lies at its end;
// the cylinders stay whole ones. Images under one cylinder (8,225,280 bytes) have 0 cylinders.
TEST_F(DiskCli, IdentifyGivesTheRealSizeOfImagesThatAreNoWholeCylinders) {
  struct Case {
    std::size_t bytes;
    const char* geometry;
    const char* sectors;
    const char* capacity;
  };
  // Sizes on both sides of a cylinder of 16,065 sectors: 16,064 gives 0 cylinders and 16,066 gives
  // 1. A partial sector counts as a whole one: 5,000,000 / 512 = 9,765.6, shown as 9766.
  const Case cases[] = {
      {2 * 1024 * 1024, "0 cylinders", "Sectors:     4096 of 512 bytes", "Capacity:    0,002 GB (2 MB)"},
      {5'000'000, "0 cylinders", "Sectors:     9766 of 512 bytes", "Capacity:    0,005 GB (5 MB)"},
      {16064 * 512, "0 cylinders", "Sectors:     16064 of 512 bytes", "Capacity:    0,008 GB (8 MB)"},
      {16066 * 512, "1 cylinders", "Sectors:     16066 of 512 bytes", "Capacity:    0,008 GB (8 MB)"},
      {3 * 16065 * 512 + 100 * 512, "3 cylinders", "Sectors:     48295 of 512 bytes", "Capacity:    0,024 GB (24 MB)"},
  };
  for (const Case& c : cases) {
    // The size in the name gives each case its own file.
    const std::string img = image("size-" + std::to_string(c.bytes) + ".img", c.bytes);
    ASSERT_EQ(run({"--disk", img, "identify", "0"}), kExitOk) << err.str();
    for (const char* part : {c.geometry, c.sectors, c.capacity})
      EXPECT_NE(out.str().find(part), std::string::npos) << part << "\n" << out.str();
  }
}

// Two kinds of failure with different statuses: a number that can be read but has no disk behind
// it (3, or 8 beyond the range) is refused, while a missing number, "x" or "-1" is a usage error.
TEST_F(DiskCli, IdentifyRefusesMissingDisksAndBadNumbers) {
  const std::string img = image("a.img", 64 * 512);
  EXPECT_EQ(run({"--disk", img, "identify", "3"}), kExitRefused);
  EXPECT_NE(err.str().find("not given"), std::string::npos) << err.str();
  EXPECT_EQ(run({"--disk", img, "identify", "8"}), kExitRefused);
  EXPECT_EQ(run({"--disk", img, "identify"}), kExitUsage);
  EXPECT_EQ(run({"--disk", img, "identify", "x"}), kExitUsage);
  EXPECT_EQ(run({"--disk", img, "identify", "-1"}), kExitUsage);
}

}  // namespace
}  // namespace vartena::cli
