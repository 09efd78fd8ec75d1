// The unformat search on a real quick format: mkntfs, 300 files through ntfs-3g, `mkntfs -Q` over
// it, 3 new files. What the result must hold is read from The Sleuth Kit's view of both volumes:
// istat places every old record (the old $MFT's clusters) and the new MFT and mirror, blkls says
// which clusters the new volume took, and fls and sha256sum give the old tree and contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "extract_it/cli_support.h"
#include "fixtures/temp_dir.h"
#include "tree/entry_path.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"

namespace vartena::ntfs {
namespace {

using browser::it::capture;
using browser::it::Captured;
using browser::it::cli;
using browser::it::quoted;

constexpr std::uint64_t kClusterBytes = 4096;  // mkntfs's choice for a 64 MiB volume
constexpr std::uint64_t kRecordsPerCluster = kClusterBytes / 1024;

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t at; (at = line.find(sep, from)) != std::string::npos; from = at + 1)
    fields.push_back(line.substr(from, at - from));
  fields.push_back(line.substr(from));
  return fields;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string fileText(const std::string& path) { return capture("cat " + quoted(path)).out; }

// The cluster numbers istat lists for the $DATA attribute, in order.
std::vector<std::uint64_t> dataClusters(const std::string& istat) {
  std::vector<std::uint64_t> clusters;
  const std::size_t at = istat.find("Type: $DATA");
  if (at == std::string::npos) return clusters;
  std::istringstream in(istat.substr(istat.find('\n', at) + 1));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Type:", 0) == 0) break;
    std::istringstream words(line);
    for (std::uint64_t c; words >> c;) clusters.push_back(c);
  }
  return clusters;
}

