// The FAT-32 scan over volumes made by mkfs.fat and filled by mtools, compared with what mdir
// lists; then the same volumes damaged byte by byte (a bad long-name checksum, a directory chain
// with a free entry, a loop back to the root). Skipped with a reason when the tools are absent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "disk/disk_provider.h"
#include "fat_test_support.h"
#include "fat/fat_table.h"
#include "fixtures/seeded_bytes.h"

namespace vartena::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;
using ::testing::Pair;

// The && chain makes the shell return 0 only if each of the four lookups succeeds.
bool haveTools() {
  return std::system("command -v mkfs.fat >/dev/null 2>&1 && command -v mcopy >/dev/null 2>&1 && "
                     "command -v mmd >/dev/null 2>&1 && command -v mdir >/dev/null 2>&1") == 0;
}

// Collects standard output alone and drops the command's exit status. If popen fails the result is
// an empty string, the same as from a command that prints nothing.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The files put on the volume, with their sizes.
const std::vector<std::pair<std::string, std::uint32_t>> kFiles = {
    {"README.TXT", 6},
    {"Documents/Long file name here.bin", 3000},
    {"Documents/Level2/Level3/deep file.txt", 17},
    {"Documents/Level2/notes on level two.txt", 1024},
};

// Builds a fresh volume for each test and keeps a copy of the whole image in m_bytes. A test
// changes those bytes through the helpers below, and scan() writes them back to the image before
// reading it, so edits need no separate save.
class Fat32Image : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test sees an empty m_bytes.
    if (!haveTools()) GTEST_SKIP() << "mkfs.fat or mtools not installed";
    m_image = m_tmp.file("fat32.img");
    // One sector per cluster over 40000 KiB gives somewhat under 80000 clusters, above the 65525
    // that FAT-32 needs. It also makes a directory cluster hold just 512 / 32 = 16 entries, so a
    // folder outgrows its first cluster quickly.
    std::string script = "set -e; cd '" + m_tmp.path() + "'; export MTOOLS_SKIP_CHECK=1; I=fat32.img;"
                         "mkfs.fat -F 32 -s 1 -n TESTVOL -C $I 40000 >/dev/null 2>&1;"
                         "mmd -i $I ::/Documents ::/Documents/Level2 ::/Documents/Level2/Level3 ::/DATA ::/Chain ::/Gone;";
    // Seeded contents, one source file each.
    unsigned seed = 0;
    // Raising the seed first gives each call its own file name and contents. The bare name
    // returned works in the script because that changes into the temporary folder first.
    const auto source = [&](std::size_t size) {
      ++seed;
      const std::string name = "src" + std::to_string(seed) + ".bin";
      m_tmp.write(name, testing::seededBytes(size, seed));
      return name;
    };
    // The single quotes keep the paths with spaces as one shell word.
    for (const auto& [path, size] : kFiles) script += "mcopy -i $I " + source(size) + " '::/" + path + "';";
    // Twenty 8.3 files make the Chain folder three clusters long.
    for (int i = 1; i <= 20; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.TXT", i);
      // With "." and ".." the folder holds 22 entries of 32 bytes, more than the 16 that fit in
      // one cluster, so its chain must have a link that a test can break.
      script += "mcopy -i $I " + source(10) + " ::/Chain/" + std::string(name) + ";";
    }
    const std::string gone = source(500);
    // Deleting comes after all other copies, so no later file takes over the freed entries or
    // clusters. inside.doc goes before its folder because mrd removes only an empty directory.
    script += "mcopy -i $I " + gone + " ::/deleted.doc; mcopy -i $I " + gone + " ::/Gone/inside.doc;"
              "mdel -i $I ::/deleted.doc ::/Gone/inside.doc; mrd -i $I ::/Gone";
    const std::string scriptPath = m_tmp.file("make.sh");
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before sh reads it.
    std::ofstream(scriptPath) << script << "\n";
    ASSERT_EQ(std::system(("sh '" + scriptPath + "' >'" + m_tmp.file("make.log") + "' 2>&1").c_str()), 0)
        << run("cat '" + m_tmp.file("make.log") + "'");
    load();
  }

  // Reads the image back and takes the geometry from its boot sector, since mkfs.fat chooses
  // values such as the FAT size itself. m_volume is what the scan is given; m_layout serves the
  // tests' own offset arithmetic.
  void load() {
    std::ifstream in(m_image, std::ios::binary);
    m_bytes.resize(std::filesystem::file_size(m_image));
    in.read(reinterpret_cast<char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
    const disk::ByteSpan boot(m_bytes.data(), 512);
    m_volume.sectorsPerCluster = disk::le8(boot, 0x0D);
    m_volume.reservedSectors = disk::le16(boot, 0x0E);
    m_volume.sectorsPerFat = disk::le32(boot, 0x24);
    m_volume.rootCluster = disk::le32(boot, 0x2C);
    m_volume.volumeSectors = disk::le32(boot, 0x20);
    m_volume.serial = "IMAGE";
    // The image is a bare volume without a partition table, so it starts at sector 0.
    m_layout.volumeStart = 0;
    m_layout.sectorsPerCluster = m_volume.sectorsPerCluster;
    m_layout.reservedSectors = m_volume.reservedSectors;
    m_layout.sectorsPerFat = m_volume.sectorsPerFat;
  }

  void save() {
    std::ofstream out(m_image, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
  }

  // Each scan gets its own output folder, held in m_outputs until the fixture is destroyed.
  ScanOutcome scan() {
    save();
    disk::DiskMap map;
    map[0] = m_image;
    disk::PathDiskProvider disks(map);
    m_outputs.push_back(std::make_unique<TempFolder>());
    return runScan(disks, m_volume, m_outputs.back()->path());
  }

  // A FAT-32 entry takes four bytes: cluster 5 has its entry 20 bytes into the first FAT.
  std::size_t fatOffset(std::uint32_t cluster) const { return m_layout.firstFatLba() * 512 + std::size_t{cluster} * 4; }
  // The top four bits of an entry are reserved and not part of the cluster number, so they are
  // masked off.
  std::uint32_t fat(std::uint32_t c) const { return disk::le32(m_bytes, fatOffset(c)) & 0x0FFFFFFF; }
  // Changes the first FAT alone; a second copy keeps the old link. All 32 bits are replaced, the
  // reserved ones included.
  void setFat(std::uint32_t c, std::uint32_t v) { disk::put32(m_bytes, fatOffset(c), v); }
  std::size_t clusterOffset(std::uint32_t c) const { return m_layout.clusterLba(c) * 512; }

  // The byte offset of the short entry named name11 in the directory whose chain starts at dir.
  std::size_t findEntry(std::uint32_t dir, std::string_view name11) const {
    const std::size_t clusterBytes = std::size_t{m_layout.sectorsPerCluster} * 512;
    // Values from 0x0FFFFFF8 mark the end of a chain, and 0 and 1 are not data clusters. The guard
    // ends the walk after 1000 clusters if the chain loops.
    for (std::uint32_t c = dir, guard = 0; c >= 2 && c < 0x0FFFFFF8 && guard < 1000; c = fat(c), ++guard) {
      for (std::size_t off = 0; off < clusterBytes; off += 32) {
        const std::size_t at = clusterOffset(c) + off;
        // The name is compared as stored: eight characters and three of extension, padded with
        // spaces, without a dot. A deleted entry does not match, as its first byte has been
        // overwritten.
        if (disk::bytesEqual(m_bytes, at, name11.data(), 11)) return at;
      }
    }
    // The ASSERT macros return no value and cannot be used in a function that returns one, so the
    // failure is recorded here and 0 returned.
    ADD_FAILURE() << "no entry " << name11;
    return 0;
  }
  std::uint32_t clusterOf(std::size_t entryAt) const {
    // The first cluster is stored in two halves, the high one at 0x14 and the low one at 0x1A:
    // 0x0001 and 0x0005 give 0x10005.
    return std::uint32_t{disk::le16(m_bytes, entryAt + 0x14)} << 16 | disk::le16(m_bytes, entryAt + 0x1A);
  }

  TempFolder m_tmp;
  std::vector<std::unique_ptr<TempFolder>> m_outputs;
  std::string m_image;
  std::vector<std::uint8_t> m_bytes;
  fat::Fat32VolumeParams m_volume;
  fat::Fat32Layout m_layout;
};

std::vector<std::pair<std::string, std::uint32_t>> expectedFiles() {
  auto files = kFiles;
  for (int i = 1; i <= 20; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "Chain/F%02d.TXT", i);
    files.emplace_back(name, 10);
  }
  // ElementsAreArray compares position by position, so the list must be in path order, with Chain/
  // before Documents/ before README.TXT.
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(Fat32Image, ListsWhatMdirListsWithTheirSizes) {
  const ScanOutcome out = scan();
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done) << out.report.detail;
  const auto paths = filePaths(out.records, m_volume.rootCluster);
  EXPECT_THAT(paths, ElementsAreArray(expectedFiles()));

  // mdir's bare listing: every file path, folders ending in '/'.
  std::vector<std::string> mdirFiles;
  const std::string bare = run("MTOOLS_SKIP_CHECK=1 mdir -/ -b -i '" + m_image + "' ::/ 2>/dev/null");
  for (std::size_t start = 0; start < bare.size();) {
    std::size_t end = bare.find('\n', start);
    if (end == std::string::npos) end = bare.size();
    std::string line = bare.substr(start, end - start);
    // Drops the folder lines and cuts the three characters of "::/", leaving paths relative to the
    // root as in our own list.
    if (line.starts_with("::/") && !line.ends_with("/")) mdirFiles.push_back(line.substr(3));
    start = end + 1;
  }
  std::sort(mdirFiles.begin(), mdirFiles.end());
  std::vector<std::string> ours;
  for (const auto& [path, size] : paths) ours.push_back(path);
  EXPECT_EQ(ours, mdirFiles);

  const auto* readme = findRecord(out.records, "README.TXT");
  ASSERT_NE(readme, nullptr);
  EXPECT_EQ(readme->extension(), "TXT");
  EXPECT_EQ(readme->parentCluster(), m_volume.rootCluster);
  // Deleted files are found but not selected without the deleted search: neither the file nor
  // the removed folder's content is in the tree.
  EXPECT_EQ(findRecord(out.records, "deleted.doc"), nullptr);
  EXPECT_EQ(findRecord(out.records, "inside.doc"), nullptr);
  // 0xE5 as first byte marks a deleted entry. Without the cast a signed char would hold -27 and
  // never equal it.
  for (const auto& r : out.records) EXPECT_NE(static_cast<std::uint8_t>(r.name()[0]), 0xE5);
  // Four files from kFiles and twenty in Chain make 24; the two deleted ones are counted apart,
  // and the removed folder Gone is not among them.
  EXPECT_EQ(out.header.existingFound, kFiles.size() + 20);
  EXPECT_EQ(out.header.deletedFound, 2u);
  EXPECT_EQ(out.header.deletedSelected, 0u);
  EXPECT_EQ(out.header.fatRootCluster, m_volume.rootCluster);
  EXPECT_EQ(out.header.fatFirstFatLba, m_volume.reservedSectors);
  // The listing has the header, the root and one line per listed entry, folders included.
  // Folders: Documents, Level2, Level3, DATA, Chain and the deleted Gone.
  EXPECT_EQ(out.listing.size(), 2 + kFiles.size() + 20 + 6);
}

