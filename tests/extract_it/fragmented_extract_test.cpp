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
// an extension record; Windows keeps it in the base record (which has no $SECURITY_DESCRIPTOR
// there) and moves the $DATA extents instead, and the tree scan reads names from the base record.
// The base record is given that layout: its $FILE_NAME takes the place of its
// $SECURITY_DESCRIPTOR, which has the same length for a name of seven characters.
::testing::AssertionResult nameInBaseRecord(ImageMft& mft, std::uint64_t base) {
  std::vector<std::uint8_t> record(1024), ext(1024);
  mft.readAt(mft.offset(base), record);
  const auto baseAttrs = attributes(record);
  for (std::uint64_t n = base + 1; n < base + 16; ++n) {
    mft.readAt(mft.offset(n), ext);
    if ((disk::le64(ext, 0x20) & 0xFFFFFFFFFFFFULL) != base) continue;
    for (const auto& fn : attributes(ext)) {
      if (fn[1] != 0x30) continue;
      if (baseAttrs.size() < 4 || baseAttrs[1][1] != 0x20 || baseAttrs[2][1] != 0x50 || baseAttrs[2][2] != fn[2])
        return ::testing::AssertionFailure() << "record " << base << " is laid out otherwise";
      // Both lie inside the first sector, away from its update-sequence word.
      if (fn[0] + fn[2] > 0x1FE || baseAttrs[2][0] + fn[2] > 0x1FE)
        return ::testing::AssertionFailure() << "the names cross a sector end";
      mft.writeAt(mft.offset(base) + baseAttrs[2][0], ext.data() + fn[0], fn[2]);
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "no extension record of " << base << " holds its name";
}

TEST(ExtractNtfs3g, FilesWithAttributeListsAreWrittenWholeFromTheirExtensionRecords) {
  vartena::testing::TempDir dir;
  const std::string image = dir.file("frag.img");
  const std::string manifest = dir.file("manifest.txt");
  const Captured made = capture("bash " + quoted(VARTENA_EXTRACT_IT_DIR "/make_ntfs_fragmented_image.sh") + " " +
                                quoted(image) + " " + quoted(manifest) + " 2>&1");
  if (made.status == 77) GTEST_SKIP() << "no NTFS image: " << made.out;
  ASSERT_EQ(made.status, 0) << made.out;
  std::vector<std::array<std::string, 3>> files;
  {
    std::istringstream in(capture("cat " + quoted(manifest)).out);
    for (std::string record, sha, path; std::getline(in, record, '\t') && std::getline(in, sha, '\t') && std::getline(in, path);)
      files.push_back({record, sha, path});
  }
  ASSERT_EQ(files.size(), 2u);
  {
    ImageMft mft(image);
    for (const auto& f : files) ASSERT_TRUE(nameInBaseRecord(mft, std::stoull(f[0])));
  }
  const bool haveIstat = capture("command -v istat && command -v icat").status == 0;
  for (const auto& f : files) {
    if (!haveIstat) break;
    const Captured stat = capture("istat " + quoted(image) + " " + f[0]);
    EXPECT_NE(stat.out.find("$ATTRIBUTE_LIST"), std::string::npos) << stat.out;
  }

  const std::string target = it::treeThenExtractAll(image, dir.path());
  if (::testing::Test::HasFailure()) return;
  for (const auto& f : files) {
    const std::string written = target + "/Razd0/" + f[2];
    ASSERT_TRUE(fs::exists(written)) << written;
    EXPECT_EQ(capture("sha256sum < " + quoted(written)).out.substr(0, 64), f[1]) << f[2];
    if (haveIstat) {
      EXPECT_EQ(capture("icat " + quoted(image) + " " + f[0] + " | sha256sum").out.substr(0, 64), f[1]) << f[2];
    }
  }
  if (!haveIstat) std::printf("The Sleuth Kit not installed: compared with the originals only\n");
}

}  // namespace
}  // namespace vartena::browser
