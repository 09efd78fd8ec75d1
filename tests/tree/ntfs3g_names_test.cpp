// The names of a real NTFS volume (mkntfs, filled through ntfs-3g) as a user wrote them: Cyrillic,
// Greek, CJK and emoji, names of 255 characters, hard links. Every file The Sleuth Kit's fls lists
// is listed by `list --paths` under exactly that path (UTF-8), matched by `--path` and written
// by extraction under it, with the contents icat reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "scan_fixture.h"

namespace vartena::ntfs {
namespace {

struct Captured {
  int status = -1;
  std::string out;
};

Captured capture(const std::string& command) {
  Captured c;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return c;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) c.out.append(buffer, n);
  const int raw = pclose(pipe);
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return c;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, '\t')) out.push_back(field);
  return out;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A path as an fnmatch pattern that matches only itself.
std::string literalPattern(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The volume's own files as fls shows them: "$" names in the root (a user's "$MFT-notes.txt" is
// none of them), everything in $Extend, the unnamed records of $OrphanFiles.
bool systemPath(const std::string& path) {
  static const std::set<std::string> kRoot = {"$AttrDef", "$BadClus", "$Bitmap", "$Boot", "$Extend", "$LogFile",
                                              "$MFT",     "$MFTMirr", "$Secure", "$UpCase", "$Volume", "$OrphanFiles"};
  const std::string top = path.substr(0, path.find_first_of(":/"));
  return kRoot.count(top) != 0;
}

struct FlsEntry {
  bool deleted = false;
  bool folder = false;
  std::uint64_t size = 0;
  std::string inode;  // "70-128-2"
};

TEST(Ntfs3gNames, ListedMatchedAndWrittenExactlyAsFlsShowsThem) {
  test::TempFolder dir;
  const std::string image = dir.file("names.img");
  const Captured made = capture("sh '" VARTENA_TREE_TEST_DIR "/make_names_image.sh' '" + image + "' 2>&1");
  if (made.status == 77) GTEST_SKIP() << "no NTFS image: " << made.out;
  ASSERT_EQ(made.status, 0) << made.out;
  const Captured fls = capture("fls -r -p -l '" + image + "' 2>&1");
  if (fls.status != 0) GTEST_SKIP() << "fls not usable: " << fls.out;

  std::map<std::string, FlsEntry> expected;
  std::istringstream flsLines(fls.out);
  for (std::string line; std::getline(flsLines, line);) {
    const auto f = splitTabs(line);
    if (f.size() < 7 || systemPath(f[1])) continue;
    FlsEntry e;
    e.deleted = f[0].find('*') != std::string::npos;
    e.folder = f[0].find("/d") != std::string::npos;
    e.size = std::stoull(f[6]);
    const std::string head = f[0].substr(0, f[0].find(':'));
    e.inode = head.substr(head.rfind(' ') + 1);
    expected[f[1]] = e;
  }
  ASSERT_GE(expected.size(), 15u) << fls.out;

  const std::string cli = "vartena-cli";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::runCli({cli, "--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--deleted", "--keep-system"},
                        out, err),
            0)
      << err.str();
  out.str("");
  ASSERT_EQ(cli::runCli({cli, "--disk", image, "--folder", dir.path(), "list", "--paths"}, out, err), 0) << err.str();
  std::map<std::string, std::vector<std::string>> listed;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    const auto f = splitTabs(line);
    ASSERT_EQ(f.size(), 4u) << line;
    listed[f[3]] = f;
  }

  // Every name exactly as written, with its size and state; hard links in each of their folders.
  std::vector<std::string> live;
  for (const auto& [path, e] : expected) {
    SCOPED_TRACE(path);
    const auto it = listed.find(path);
    ASSERT_NE(it, listed.end()) << "not listed:\n" << out.str();
    EXPECT_EQ(it->second[0], e.deleted ? "deleted" : "existing");
    EXPECT_EQ(it->second[1], e.folder ? "folder" : "file");
    if (!e.folder) {
      EXPECT_EQ(std::stoull(it->second[2]), e.size);
    }
    if (!e.folder && !e.deleted) live.push_back(path);
  }
  ASSERT_TRUE(listed.count("$MFT-notes.txt"));
  ASSERT_TRUE(listed.count("中文目录/ссылка на греческий.txt"));
  ASSERT_TRUE(listed.count("link в корне.txt"));

  // `--path` matches each full path, and extraction writes it there with the contents icat reads.
  // A name whose UTF-8 form is longer than a Linux name may be (255 bytes) is shortened on writing.
  std::vector<std::string> args = {cli, "--disk", image, "--folder", dir.path(), "extract", "--out", dir.file("out")};
  for (const std::string& path : live) {
    args.push_back("--path");
    args.push_back(literalPattern(path));
  }
  out.str("");
  ASSERT_EQ(cli::runCli(args, out, err), 0) << err.str() << out.str();
  EXPECT_NE(out.str().find("files written: " + std::to_string(live.size()) + "\n"), std::string::npos) << out.str();
  std::size_t shortened = 0;
  for (const std::string& path : live) {
    SCOPED_TRACE(path);
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() > 255) {
      ++shortened;
      continue;
    }
    const std::string written = dir.file("out/Razd0/" + path);
    ASSERT_TRUE(std::filesystem::is_regular_file(written));
    const Captured icat = capture("icat '" + image + "' " + expected.at(path).inode);
    ASSERT_EQ(icat.status, 0);
    EXPECT_EQ(readAll(written), icat.out);
  }
  EXPECT_EQ(shortened, 1u);  // the 255 Cyrillic letters (510 bytes); the 255 Latin ones fit
  // A glob over a Cyrillic folder finds what lies in it.
  out.str("");
  ASSERT_EQ(cli::runCli({cli, "--disk", image, "--folder", dir.path(), "extract", "--out", dir.file("glob"), "--path",
                         "Отчёты Ёё*/*"},
                        out, err),
            0)
      << err.str();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("glob/Razd0/Отчёты ЁёІіЇїЄєҐґ/ёлка ЁЖ.doc")));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("glob/Razd0/Отчёты ЁёІіЇїЄєҐґ/big report.doc")));
}

}  // namespace
}  // namespace vartena::ntfs
