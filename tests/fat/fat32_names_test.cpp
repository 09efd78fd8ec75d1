// The names of a real FAT-32 volume (mkfs.fat, one FAT and two, filled by mtools with code page
// 866 for its 8.3 names) as a user wrote them: long names in Cyrillic, Greek, CJK and emoji,
// names longer than the tree record's field, 8.3 names in cp866 and with the lower-case flags,
// and deleted files and a deleted folder tree. `list --paths` lists every one exactly as written
// (and as fls lists those it can decode), `--path` matches it, extraction writes it there with
// the contents written. Skipped with a reason when the tools are absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "fixtures/temp_dir.h"

namespace vartena::testing {
namespace {

struct Captured {
  int status = -1;
  std::string out;
};

Captured capture(const std::string& command) {
  Captured c;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return c;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) c.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return c;
}

bool haveTools() {
  return std::system("command -v mkfs.fat >/dev/null 2>&1 && command -v mcopy >/dev/null 2>&1 && "
                     "command -v mmd >/dev/null 2>&1 && command -v mdel >/dev/null 2>&1 && "
                     "command -v mdeltree >/dev/null 2>&1") == 0;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, '\t')) out.push_back(field);
  return out;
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

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

struct Entry {
  std::string path;  // as written (the emoji name is written with "XY" and patched)
  bool folder = false;
  std::size_t size = 0;
  bool deleted = false;
  std::string shown;  // the path as listed where it differs
  std::string listed() const { return shown.empty() ? path : shown; }
};

const std::string kReports = "Отчёты ЁёІіЇїЄєҐґ";

Entry folder(std::string path, bool deleted = false) { return Entry{std::move(path), true, 0, deleted, {}}; }
Entry file(std::string path, std::size_t size, bool deleted = false, std::string shown = {}) {
  return Entry{std::move(path), false, size, deleted, std::move(shown)};
}

const std::vector<Entry>& entries() {
  static const std::vector<Entry> kEntries = {
      folder("photos"),
      folder(kReports),
      folder("中文目录"),
      folder("Удалённая папка", true),
      folder("Удалённая папка/Вложенная", true),
      file("ЖУК.TXT", 100),   // 8.3 only, in cp866
      file("ёлка.txt", 700),  // 8.3 only, in cp866, lower case by the flags
      file("readme.txt", 6),  // 8.3 names with the lower-case flags: base and extension,
      file("NOTES.txt", 40),  // extension only,
      file("NOEXT", 10),
      file("photos/img.JPG", 2000),  // base only (and the folder too)
      file(kReports + "/ёлка ЁЖ.doc", 5000),
      file(kReports + "/" + repeat("д", 100) + ".txt", 300),
      file(kReports + "/L" + repeat("a", 150) + ".txt", 50),
      file("中文目录/中文文件名.txt", 20),
      file("Ελληνικά.txt", 30),
      // mtools cuts a character beyond 16 bits to its low 16: "XY" is written in the emoji's place
      // and its two UTF-16 units become the emoji's surrogate pair afterwards.
      file("mixed Ж中XY.bin", 15, false, "mixed Ж中😀.bin"),
      file("стёртый файл.txt", 3000, true),
      file("Удалённая папка/внутри папки.doc", 1500, true),
      // A deleted 8.3 name has lost its first letter.
      file("Удалённая папка/ЗАПИСЬ.TXT", 80, true, "Удалённая папка/_АПИСЬ.TXT"),
      file("Удалённая папка/Вложенная/deep file.txt", 600, true),
  };
  return kEntries;
}

// Fixed text of the file's own length, different for every file.
std::string contentOf(std::size_t index, std::size_t size) {
  std::string line = "file " + std::to_string(index) + " line ";
  std::string out;
  for (std::size_t k = 0; out.size() < size; ++k) out += line + std::to_string(k) + "\n";
  out.resize(size);
  return out;
}

