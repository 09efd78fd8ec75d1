// The tree of a real NTFS volume (mkntfs, filled through ntfs-3g) against The Sleuth Kit's fls.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "cli/cli.h"
#include "cli/filter_options.h"
#include "filters/filter.h"
#include "scan_fixture.h"

namespace vartena::ntfs {
namespace {

// The status stays -1 when the pipe can't be opened or the command ends by a signal, so it can't
// be mistaken for a real exit code.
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
  // The output is read to its end first: closing the pipe early could stop a command that is still
  // writing.
  const int raw = pclose(pipe);
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return c;
}

// Empty fields between tabs are kept, but one after a final tab is dropped: "a\t\tb" gives three
// fields, "a\t" gives one.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, '\t')) out.push_back(field);
  return out;
}

struct Listed {
  bool deleted = false;
  bool folder = false;
  std::uint64_t size = 0;
};

TEST(Ntfs3gImage, EveryFileFlsListsIsInTheTree) {
  test::TempFolder dir;
  const std::string image = dir.file("ntfs3g.img");
  const Captured made = capture("sh '" VARTENA_TREE_TEST_DIR "/make_tree_image.sh' '" + image + "' 2>&1");
  if (made.status == 77) GTEST_SKIP() << "no NTFS image: " << made.out;
  ASSERT_EQ(made.status, 0) << made.out;
  // The script's output has to begin with the record number; stoul throws if it starts with other
  // text, and stderr is merged into the same stream.
  const std::uint32_t goneRecord = static_cast<std::uint32_t>(std::stoul(made.out));
  const Captured fls = capture("fls -r -p -l '" + image + "' 2>&1");
  if (fls.status != 0) GTEST_SKIP() << "fls not usable: " << fls.out;

  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::runCli({"vartena-cli", "--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--deleted"}, out,
                        err),
            0)
      << err.str();
  // Drops what the tree command printed, so that only lines of the listing are parsed below.
  out.str("");
  ASSERT_EQ(cli::runCli({"vartena-cli", "--disk", image, "--folder", dir.path(), "list", "--paths"}, out, err), 0)
      << err.str();
  std::map<std::string, Listed> listed;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    const auto f = splitTabs(line);
    ASSERT_EQ(f.size(), 4u) << line;
    // Keyed by full path, so a path listed twice keeps only its last line.
    listed[f[3]] = Listed{f[0] == "deleted", f[1] == "folder", std::stoull(f[2])};
  }

  filters::FilterSettings filter;
  ASSERT_TRUE(cli::parseFilterOptions({"--all", "--deleted"}, filter).ok());
  char lostName[40];
  // The number is right-aligned in nine columns, as in the listed name: record 77 gets seven more
  // spaces before it, 27 characters in all.
  std::snprintf(lostName, sizeof lostName, "Lost folder       %9u", goneRecord);

  std::size_t compared = 0;
  bool orphanSeen = false;
  std::istringstream flsLines(fls.out);
  for (std::string line; std::getline(flsLines, line);) {
    const auto f = splitTabs(line);
    // The size is the seventh field, so shorter lines, such as messages from stderr, are passed
    // over.
    if (f.size() < 7) continue;
    const bool deleted = f[0].find('*') != std::string::npos;
    // A deleted entry may have lost the type in its name, which fls shows as "-/r" or "-/d"; the
    // type from the record still decides.
    const bool isFile = f[0].rfind("r/r", 0) == 0 || f[0].rfind("-/r", 0) == 0;
    const bool isFolder = f[0].rfind("d/d", 0) == 0 || f[0].rfind("-/d", 0) == 0;
    std::string path = f[1];
    const std::uint64_t size = std::stoull(f[6]);
    if (path.find(':') != std::string::npos) continue;  // named streams
    const std::string name = path.substr(path.rfind('/') + 1);
    // Tested before the general "$" case, which would otherwise skip the orphans too.
    // "$OrphanFiles/orphan.xls" is looked up as "orphan.xls" under the lost folder.
    if (path.rfind("$OrphanFiles/", 0) == 0) {
      if (name.rfind("OrphanFile-", 0) == 0) continue;  // unnamed records
      path = std::string(lostName) + "/" + name;
      orphanSeen = true;
    } else if (path[0] == '$') {
      continue;  // the volume's own files
    }
    if (isFolder) {
      const auto it = listed.find(path);
      // A folder missing from the listing is no failure; only one that is listed has its state
      // compared.
      if (it != listed.end()) {
        EXPECT_TRUE(it->second.folder) << path;
        EXPECT_EQ(it->second.deleted, deleted) << path;
      }
      continue;
    }
    if (!isFile || size == 0) continue;
    const std::array<char, 4> ext = filters::extensionFieldOf(name);
    // The same options as the tree command's, so a file the filter turns down is not expected in
    // the listing.
    if (!filters::filterAcceptsEntry(filter, filters::FilterEntry{!deleted, false, size, {ext.data(), 3}, name})) continue;
    ++compared;
    const auto it = listed.find(path);
    ASSERT_NE(it, listed.end()) << "missing from the tree: " << path << "\n" << out.str();
    EXPECT_EQ(it->second.size, size) << path;
    EXPECT_EQ(it->second.deleted, deleted) << path;
    EXPECT_FALSE(it->second.folder) << path;
  }
  // Without a minimum the test would pass even if every line had been skipped.
  EXPECT_GE(compared, 10u);
  EXPECT_TRUE(orphanSeen);
  // A deleted folder keeps its name, and so does the path of what it held.
  ASSERT_TRUE(listed.count("Trash/Inner"));
  EXPECT_TRUE(listed.at("Trash").deleted);
  EXPECT_TRUE(listed.at("Trash").folder);
  EXPECT_TRUE(listed.count("Trash/Inner/thrown.doc"));
  EXPECT_TRUE(listed.count(std::string(lostName) + "/orphan.xls"));
  EXPECT_FALSE(listed.count("empty.doc"));
}

}  // namespace
}  // namespace vartena::ntfs