TEST_F(Fat32Image, LongNameWithBadChecksumFallsBackToShortName) {
  const std::uint32_t docs = clusterOf(findEntry(m_volume.rootCluster, "DOCUME~1   "));
  const std::size_t shortAt = findEntry(docs, "LONGFI~1BIN");
  // Long-name entries lie directly before their short entry and carry attribute 0x0F at byte 11
  // and the short name's checksum at byte 13. The loop steps back until another kind of entry
  // appears; the 23-character name takes two entries at 13 characters each. XOR with a nonzero
  // value is sure to change the checksum.
  for (std::size_t at = shortAt - 32; disk::le8(m_bytes, at + 11) == 0x0F; at -= 32) m_bytes[at + 13] ^= 0x5A;
  const ScanOutcome out = scan();
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
  EXPECT_EQ(findRecord(out.records, "Long file name here.bin"), nullptr);
  const auto* r = findRecord(out.records, "LONGFI~1.BIN");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->size(), 3000u);
  EXPECT_EQ(r->sectorLba() * 512 + r->entryOffset(), shortAt);  // the short entry's own place
}

// With the link zeroed, the FAT no longer tells where the folder goes on, so the scan can find the
// rest only by trying the cluster that follows.
TEST_F(Fat32Image, DirectoryChainWithAFreeEntryContinuesInTheNextCluster) {
  const std::uint32_t chain = clusterOf(findEntry(m_volume.rootCluster, "CHAIN      "));
  const std::uint32_t second = fat(chain);
  ASSERT_GE(second, 2u);
  ASSERT_LT(second, 0x0FFFFFF8u);
  if (second != chain + 1) {
    // Move the second cluster next to the first (over a file's data), then free the link.
    const std::size_t clusterBytes = std::size_t{m_layout.sectorsPerCluster} * 512;
    std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(clusterOffset(second)), clusterBytes,
                m_bytes.begin() + static_cast<std::ptrdiff_t>(clusterOffset(chain + 1)));
    // The moved cluster takes over the old one's link, so whatever came after it stays attached.
    setFat(chain + 1, fat(second));
  }
  setFat(chain, 0);
  const ScanOutcome out = scan();
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
  std::vector<std::string> chainFiles;
  for (const auto& [path, size] : filePaths(out.records, m_volume.rootCluster))
    if (path.starts_with("Chain/")) chainFiles.push_back(path);
  EXPECT_EQ(chainFiles.size(), 20u);
  // The first cluster has room for ".", ".." and fourteen files, so F20, copied last, proves that
  // the scan went past the broken link.
  EXPECT_THAT(chainFiles, Contains("Chain/F20.TXT"));
  const auto* chainFolder = findRecord(out.records, "Chain");
  ASSERT_NE(chainFolder, nullptr);
  EXPECT_EQ(chainFolder->fragments(), fat::kBrokenChainFragments);
}

