// Virtual disks end to end on MBR disks made by sfdisk with an NTFS volume made by mkntfs -p START
// and filled through ntfs-3g, whose sector 0 and partition table are then zeroed. Each structure
// (the boot sector, its copy in the volume's last sector, the $MFT record, a FILE record) rebuilds
// the tree that The Sleuth Kit's fls listed while the disk was intact, deleted entries included,
// and extraction gives every file byte for byte. The positions come from fsstat and fls.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <map>
#include <sstream>

#include "extract_it/cli_support.h"
#include "fixtures/temp_dir.h"

namespace vartena::vdisk {
namespace {

using browser::it::capture;
using browser::it::Captured;
using browser::it::cli;
using browser::it::quoted;

constexpr std::uint64_t kStart = 2048;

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

// One entry of a tree: deleted or not, folder or file, and a file's size.
struct Entry {
  bool deleted = false;
  bool folder = false;
  std::uint64_t size = 0;
  bool operator==(const Entry&) const = default;
};
using Tree = std::map<std::string, Entry>;

std::ostream& operator<<(std::ostream& os, const Tree& tree) {
  for (const auto& [path, e] : tree)
    os << (e.deleted ? "deleted " : "existing ") << (e.folder ? "folder " : "file ") << e.size << " " << path << "\n";
  return os;
}

// The user's entries of `fls -r -p -l`: the metadata files ("$..."), named streams and the
// orphan records are the volume's own.
Tree treeOfFls(const std::string& text) {
  Tree tree;
  for (const std::string& line : linesOf(text)) {
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() < 7) continue;
    const std::string& path = f[1];
    if (path.empty() || path[0] == '$' || path.find(':') != std::string::npos) continue;
    Entry e;
    e.deleted = f[0].find('*') != std::string::npos;
    e.folder = f[0].size() > 2 && f[0][2] == 'd';
    e.size = e.folder ? 0 : std::stoull(f[6]);
    tree[path] = e;
  }
  return tree;
}

// The entries of the result file as `list --paths` prints them, the volume's own left out.
Tree treeOfList(const std::string& text) {
  Tree tree;
  for (const std::string& line : linesOf(text)) {
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() != 4 || f[3].empty() || f[3][0] == '$') continue;
    tree[f[3]] = Entry{f[0] == "deleted", f[1] == "folder", f[1] == "folder" ? 0 : std::stoull(f[2])};
  }
  return tree;
}

// The value after "label: " in fsstat's report.
std::uint64_t fsstatValue(const std::string& report, const std::string& label) {
  const std::size_t at = report.find(label);
  if (at == std::string::npos) return 0;
  return std::stoull(report.substr(at + label.size()));
}

struct Image {
  std::string dir;
  std::string disk;
  std::uint64_t spc = 0;
  std::uint64_t mftLba = 0;
  std::uint64_t copyLba = 0;     // the boot sector's copy in the volume's last sector
  std::uint64_t recordLba = 0;   // the FILE record of Docs/report.doc
  std::uint64_t mirrorLba = 0;   // the MFT's mirror
  Tree expected;
  std::string manifest;
};

