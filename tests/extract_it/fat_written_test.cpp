// FAT-32 volumes as mkfs.fat and mtools write them, with one FAT and with two: every live file is
// listed and extracted under its exact name and path; every deleted file whose clusters are free
// is listed under the name the volume still gives and extracted byte-identical; a deleted file
// whose clusters a newer file took is extracted and named in the summary as a guess. Expected
// names come from the files as written and from The Sleuth Kit's fls, the data from the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli_support.h"
#include "fixtures/temp_dir.h"

namespace vartena::browser {
namespace {

using it::capture;
using it::Captured;
using it::cli;
using it::quoted;

std::vector<std::vector<std::string>> tabLines(const std::string& text) {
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

// The paths whose names the tree record's single-byte name field cannot hold whole: a name of a
// hundred characters (the field has 62 bytes) and one in letters code page 1251 does not have.
// They are checked on extraction only, which reads the full names from the volume.
const std::set<std::string> kNotHeldWhole = {
    "A name of one hundred characters, much longer than the sixty-two a tree record holds, ending here.bin",
    "中文 ελληνικά.txt"};

class FatAsWritten : public ::testing::TestWithParam<int> {};

TEST_P(FatAsWritten, ListedAndExtractedUnderTheirNames) {
  vartena::testing::TempDir dir;
  const std::string image = dir.file("fat.img");
  const std::string manifest = dir.file("manifest.txt");
  const Captured made = capture("bash " + quoted(VARTENA_EXTRACT_IT_DIR "/make_fat_written_image.sh") + " " +
                                quoted(image) + " " + std::to_string(GetParam()) + " " + quoted(manifest) + " 2>&1");
  if (made.status == 77) GTEST_SKIP() << "no FAT-32 image: " << made.out;
  ASSERT_EQ(made.status, 0) << made.out;
  const auto files = tabLines(capture("cat " + quoted(manifest)).out);
  ASSERT_GE(files.size(), 60u);

  std::string out, err;
  ASSERT_EQ(cli({"--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--deleted", "--keep-system"}, out, err), 0)
      << err;
  ASSERT_EQ(cli({"--disk", image, "--folder", dir.path(), "list", "--paths"}, out, err), 0) << err;
  std::map<std::string, std::string> listed;  // path -> "existing" / "deleted", files only
  for (const auto& f : tabLines(out)) {
    ASSERT_EQ(f.size(), 4u);
    if (f[1] == "file") listed[f[3]] = f[0];
  }

  std::size_t whole = 0;
  for (const auto& f : files) {
    ASSERT_EQ(f.size(), 3u);
    if (kNotHeldWhole.count(f[2]) != 0) continue;
    ++whole;
    const auto it = listed.find(f[2]);
    ASSERT_NE(it, listed.end()) << "not listed: " << f[2];
    EXPECT_EQ(it->second, f[0] == "live" ? "existing" : "deleted") << f[2];
  }
  EXPECT_EQ(listed.size(), files.size());
  EXPECT_EQ(whole, files.size() - kNotHeldWhole.size());

  // Every file fls lists (a name it cannot show, with "^" for the characters of code page 866
  // short names, is left to the files as written) is listed in the same state.
  if (capture("command -v fls").status == 0) {
    std::set<std::string> seen;
    for (const auto& f : tabLines(capture("fls -r -p " + quoted(image)).out)) {
      if (f.size() != 2 || !f[0].starts_with("r/r") || f[1].find('^') != std::string::npos) continue;
      if (f[1].find("(Volume Label Entry)") != std::string::npos || kNotHeldWhole.count(f[1]) != 0) continue;
      const bool deleted = f[0].find('*') != std::string::npos;
      const auto it = listed.find(f[1]);
      ASSERT_NE(it, listed.end()) << "fls lists " << f[1];
      EXPECT_EQ(it->second, deleted ? "deleted" : "existing") << f[1];
      seen.insert(f[1]);
    }
    EXPECT_GE(seen.size(), files.size() - 4);
  } else {
    std::printf("fls not installed: names compared with the files as written only\n");
  }

  const std::string target = dir.file("out");
  std::filesystem::create_directories(target);
  // 3: the reused file is written as a guess.
  ASSERT_EQ(cli({"--disk", image, "--folder", dir.path(), "extract", "--out", target, "--all"}, out, err),
            cli::kExitIncomplete)
      << out << err;
  EXPECT_NE(out.find("incomplete:    0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("failures:      0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("guessed:       1\n  Razd0/reuse/reused file.bin: "), std::string::npos) << out;
  for (const auto& f : files) {
    const std::string written = target + "/Razd0/" + f[2];
    ASSERT_TRUE(std::filesystem::exists(written)) << "missing " << written;
    if (f[0] == "reused") continue;  // the clusters hold the newer file now
    EXPECT_EQ(capture("sha256sum < " + quoted(written)).out.substr(0, 64), f[1]) << f[0] << " " << f[2];
  }
}

INSTANTIATE_TEST_SUITE_P(FatCopies, FatAsWritten, ::testing::Values(1, 2));

}  // namespace
}  // namespace vartena::browser