// The UTF-16 units of "中XY" in a long-name entry become "中😀".
bool putEmoji(const std::string& image) {
  std::fstream f(image, std::ios::binary | std::ios::in | std::ios::out);
  std::string bytes(std::filesystem::file_size(image), '\0');
  if (!f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  const std::string written("\x2D\x4E\x58\x00\x59\x00", 6);
  const std::size_t at = bytes.find(written);
  if (at == std::string::npos || bytes.find(written, at + 1) != std::string::npos) return false;
  f.seekp(static_cast<std::streamoff>(at + 2));
  return static_cast<bool>(f.write("\x3D\xD8\x00\xDE", 4));
}

class Fat32Names : public ::testing::TestWithParam<int> {};

TEST_P(Fat32Names, ListedMatchedAndWrittenExactlyAsWritten) {
  if (!haveTools()) GTEST_SKIP() << "mkfs.fat or mtools not installed";
  TempDir dir;
  const std::string image = dir.file("fat.img");
  std::filesystem::create_directory(dir.file("src"));
  std::ofstream(dir.file("mtoolsrc")) << "DEFAULT_CODEPAGE=866\n";
  std::string script = "set -e; cd '" + dir.path() + "'; export MTOOLS_SKIP_CHECK=1 MTOOLSRC=\"$PWD/mtoolsrc\"; I=fat.img;"
                       "mkfs.fat -F 32 -s 1 -f " + std::to_string(GetParam()) + " -n NAMES -C $I 40000 >/dev/null 2>&1;";
  for (std::size_t k = 0; k < entries().size(); ++k) {
    const Entry& e = entries()[k];
    if (e.folder) {
      script += "mmd -i $I '::/" + e.path + "';";
      continue;
    }
    const std::string source = "src/" + std::to_string(k);
    std::ofstream(dir.file(source), std::ios::binary) << contentOf(k, e.size);
    script += "mcopy -i $I " + source + " '::/" + e.path + "';";
  }
  script += "mdel -i $I '::/стёртый файл.txt'; mdeltree -i $I '::/Удалённая папка';";
  std::ofstream(dir.file("make.sh")) << script << "\n";
  const Captured made = capture("sh '" + dir.file("make.sh") + "' 2>&1");
  ASSERT_EQ(made.status, 0) << made.out;
  ASSERT_TRUE(putEmoji(image));

  const std::string cli = "vartena-cli";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::runCli({cli, "--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--keep-system",
                         "--deleted"},
                        out, err),
            0)
      << err.str() << out.str();
  out.str("");
  ASSERT_EQ(cli::runCli({cli, "--disk", image, "--folder", dir.path(), "list", "--paths"}, out, err), 0) << err.str();
  std::map<std::string, std::vector<std::string>> listed;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    const auto f = splitTabs(line);
    ASSERT_EQ(f.size(), 4u) << line;
    EXPECT_TRUE(listed.emplace(f[3], f).second) << "listed twice: " << line;
  }

  // Every entry under its exact path with its state and size, and nothing else.
  EXPECT_EQ(listed.size(), entries().size()) << out.str();
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.listed());
    const auto it = listed.find(e.listed());
    ASSERT_NE(it, listed.end()) << "not listed:\n" << out.str();
    EXPECT_EQ(it->second[0], e.deleted ? "deleted" : "existing");
    EXPECT_EQ(it->second[1], e.folder ? "folder" : "file");
    EXPECT_EQ(it->second[2], std::to_string(e.size));
  }

  // What fls lists where it decodes the name (it shows cp866 letters as "^"), listed alike.
  const Captured fls = capture("fls -r -p -l '" + image + "' 2>/dev/null");
  if (fls.status == 0) {
    std::istringstream flsLines(fls.out);
    std::set<std::string> compared;
    for (std::string line; std::getline(flsLines, line);) {
      const auto f = splitTabs(line);
      if (f.size() < 7 || f[1].find('^') != std::string::npos || f[1].starts_with("$") ||
          f[0].starts_with("v/v") || f[0].starts_with("V/V") || f[1].find("(Volume Label Entry)") != std::string::npos)
        continue;
      SCOPED_TRACE(line);
      const auto it = listed.find(f[1]);
      ASSERT_NE(it, listed.end());
      EXPECT_EQ(it->second[0], f[0].find('*') != std::string::npos ? "deleted" : "existing");
      if (it->second[1] == "file") {
        EXPECT_EQ(it->second[2], f[6]);
      }
      compared.insert(f[1]);
    }
    // fls decodes every name but the cp866 8.3 ones.
    std::set<std::string> decodable;
    for (const Entry& e : entries()) decodable.insert(e.listed());
    for (const char* cp866 : {"ЖУК.TXT", "ёлка.txt", "Удалённая папка/_АПИСЬ.TXT"}) decodable.erase(cp866);
    EXPECT_EQ(compared, decodable);
  } else {
    std::cout << "fls not installed: the listing is compared with the names written only\n";
  }

  // `--path` matches each full path; extraction writes every file there with what was written
  // (the deleted ones from their free clusters).
  std::vector<std::string> args = {cli, "--disk", image, "--folder", dir.path(), "extract", "--out", dir.file("out")};
  std::size_t files = 0;
  for (const Entry& e : entries()) {
    if (e.folder) continue;
    args.push_back("--path");
    args.push_back(literalPattern(e.listed()));
    ++files;
  }
  out.str("");
  ASSERT_EQ(cli::runCli(args, out, err), 0) << err.str() << out.str();
  EXPECT_NE(out.str().find("files written: " + std::to_string(files) + "\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("guessed:       0\n"), std::string::npos) << out.str();
  for (std::size_t k = 0; k < entries().size(); ++k) {
    const Entry& e = entries()[k];
    if (e.folder) continue;
    SCOPED_TRACE(e.listed());
    const std::string written = dir.file("out/Razd0/" + e.listed());
    ASSERT_TRUE(std::filesystem::is_regular_file(written));
    EXPECT_EQ(readAll(written), contentOf(k, e.size));
  }

  // A glob over the Cyrillic folder finds what lies in it, and nothing of the others.
  out.str("");
  ASSERT_EQ(cli::runCli({cli, "--disk", image, "--folder", dir.path(), "extract", "--out", dir.file("glob"), "--path",
                         "Отчёты Ёё*/*"},
                        out, err),
            0)
      << err.str();
  std::vector<std::string> globbed;
  for (const auto& f : std::filesystem::recursive_directory_iterator(dir.file("glob")))
    if (f.is_regular_file()) globbed.push_back(f.path().lexically_relative(dir.file("glob/Razd0")).string());
  std::sort(globbed.begin(), globbed.end());
  std::vector<std::string> expected;
  for (const Entry& e : entries())
    if (!e.folder && e.path.starts_with(kReports + "/")) expected.push_back(e.path);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(globbed, expected);
}

INSTANTIATE_TEST_SUITE_P(FatCount, Fat32Names, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& fats) {
                           return fats.param == 1 ? std::string("OneFat") : std::string("TwoFats");
                         });

}  // namespace
}  // namespace vartena::testing