TEST(UnformatNtfs3g, OldFilesOutsideTheNewMftAreListedAndExtractedAsTheyWere) {
  vartena::testing::TempDir dir;
  const std::string folder = dir.file("u");
  const Captured made = capture("bash " + quoted(VARTENA_NTFS_TEST_DIR "/make_unformat_image.sh") + " " + quoted(folder) + " 2>&1");
  if (made.status == 77) GTEST_SKIP() << "no NTFS image: " << made.out;
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string image = folder + "/disk.img";

  // Where every old record lay, and what of the disk the new volume took.
  const std::vector<std::uint64_t> oldMft = dataClusters(fileText(folder + "/old_istat_mft.txt"));
  std::set<std::uint64_t> newMft;
  for (std::uint64_t c : dataClusters(fileText(folder + "/new_istat_mft.txt"))) newMft.insert(c);
  for (std::uint64_t c : dataClusters(fileText(folder + "/new_istat_mirr.txt"))) newMft.insert(c);
  newMft.erase(0);  // istat's end of the list
  std::set<std::uint64_t> allocated;
  for (const std::string& line : linesOf(fileText(folder + "/new_allocated.txt"))) allocated.insert(std::stoull(line));
  ASSERT_FALSE(oldMft.empty());
  ASSERT_FALSE(newMft.empty());
  struct OldFile {
    std::string sha;
    std::string path;
    std::uint64_t recordCluster = 0;
    std::vector<std::uint64_t> clusters;
  };
  std::map<std::uint64_t, OldFile> oldFiles;  // by record number
  for (const std::string& line : linesOf(fileText(folder + "/old_manifest.txt"))) {
    const std::vector<std::string> f = split(line, '\t');
    ASSERT_EQ(f.size(), 3u);
    const std::uint64_t inode = std::stoull(f[1]);
    ASSERT_LT(inode / kRecordsPerCluster, oldMft.size());
    oldFiles[inode] = OldFile{f[0], f[2], oldMft[inode / kRecordsPerCluster], {}};
  }
  for (const std::string& line : linesOf(fileText(folder + "/old_clusters.txt"))) {
    const std::vector<std::string> f = split(line, '\t');
    std::istringstream words(f.size() > 1 ? f[1] : "");
    for (std::uint64_t c; words >> c;) oldFiles[std::stoull(f[0])].clusters.push_back(c);
  }
  ASSERT_EQ(oldFiles.size(), 300u);

  std::string out, err;
  ASSERT_EQ(cli({"--disk", image, "--folder", folder, "unformat", "C", "--all", "--deleted", "--keep-system"}, out, err), 0)
      << out << err;
  // The new volume's own files and folders, seen as such, as fls lists them.
  std::size_t newFiles = 0;
  std::size_t newFolders = 0;
  for (const std::string& line : linesOf(fileText(folder + "/new_fls.txt"))) {
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() < 2 || f[1].empty() || f[1][0] == '$' || f[0].find('*') != std::string::npos) continue;
    (f[0].rfind("d/d", 0) == 0 ? newFolders : newFiles) += 1;
  }
  EXPECT_NE(out.find("Files found all " + std::to_string(newFiles) + "\t"), std::string::npos) << out;
  EXPECT_NE(out.find("Folder of the new file system " + std::to_string(newFolders) + "\n"), std::string::npos) << out;

  auto result = tree::readResultFile(folder + "/VartenaDataRecoverySAVE.bin");
  ASSERT_TRUE(result.ok());
  tree::TreeTable table(result.value());
  tree::EntryPaths paths(table);
  const std::set<std::string> newNames = {"new1.doc", "new2.doc", "new3.xls", "NewFolder"};
  std::size_t roots = 0;
  std::map<std::uint64_t, std::string> listed;  // old record -> path in the result
  for (std::size_t i = 1; i < table.size(); ++i) {
    const std::string name(table.name(i));
    if (table.isRoot(i)) {
      ++roots;
      continue;
    }
    EXPECT_EQ(name.rfind("$MFT", 0), std::string::npos) << "a copy of an MFT record: " << name;
    EXPECT_EQ(newNames.count(name), 0u) << "a file of the new volume: " << name;
    if (table.isFolder(i)) continue;
    const auto old = oldFiles.find(table.mftNumber(i));
    ASSERT_NE(old, oldFiles.end()) << "not an old file: " << name;
    const std::string path = paths.pathOf(i);
    EXPECT_EQ(old->second.path.substr(old->second.path.rfind('/') + 1), name);
    if (path.rfind("Lost folder", 0) == 0) {
      // Its folder's record was overwritten: the rest of the path is the end of the old one.
      const std::string rest = path.substr(path.find('/') + 1);
      EXPECT_EQ(old->second.path.compare(old->second.path.size() - rest.size(), rest.size(), rest), 0) << path;
    } else {
      EXPECT_EQ(path, old->second.path) << "an old folder that survived keeps its path";
    }
    EXPECT_TRUE(listed.emplace(table.mftNumber(i), path).second) << "listed twice: " << path;
  }
  EXPECT_EQ(roots, 1u);

  std::size_t mustBeListed = 0;
  for (const auto& [inode, f] : oldFiles) {
    if (newMft.count(f.recordCluster) != 0) {
      EXPECT_EQ(listed.count(inode), 0u) << "a record inside the new MFT: " << f.path;
      continue;
    }
    if (allocated.count(f.recordCluster) != 0) continue;  // the new volume may have written over it
    ++mustBeListed;
    EXPECT_EQ(listed.count(inode), 1u) << "missing " << f.path;
  }
  EXPECT_GT(mustBeListed, 200u);

  // Extraction: every old file whose clusters the new volume did not take is as it was.
  const std::string target = dir.file("out");
  std::filesystem::create_directories(target);
  ASSERT_EQ(cli({"--disk", image, "--folder", folder, "extract", "--out", target, "--all"}, out, err), 0) << out << err;
  std::size_t compared = 0;
  for (const auto& [inode, path] : listed) {
    const OldFile& old = oldFiles.at(inode);
    ASSERT_FALSE(old.clusters.empty()) << old.path;
    if (std::any_of(old.clusters.begin(), old.clusters.end(), [&](std::uint64_t c) { return allocated.count(c) != 0; }))
      continue;
    // Lost folders are written at the top of the output, the volume's tree under Razd0.
    const std::string written = target + (path.rfind("Lost folder", 0) == 0 ? "/" : "/Razd0/") + path;
    const Captured sha = capture("sha256sum < " + quoted(written));
    EXPECT_EQ(sha.out.substr(0, 64), old.sha) << path;
    ++compared;
  }
  EXPECT_GT(compared, 200u);
}

}  // namespace
}  // namespace vartena::ntfs