// Makes two loops: one through the folder tree, where Level3 leads back to the root above it, and
// one in the FAT, where the root cluster names itself as its successor. A walk that did not notice
// clusters already visited would never finish.
TEST_F(Fat32Image, LoopsMadeOnPurposeEndCleanly) {
  const std::uint32_t docs = clusterOf(findEntry(m_volume.rootCluster, "DOCUME~1   "));
  const std::uint32_t level2 = clusterOf(findEntry(docs, "LEVEL2     "));
  // All entries are located before the first edit, because findEntry follows the same chains that
  // are about to be changed.
  const std::size_t level3At = findEntry(level2, "LEVEL3     ");
  // Level3 now points at the root; the root's chain returns on itself.
  disk::put16(m_bytes, level3At + 0x14, static_cast<std::uint16_t>(m_volume.rootCluster >> 16));
  disk::put16(m_bytes, level3At + 0x1A, static_cast<std::uint16_t>(m_volume.rootCluster));
  setFat(m_volume.rootCluster, m_volume.rootCluster);
  const ScanOutcome out = scan();
  ASSERT_EQ(out.report.status, fat::Fat32ScanStatus::Done);
  const auto paths = filePaths(out.records, m_volume.rootCluster);
  EXPECT_THAT(paths, Contains(Pair("README.TXT", 6u)));
  EXPECT_THAT(paths, Contains(Pair("Documents/Level2/notes on level two.txt", 1024u)));
  // This file was reachable through Level3's old first cluster, which no folder entry names any
  // more.
  EXPECT_THAT(paths, Not(Contains(Pair("Documents/Level2/Level3/deep file.txt", 17u))));
  // Every root entry is listed once.
  EXPECT_EQ(std::count_if(out.records.begin(), out.records.end(), [](const auto& r) { return r.name() == "README.TXT"; }), 1);
}

}  // namespace
}  // namespace vartena::testing
