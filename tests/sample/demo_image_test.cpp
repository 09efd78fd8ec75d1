/*
 * Checks the generated demo disk and the sample JPEG, first by fixed bytes and then with outside
 * tools where they are installed. The disk is built in memory or written by writeDemoImage, and
 * its partitions are read back by fls, fsck.fat and mdir. Another test covers which existing
 * targets writeDemoImage may replace. Files go into a TempFolder made by each test that needs one,
 * and a missing tool skips the rest of a test without failing it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "disk/le_bytes.h"
#include "sample/demo_image.h"
#include "sample/jpeg_sample.h"
#include "tool_runner.h"

namespace vartena::sample {
namespace {

using testing::haveTool;
using testing::runTool;
using testing::TempFolder;

// A file that cannot be opened gives empty bytes and no error, so callers compare the contents.
ImageBytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ImageBytes(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoImage, IsTheSameEveryTime) {
  const ImageBytes a = buildDemoImage().value();
  const ImageBytes b = buildDemoImage().value();
  ASSERT_EQ(a.size(), kDemoDiskSectors * kSectorSize);
  EXPECT_TRUE(a == b);
  // The partition table starts at 0x1BE with 16 bytes an entry: type at +4, first sector at +8.
  // The second entry is therefore read at 0x1D2 and 0x1D6.
  EXPECT_EQ(disk::le8(a, 0x1C2), 0x07);
  EXPECT_EQ(disk::le32(a, 0x1C6), kDemoNtfsStart);
  EXPECT_EQ(disk::le8(a, 0x1D2), 0x0C);
  EXPECT_EQ(disk::le32(a, 0x1D6), kDemoFatStart);
  EXPECT_TRUE(disk::bytesEqual(a, kDemoNtfsStart * kSectorSize + 3, "NTFS    ", 8));
  EXPECT_TRUE(disk::bytesEqual(a, kDemoFatStart * kSectorSize + 0x52, "FAT32   ", 8));
  // The FAT32 boot sector repeats its partition's first sector as the count of hidden sectors, so
  // both must move together.
  EXPECT_EQ(disk::le32(a, kDemoFatStart * kSectorSize + 0x1C), kDemoFatStart);
}

TEST(DemoImage, PeerToolsReadBothPartitions) {
  if (!haveTool("fls") || !haveTool("fsck.fat")) GTEST_SKIP() << "fls or fsck.fat is not installed";
  TempFolder tmp;
  const std::string img = tmp.file("demo.img");
  ASSERT_TRUE(writeDemoImage(img));
  const auto ntfs = runTool("fls -r -p -o " + std::to_string(kDemoNtfsStart) + " -f ntfs " + img);
  ASSERT_EQ(ntfs.status, 0) << ntfs.text;
  for (const char* path : {"Documents/Budget 2023.xls", "Photos/Отпуск/море.jpg", "Documents/install.log",
                           "Documents/Договор аренды.doc", "Old projects", "$OrphanFiles/lost letter.doc"}) {
    // The tab before and the newline after make the whole path match, not the tail or start of a
    // longer one.
    EXPECT_NE(ntfs.text.find(std::string("\t") + path + "\n"), std::string::npos) << path << "\n" << ntfs.text;
  }
  const ImageBytes all = readFile(img);
  // fsck.fat expects the volume at byte 0, so the partition is cut out into its own file.
  const ImageBytes fat(all.begin() + kDemoFatStart * kSectorSize,
                       all.begin() + (std::size_t{kDemoFatStart} + kDemoFatSectors) * kSectorSize);
  ASSERT_TRUE(writeImageFile(tmp.file("fat.img"), fat));
  const auto fsck = runTool("fsck.fat -n " + tmp.file("fat.img"));
  EXPECT_EQ(fsck.status, 0) << fsck.text;
  if (haveTool("mdir")) {
    const auto dir = runTool("MTOOLS_SKIP_CHECK=1 mdir -i " + tmp.file("fat.img") + " ::/Документы/Work/2023");
    EXPECT_NE(dir.text.find("Annual summary.doc"), std::string::npos) << dir.text;
  }
}

TEST(DemoImage, ReplacesOnlyEmptyFilesAndFormerDemoImages) {
  TempFolder tmp;
  const std::string img = tmp.file("demo.img");
  { std::ofstream(img).flush(); }
  ASSERT_TRUE(writeDemoImage(img));
  EXPECT_TRUE(writeDemoImage(img));  // a former demo image is replaced
  EXPECT_EQ(readFile(img), buildDemoImage().value());

  const std::string precious = tmp.file("precious.txt");
  { std::ofstream(precious) << "user data"; }
  EXPECT_FALSE(writeDemoImage(precious));
  EXPECT_EQ(readFile(precious), ImageBytes({'u', 's', 'e', 'r', ' ', 'd', 'a', 't', 'a'}));
  EXPECT_FALSE(writeDemoImage(tmp.path()));
  // The link leads to a demo image that would be replaced under its own name, so the refusal here
  // is due to the link.
  std::filesystem::create_symlink(img, tmp.file("link.img"));
  EXPECT_FALSE(writeDemoImage(tmp.file("link.img")));
  EXPECT_FALSE(writeDemoImage(tmp.file("no-such-folder/demo.img")));
}

TEST(JpegSample, DecodesAsABaselinePhotograph) {
  const ImageBytes jpeg = makeJpeg(100, 60, 3);
  ASSERT_GE(jpeg.size(), 4u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg.back(), 0xD9);
  EXPECT_NE(makeJpeg(100, 60, 3), makeJpeg(100, 60, 4));
  if (!haveTool("identify")) GTEST_SKIP() << "identify (imagemagick) is not installed";
  TempFolder tmp;
  ASSERT_TRUE(writeImageFile(tmp.file("p.jpg"), jpeg));
  const auto out = runTool("identify -regard-warnings " + tmp.file("p.jpg"));
  EXPECT_EQ(out.status, 0) << out.text;
  // The picture is made of whole 8 by 8 blocks: 100 rounds up to 104 and 60 to 64.
  EXPECT_NE(out.text.find("JPEG 104x64"), std::string::npos) << out.text;
}

}  // namespace
}  // namespace vartena::sample