// Builds the image; empty when the tools are missing (the reason is printed).
std::optional<Image> makeImage(const std::string& dir, std::uint64_t clusterBytes, std::string& reason) {
  const Captured made = capture("bash " + quoted(VARTENA_VDISK_TEST_DIR "/make_vdisk_image.sh") + " " + quoted(dir) +
                                " " + std::to_string(kStart) + " " + std::to_string(clusterBytes) + " 2>&1");
  if (made.status == 77) {
    reason = made.out;
    return std::nullopt;
  }
  EXPECT_EQ(made.status, 0) << made.out;
  if (made.status != 0) return std::nullopt;
  Image image;
  image.dir = dir;
  image.disk = dir + "/disk.img";
  const std::string fsstat = fileText(dir + "/fsstat.txt");
  image.spc = fsstatValue(fsstat, "Cluster Size: ") / 512;
  image.mftLba = kStart + fsstatValue(fsstat, "First Cluster of MFT: ") * image.spc;
  image.copyLba = kStart + fsstatValue(fsstat, "Total Sector Range: 0 - ") + 1;
  image.mirrorLba = kStart + fsstatValue(fsstat, "First Cluster of MFT Mirror: ") * image.spc;
  const std::string fls = fileText(dir + "/fls.txt");
  for (const std::string& line : linesOf(fls)) {
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() > 1 && f[1] == "Docs/report.doc") image.recordLba = image.mftLba + 2 * std::stoull(split(line, ' ')[1]);
  }
  image.expected = treeOfFls(fls);
  // Every deleted entry of the full listing is one of `fls -d`.
  const Tree deleted = treeOfFls(fileText(dir + "/fls_deleted.txt"));
  for (const auto& [path, e] : image.expected) EXPECT_EQ(e.deleted, deleted.count(path) == 1) << path;
  image.manifest = fileText(dir + "/manifest.txt");
  EXPECT_NE(image.spc, 0u);
  EXPECT_NE(image.recordLba, 0u);
  return image;
}

// vdisk over the image with everything kept, then the result as list prints it.
Tree vdiskTree(const Image& image, const std::string& mode, std::uint64_t lba, std::string& out) {
  std::string err;
  const int status = cli({"--disk", image.disk, "--folder", image.dir, "vdisk", "0", mode, std::to_string(lba), "--all",
                          "--deleted", "--keep-system"},
                         out, err);
  EXPECT_EQ(status, 0) << out << err;
  std::string listed;
  EXPECT_EQ(cli({"--disk", image.disk, "--folder", image.dir, "list", "--paths"}, listed, err), 0) << err;
  return treeOfList(listed);
}

TEST(VdiskNtfs3g, EveryStructureRebuildsTheIntactTreeAndExtractionIsByteIdentical) {
  vartena::testing::TempDir dir;
  std::string reason;
  const std::optional<Image> image = makeImage(dir.file("c4096"), 4096, reason);
  if (!image) {
    if (!::testing::Test::HasFailure()) GTEST_SKIP() << "no NTFS image: " << reason;
    return;
  }
  ASSERT_GT(image->expected.size(), 40u);
  // The partition table is gone: no logical disk, so the tree command has nothing to scan.
  std::string out, err;
  EXPECT_EQ(cli({"--disk", image->disk, "--folder", image->dir, "tree", "C", "--all"}, out, err), 1);

  struct Case {
    const char* mode;
    std::uint64_t lba;
  } cases[] = {{"--boot", kStart}, {"--boot", image->copyLba}, {"--mft", image->mftLba}, {"--record", image->recordLba}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.lba));
    const Tree tree = vdiskTree(*image, c.mode, c.lba, out);
    EXPECT_EQ(tree, image->expected) << "got:\n" << tree << "expected:\n" << image->expected;
    EXPECT_NE(out.find("COMPLIANCE: MFT"), std::string::npos) << out;
  }

  // The last result (from the FILE record) extracts every file, deleted ones included, as written.
  const std::string target = dir.file("out");
  std::filesystem::create_directories(target);
  ASSERT_EQ(cli({"--disk", image->disk, "--folder", image->dir, "extract", "--out", target, "--all"}, out, err), 0)
      << out << err;
  std::size_t compared = 0;
  for (const std::string& line : linesOf(image->manifest)) {
    const std::vector<std::string> f = split(line, '\t');
    ASSERT_EQ(f.size(), 3u);
    const std::string written = target + "/Razd0/" + f[2];
    const Captured sha = capture("sha256sum < " + quoted(written));
    EXPECT_EQ(sha.out.substr(0, 64), f[1]) << f[0] << " " << f[2];
    ++compared;
  }
  EXPECT_EQ(compared, 42u);
}

