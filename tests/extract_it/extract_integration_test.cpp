// Extraction end to end on NTFS volumes made by mkntfs and ntfs-3g (FAT-32 volumes made by
// mkfs.fat and mtools: fat_written_test.cpp). Every live file and every deleted file whose
// clusters were not reused comes out byte-identical in its folder path, equal to The Sleuth
// Kit's icat of the same record, with the record's modification time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "cli_support.h"
#include "fixtures/scoped_mount.h"
#include "fixtures/temp_dir.h"

namespace vartena::browser {
namespace {

namespace fs = std::filesystem;
using it::capture;
using it::Captured;
using it::cli;
using it::quoted;

std::string sha256Of(const std::string& command) {
  const Captured c = capture(command + " | sha256sum");
  return c.out.substr(0, 64);
}

std::vector<std::vector<std::string>> manifestLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    lines.push_back(fields);
  }
  return lines;
}

// Where a file of the volume lands below the partition's folder: its own path, but for the name
// with a backslash and a control character, which gets "_" in their places.
const std::string kHostileName = "Docs/back\\slash\x01" "ctl.txt";
std::string expectedPath(const std::string& path) { return path == kHostileName ? "Docs/back_slash_ctl.txt" : path; }

using Scratch = vartena::testing::TempDir;

TEST(ExtractNtfs3g, EveryFileIsByteIdenticalToTheOriginalAndToIcat) {
  Scratch dir;
  const std::string image = dir.file("ntfs.img");
  const std::string manifest = dir.file("manifest.txt");
  const Captured made = capture("bash " + quoted(VARTENA_EXTRACT_IT_DIR "/make_ntfs_extract_image.sh") + " " +
                                quoted(image) + " " + quoted(manifest) + " 2>&1");
  if (made.status == 77) GTEST_SKIP() << "no NTFS image: " << made.out;
  ASSERT_EQ(made.status, 0) << made.out;
  const bool haveIcat = capture("command -v icat").status == 0;

  const std::string target = it::treeThenExtractAll(image, dir.path());
  if (::testing::Test::HasFailure()) return;

  const auto lines = manifestLines(capture("cat " + quoted(manifest)).out);
  ASSERT_GE(lines.size(), 15u);
  std::size_t deleted = 0;
  std::size_t hostile = 0;
  for (const auto& f : lines) {
    ASSERT_EQ(f.size(), 5u);
    const std::string& state = f[0];
    const std::string& record = f[1];
    const std::string& sha = f[2];
    const std::string written = target + "/Razd0/" + expectedPath(f[4]);
    struct stat st {};
    ASSERT_EQ(::stat(written.c_str(), &st), 0) << "missing " << written;
    EXPECT_EQ(std::to_string(st.st_mtim.tv_sec), f[3]) << written;
    EXPECT_EQ(sha256Of("cat " + quoted(written)), sha) << state << " " << f[4];
    if (haveIcat) {
      EXPECT_EQ(sha256Of("icat " + quoted(image) + " " + record), sha) << "icat of record " << record;
    }
    if (state == "deleted") ++deleted;
    if (f[4] == kHostileName) ++hostile;
  }
  EXPECT_EQ(deleted, 4u);
  EXPECT_EQ(hostile, 1u);
  if (!haveIcat) std::printf("icat not installed: compared with the originals only\n");

  // The output folder may not lie on the volume being recovered, not even through a FUSE mount
  // of the image itself.
  const std::string mnt = dir.file("mnt");
  fs::create_directories(mnt);
  const auto mount = vartena::testing::ScopedMount::fuse("ntfs-3g " + quoted(image) + " " + quoted(mnt) + " >/dev/null 2>&1", mnt);
  if (!mount.mounted()) return;
  std::string out, err;
  EXPECT_EQ(cli({"--disk", image, "--folder", dir.path(), "extract", "--out", mnt + "/Docs", "--all"}, out, err), 1);
  EXPECT_NE(err.find("INCORRECTLY SPECIFIED DISK FOR RECORDING DATA!: You select a folder, which is located on the logical disk"),
            std::string::npos)
      << err;
}

}  // namespace
}  // namespace vartena::browser
