// Extraction of files fragmented so heavily that their runs continue in extension records
// named by an $ATTRIBUTE_LIST, on a volume made by mkntfs and ntfs-3g.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "cli_support.h"
#include "disk/boot_sector.h"
#include "disk/le_bytes.h"
#include "fixtures/temp_dir.h"
#include "ntfs/file_record.h"
#include "ntfs/mft_fragments.h"

namespace vartena::browser {
namespace {

namespace fs = std::filesystem;
using it::capture;
using it::Captured;
using it::cli;
using it::quoted;

// Raw access to the MFT records of the image.
class ImageMft {
 public:
  explicit ImageMft(const std::string& path) : m_file(path, std::ios::in | std::ios::out | std::ios::binary) {
    std::vector<std::uint8_t> boot(512);
    readAt(0, boot);
    const disk::BootSectorInfo info = disk::decodeBootSector(boot);
    std::vector<std::uint8_t> record0(ntfs::kFileRecordSize);
    readAt(info.mftLcn * info.sectorsPerCluster * 512, record0);
    auto decoded = std::make_unique<ntfs::FileRecordInfo>();
    if (ntfs::decodeFileRecord(record0, *decoded) == 0)
      m_fragments = ntfs::buildMftFragments(*decoded, 0, info.sectorsPerCluster, decoded->realSize / 1024);
  }
  std::uint64_t offset(std::uint64_t record) const { return ntfs::recordLba(m_fragments, record) * 512; }
  void readAt(std::uint64_t at, std::vector<std::uint8_t>& out) {
    m_file.seekg(static_cast<std::streamoff>(at));
    m_file.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  }
  void writeAt(std::uint64_t at, const std::uint8_t* data, std::size_t n) {
    m_file.seekp(static_cast<std::streamoff>(at));
    m_file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
  }

 private:
  std::fstream m_file;
  std::vector<ntfs::MftFragment> m_fragments;
};

// (offset, type, length) of each attribute of a raw record.
std::vector<std::array<std::uint32_t, 3>> attributes(const std::vector<std::uint8_t>& r) {
  std::vector<std::array<std::uint32_t, 3>> out;
  for (std::size_t pos = disk::le16(r, 0x14); pos + 8 <= r.size();) {
    const std::uint32_t type = disk::le32(r, pos), length = disk::le32(r, pos + 4);
    if (type == 0xFFFFFFFF || length == 0) break;
    out.push_back({static_cast<std::uint32_t>(pos), type, length});
    pos += length;
  }
  return out;
}

// ntfs-3g makes room for a growing runlist by moving the $FILE_NAME out of the base record into
// an extension record (Windows keeps it in the base record and moves $DATA extents instead).
// Freeing the file later wipes the first attribute of that extension record but not its name.
::testing::AssertionResult nameOutsideBaseRecord(ImageMft& mft, std::uint64_t base) {
  std::vector<std::uint8_t> record(1024);
  mft.readAt(mft.offset(base), record);
  const auto attrs = attributes(record);
  if (attrs.size() < 2 || attrs[1][1] != 0x20) return ::testing::AssertionFailure() << "record " << base << " has no attribute list";
  for (const auto& a : attrs) {
    if (a[1] == 0x30) return ::testing::AssertionFailure() << "record " << base << " holds its own name";
  }
  return ::testing::AssertionSuccess();
}

struct ManifestFile {
  std::string record, sha, size, state, path;
};

TEST(ExtractNtfs3g, FilesWithTheirNamesInExtensionRecordsAreListedAndWrittenWhole) {
  vartena::testing::TempDir dir;
  const std::string image = dir.file("frag.img");
  const std::string manifest = dir.file("manifest.txt");
  const Captured made = capture("bash " + quoted(VARTENA_EXTRACT_IT_DIR "/make_ntfs_fragmented_image.sh") + " " +
                                quoted(image) + " " + quoted(manifest) + " 2>&1");
  if (made.status == 77) GTEST_SKIP() << "no NTFS image: " << made.out;
  ASSERT_EQ(made.status, 0) << made.out;
  std::vector<ManifestFile> files;
  {
    std::istringstream in(capture("cat " + quoted(manifest)).out);
    for (ManifestFile f; std::getline(in, f.record, '\t') && std::getline(in, f.sha, '\t') && std::getline(in, f.size, '\t') &&
                         std::getline(in, f.state, '\t') && std::getline(in, f.path);)
      files.push_back(f);
  }
  ASSERT_EQ(files.size(), 2u);
  {
    ImageMft mft(image);
    for (const auto& f : files) ASSERT_TRUE(nameOutsideBaseRecord(mft, std::stoull(f.record)));
  }
  const bool haveTsk = capture("command -v istat && command -v icat && command -v fls").status == 0;
  for (const auto& f : files) {
    if (!haveTsk || f.state != "existing") continue;
    EXPECT_NE(capture("istat " + quoted(image) + " " + f.record).out.find("$ATTRIBUTE_LIST"), std::string::npos);
    EXPECT_NE(capture("fls -r -p " + quoted(image)).out.find(":\t" + f.path + "\n"), std::string::npos) << f.path;
  }

  std::string out, err;
  ASSERT_EQ(cli({"--disk", image, "--folder", dir.path(), "tree", "C", "--all", "--deleted", "--keep-system"}, out, err), 0)
      << err;
  ASSERT_EQ(cli({"--disk", image, "--folder", dir.path(), "list", "--paths"}, out, err), 0) << err;
  const std::string listed = out;
  const std::string target = dir.path() + "/out";
  std::filesystem::create_directories(target);
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    EXPECT_NE(listed.find(f.state + "\tfile\t" + f.size + "\t" + f.path + "\n"), std::string::npos) << listed;

    // A deleted file whose later extents went with its freed extension records claims more than
    // its runs hold: it is written to what they hold, named as damaged (exit status 3).
    const int status = cli({"--disk", image, "--folder", dir.path(), "extract", "--out", target, "--path", f.path}, out, err);
    if (f.state == "existing") {
      ASSERT_EQ(status, cli::kExitOk) << out << err;
    } else {
      ASSERT_TRUE(status == cli::kExitOk || status == cli::kExitIncomplete) << out << err;
      if (status == cli::kExitIncomplete) {
        EXPECT_NE(out.find("damaged:       1\n  Razd0/" + f.path), std::string::npos) << out;
      }
    }
    EXPECT_NE(out.find("failures:      0"), std::string::npos) << out;
    const std::string written = target + "/Razd0/" + f.path;
    ASSERT_TRUE(fs::exists(written)) << written;
    const std::string sha = capture("sha256sum < " + quoted(written)).out.substr(0, 64);
    if (f.state == "existing") {
      EXPECT_NE(out.find("incomplete:    0"), std::string::npos) << out;
      EXPECT_EQ(sha, f.sha);
    }
    // Freeing a file may also free the extension records of its later extents: what is left is
    // what The Sleuth Kit reads from the base record too.
    if (haveTsk) {
      EXPECT_EQ(capture("icat " + quoted(image) + " " + f.record + " | sha256sum").out.substr(0, 64), sha);
    }
  }
  if (!haveTsk) std::printf("The Sleuth Kit not installed: compared with the originals only\n");
}

}  // namespace
}  // namespace vartena::browser