TEST(VdiskNtfs3g, ClustersOf512BytesTo64KiBAreRebuiltFromEachStructure) {
  const std::uint64_t sizes[] = {512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};
  vartena::testing::TempDir dir;
  for (const std::uint64_t size : sizes) {
    SCOPED_TRACE("mkntfs -c " + std::to_string(size));
    std::string reason;
    const std::optional<Image> image = makeImage(dir.file("c" + std::to_string(size)), size, reason);
    if (!image) {
      if (!::testing::Test::HasFailure()) GTEST_SKIP() << "no NTFS image: " << reason;
      return;
    }
    EXPECT_EQ(image->spc, size / 512);
    std::string out;
    const std::string spc = std::to_string(size / 512);
    struct Case {
      const char* mode;
      std::uint64_t lba;
      std::string shown;  // how the computation shows the cluster size
    } cases[] = {{"--boot", kStart, "Cluster size in sectors of: " + spc},
                 {"--boot", image->copyLba, "Cluster size in sectors of: " + spc},
                 {"--mft", image->mftLba, "4. Cluster size in sectors of the: " + spc},
                 {"--record", image->recordLba, " in cluster " + spc + " sectors"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.lba));
      const Tree tree = vdiskTree(*image, c.mode, c.lba, out);
      EXPECT_EQ(tree, image->expected) << "got:\n" << tree << "expected:\n" << image->expected;
      EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    }
    std::filesystem::remove_all(image->dir);
  }
}

// chains over the image with everything kept, the rows imported; then the result as list prints it.
Tree chainsTree(const Image& image, const std::string& import, std::uint64_t lba, std::string& out) {
  std::string err;
  const int status = cli({"--disk", image.disk, "--folder", image.dir, "chains", "0", import, std::to_string(lba),
                          "--all", "--deleted", "--keep-system"},
                         out, err);
  EXPECT_EQ(status, 0) << out << err;
  std::string listed;
  EXPECT_EQ(cli({"--disk", image.disk, "--folder", image.dir, "list", "--paths"}, listed, err), 0) << err;
  return treeOfList(listed);
}

TEST(VdiskNtfs3g, ChainsImportedFromEachStructureRebuildTheIntactTree) {
  const std::uint64_t sizes[] = {512, 4096, 65536};
  vartena::testing::TempDir dir;
  for (const std::uint64_t size : sizes) {
    SCOPED_TRACE("mkntfs -c " + std::to_string(size));
    std::string reason;
    const std::optional<Image> image = makeImage(dir.file("c" + std::to_string(size)), size, reason);
    if (!image) {
      if (!::testing::Test::HasFailure()) GTEST_SKIP() << "no NTFS image: " << reason;
      return;
    }
    // The MFT's first fragment starts at the MFT (fsstat's first cluster of the MFT).
    const std::string firstRow = "  1  " + std::to_string(image->mftLba) + ":";
    struct Case {
      const char* import;
      std::uint64_t lba;
    } cases[] = {{"--import-boot", kStart},        {"--import-boot", image->copyLba},
                 {"--import-mft", image->mftLba},  {"--import-mft", image->mirrorLba},
                 {"--import-record", image->recordLba}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.import) + " " + std::to_string(c.lba));
      std::string out;
      const Tree tree = chainsTree(*image, c.import, c.lba, out);
      EXPECT_EQ(tree, image->expected) << "got:\n" << tree << "expected:\n" << image->expected;
      EXPECT_NE(out.find("The beginning of the virtual disk : " + std::to_string(kStart) + "\n"), std::string::npos)
          << out;
      EXPECT_NE(out.find("Cluster size in sectors: " + std::to_string(size / 512) + "\n"), std::string::npos) << out;
      EXPECT_NE(out.find(firstRow), std::string::npos) << out;
    }
    // The chains the diagnostic scan reports, typed in as rows (a chain ends at its last record's
    // LBA; the row ends after that record), rebuild the same tree.
    const std::string reports = image->dir + "/reports";
    std::filesystem::create_directories(reports);
    std::string out, err;
    ASSERT_EQ(cli({"--disk", image->disk, "--folder", image->dir, "diagnose", "0", "--ntfs", "--min-chain", "1", "--out",
                   reports},
                  out, err),
              0)
        << out << err;
    std::vector<std::string> typed = {"--disk", image->disk, "--folder", image->dir, "chains", "0", "--start",
                                      std::to_string(kStart), "--spc", std::to_string(size / 512)};
    for (const std::string& line : linesOf(fileText(reports + "/VartenaDiskAnalyzerSTRING.txt"))) {
      const std::vector<std::string> f = split(line, '|');
      if (f.size() != 6 || f[1].find_first_of("0123456789") == std::string::npos) continue;
      typed.push_back("--range");
      typed.push_back(std::to_string(std::stoull(f[1])) + ":" + std::to_string(std::stoull(f[2]) + 2));
    }
    ASSERT_GT(typed.size(), 11u);
    for (const char* option : {"--all", "--deleted", "--keep-system"}) typed.push_back(option);
    ASSERT_EQ(cli(typed, out, err), 0) << out << err;
    std::string listed;
    ASSERT_EQ(cli({"--disk", image->disk, "--folder", image->dir, "list", "--paths"}, listed, err), 0) << err;
    EXPECT_EQ(treeOfList(listed), image->expected);
    std::filesystem::remove_all(image->dir);
  }
}

TEST(VdiskNtfs3g, AFat32BootSectorShowsItsValuesButDoesNotStart) {
  if (capture("command -v mkfs.fat sfdisk").status != 0) GTEST_SKIP() << "mkfs.fat or sfdisk not installed";
  vartena::testing::TempDir dir;
  const std::string disk = dir.file("fat.img");
  const std::string volume = dir.file("fat_volume.img");
  const Captured made = capture("truncate -s 40M " + quoted(volume) + " && mkfs.fat -F 32 -s 8 -h 2048 " +
                                quoted(volume) + " >/dev/null && truncate -s 44M " + quoted(disk) +
                                " && printf 'label: dos\\nstart=2048, size=81920, type=c\\n' | sfdisk -q " + quoted(disk) +
                                " >/dev/null && dd if=" + quoted(volume) + " of=" + quoted(disk) +
                                " bs=512 seek=2048 conv=notrunc status=none && dd if=/dev/zero of=" + quoted(disk) +
                                " bs=512 count=1 conv=notrunc status=none 2>&1");
  ASSERT_EQ(made.status, 0) << made.out;
  // fsck.fat's view of the boot sector: the values vdisk must show.
  const std::string fsck = capture("fsck.fat -n -v " + quoted(volume) + " 2>&1").out;
  const auto number = [&fsck](const std::string& before, const std::string& after) -> std::string {
    const std::size_t at = after.empty() ? fsck.find(before) : fsck.find(after);
    if (at == std::string::npos) return "?";
    if (after.empty()) return std::to_string(std::stoull(fsck.substr(at + before.size())));
    std::size_t begin = at;
    while (begin > 0 && fsck[begin - 1] == ' ') --begin;
    std::size_t digits = begin;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(fsck[digits - 1]))) --digits;
    return fsck.substr(digits, begin - digits);
  };
  const std::string clusterBytes = number("", " bytes per cluster");
  ASSERT_NE(clusterBytes, "?") << fsck;
  std::string out, err;
  EXPECT_EQ(cli({"--disk", disk, "--folder", dir.path(), "vdisk", "0", "--boot", "2048"}, out, err), 1) << out;
  EXPECT_NE(out.find("Type of file system: FAT-32"), std::string::npos) << out;
  EXPECT_NE(out.find("Cluster size in sectors of: " + std::to_string(std::stoull(clusterBytes) / 512)), std::string::npos)
      << out << fsck;
  EXPECT_NE(out.find("Backup sectors: " + number("", " reserved sectors")), std::string::npos) << out << fsck;
  EXPECT_NE(out.find("FAT size in sectors: " + number("bytes per FAT (= ", "")), std::string::npos) << out << fsck;
  EXPECT_NE(out.find("Number cluster ROOT: " + number("Root directory start at cluster ", "")), std::string::npos)
      << out << fsck;
  EXPECT_NE(out.find("COMPLIANCE: FAT-32"), std::string::npos) << out;
  EXPECT_EQ(out.find("records written"), std::string::npos) << "no reconstruction starts";
}

}  // namespace
}  // namespace vartena::vdisk
