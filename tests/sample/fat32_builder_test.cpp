/*
 * Builds a sample FAT32 volume and checks it in two ways: directly by its bytes, and through
 * fsck.fat and mtools where they are installed. SampleFat fills a Fat32Builder with nested
 * folders, long and short names, a fragmented file and deleted entries, then keeps the image, the
 * first clusters and the builder, so that tests can turn a cluster into a sector after the build.
 * Each test makes its own SampleFat, so none depends on another. The last test covers input the
 * builder must refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "disk/le_bytes.h"
#include "sample/fat32_builder.h"
#include "tool_runner.h"

namespace vartena::sample {
namespace {

using testing::haveTool;
using testing::runTool;
using testing::TempFolder;

// i * 13 alone repeats every 256 bytes and would make all sectors alike. i / 512 shifts each one,
// so byte 512 is seed + 1 where byte 0 is seed, and a swapped sector shows up.
ImageBytes pattern(std::size_t size, std::uint8_t seed) {
  ImageBytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13 + i / 512);
  return b;
}

// The span points into s and owns nothing: a temporary string lasts only to the end of the full
// expression that makes the call.
disk::ByteSpan text(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// The numbers are cluster numbers of the entries. Members are initialized in this order, so the
// data and the builder are ready when the constructor body runs.
struct SampleFat {
  std::uint32_t docs = 0, deep1 = 0, deep2 = 0, deep3 = 0, readme = 0, frag = 0, gone = 0, goneFolder = 0;
  ImageBytes fragData = pattern(20000, 1), deepData = pattern(3000, 2);
  ImageBytes bytes;
  Fat32Builder b{Fat32Params{}};

  SampleFat() {
    docs = b.addFolder(b.rootCluster(), "My Documents").value();
    readme = b.addFile(b.rootCluster(), "README.TXT", text("read me\r\n")).value();
    deep1 = b.addFolder(docs, "Level one").value();
    deep2 = b.addFolder(deep1, "LEVEL2").value();
    deep3 = b.addFolder(deep2, "Уровень три").value();
    EXPECT_TRUE(b.addFile(deep3, "deep file with a long name.doc", deepData));
    FatOptions fragmented;
    fragmented.fragments = 5;
    frag = b.addFile(docs, "fragmented budget.xls", fragData, fragmented).value();
    FatOptions deleted;
    deleted.deleted = true;
    gone = b.addFile(docs, "removed photo.jpg", pattern(5000, 3), deleted).value();
    goneFolder = b.addFolder(b.rootCluster(), "Old folder", deleted).value();
    // A name of 25 or 26 characters needs two long-name entries of 13 and a short one, 96 bytes in
    // all. Forty files take 3840 bytes, so the folder spans several sectors.
    for (int i = 0; i < 40; ++i) {
      EXPECT_TRUE(b.addFile(deep1, "many entries number " + std::to_string(i) + ".txt", text("n")));
    }
    bytes = b.build().value();
  }
};

TEST(Fat32Builder, BootSectorAndFsInfo) {
  SampleFat v;
  const disk::ByteSpan boot(v.bytes.data(), 512);
  EXPECT_TRUE(disk::bytesEqual(boot, 0x52, "FAT32   ", 8));
  EXPECT_EQ(disk::le16(boot, 510), 0xAA55);
  EXPECT_EQ(disk::le32(boot, 0x20), 81920u);
  EXPECT_EQ(disk::le32(boot, 0x2C), 2u);
  // Sectors 0 and 1, the boot sector and FSInfo, have their backup copy from sector 6 on.
  EXPECT_TRUE(std::equal(v.bytes.begin(), v.bytes.begin() + 1024, v.bytes.begin() + 6 * 512));
  EXPECT_TRUE(disk::bytesEqual(v.bytes, 512, "RRaA", 4));
  // Both FATs are equal; a deleted file's clusters are free, a fragmented chain jumps.
  const std::size_t fat1 = 32 * 512;
  // The boot sector holds the length of one FAT in sectors at 0x24, and the second FAT follows the
  // first directly.
  const std::size_t fat2 = fat1 + std::size_t{disk::le32(boot, 0x24)} * 512;
  EXPECT_TRUE(std::equal(v.bytes.begin() + fat1, v.bytes.begin() + fat2, v.bytes.begin() + fat2));
  EXPECT_EQ(disk::le32(v.bytes, fat1 + 4 * v.gone), 0u);
  std::uint32_t c = v.frag;
  int jumps = 0;
  // Values from 0x0FFFFFF8 up end a chain, and the top four bits are not part of the cluster
  // number. The step limit stops a chain that loops: even with one sector per cluster, 20000 bytes
  // need just 40 clusters.
  for (int steps = 0; steps < 100 && c < 0x0FFFFFF8; ++steps) {
    const std::uint32_t next = disk::le32(v.bytes, fat1 + 4 * c) & 0x0FFFFFFF;
    if (next < 0x0FFFFFF8 && next != c + 1) ++jumps;
    c = next;
  }
  // Five fragments have four breaks between them; the end mark is not counted as a jump.
  EXPECT_EQ(jumps, 4);
}

TEST(Fat32Builder, LongNameEntriesCarryTheShortNameChecksum) {
  SampleFat v;
  // Root: label, then "My Documents" as one long-name entry and its short entry.
  const std::size_t root = static_cast<std::size_t>(v.b.clusterLba(2) * 512);
  EXPECT_EQ(v.bytes[root + 11], 0x08);
  const std::size_t lfn = root + 32;
  // 0x40 marks the last long-name entry and 1 is its sequence number. "My Documents" has 12
  // characters and fits in the 13 of one entry.
  EXPECT_EQ(v.bytes[lfn], 0x41);
  EXPECT_EQ(v.bytes[lfn + 11], 0x0F);
  const std::size_t shortEntry = root + 64;
  EXPECT_EQ(std::string(v.bytes.begin() + shortEntry, v.bytes.begin() + shortEntry + 11), "MYDOCU~1   ");
  std::uint8_t sum = 0;
  // The checksum is rotated right by one bit before each of the 11 short-name bytes is added. It
  // ties the long name to its short entry, so readers ignore a long name whose sum does not match.
  for (int i = 0; i < 11; ++i) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + v.bytes[shortEntry + i]);
  EXPECT_EQ(v.bytes[lfn + 13], sum);
  // README.TXT fits the short form and gets no long-name entry, so its short entry comes right
  // after that of My Documents.
  EXPECT_EQ(std::string(v.bytes.begin() + root + 96, v.bytes.begin() + root + 107), "README  TXT");
}

TEST(Fat32Builder, FsckAcceptsTheVolume) {
  if (!haveTool("fsck.fat")) GTEST_SKIP() << "fsck.fat (dosfstools) is not installed";
  SampleFat v;
  TempFolder tmp;
  ASSERT_TRUE(writeImageFile(tmp.file("fat.img"), v.bytes));
  // With -n fsck.fat changes nothing on the image.
  const auto out = runTool("fsck.fat -n -v " + tmp.file("fat.img"));
  EXPECT_EQ(out.status, 0) << out.text;
  EXPECT_EQ(out.text.find("differ"), std::string::npos) << out.text;
}

TEST(Fat32Builder, MtoolsReadsNamesAndContents) {
  if (!haveTool("mdir") || !haveTool("mtype")) GTEST_SKIP() << "mtools is not installed";
  SampleFat v;
  TempFolder tmp;
  ASSERT_TRUE(writeImageFile(tmp.file("fat.img"), v.bytes));
  const std::string img = tmp.file("fat.img");
  const auto root = runTool("MTOOLS_SKIP_CHECK=1 mdir -i " + img + " ::/");
  ASSERT_EQ(root.status, 0) << root.text;
  EXPECT_NE(root.text.find("My Documents"), std::string::npos) << root.text;
  // mdir pads the short name to eight characters and adds a space before the extension, hence
  // three spaces after README.
  EXPECT_NE(root.text.find("README   TXT"), std::string::npos) << root.text;
  EXPECT_EQ(root.text.find("Old folder"), std::string::npos) << root.text;
  const auto deep = runTool("MTOOLS_SKIP_CHECK=1 mdir -i " + img + " \"::/My Documents/Level one/LEVEL2/Уровень три\"");
  ASSERT_EQ(deep.status, 0) << deep.text;
  EXPECT_NE(deep.text.find("deep file with a long name.doc"), std::string::npos) << deep.text;
  const auto many = runTool("MTOOLS_SKIP_CHECK=1 mdir -i " + img + " \"::/My Documents/Level one\"");
  // The last of the forty names appears only if the folder is read to its end.
  EXPECT_NE(many.text.find("many entries number 39.txt"), std::string::npos) << many.text;
  const auto frag = runTool("MTOOLS_SKIP_CHECK=1 mtype -i " + img + " \"::/My Documents/fragmented budget.xls\"");
  ASSERT_EQ(frag.status, 0);
  EXPECT_TRUE(frag.text == std::string(v.fragData.begin(), v.fragData.end()));
  const auto docs = runTool("MTOOLS_SKIP_CHECK=1 mdir -i " + img + " \"::/My Documents\"");
  EXPECT_EQ(docs.text.find("removed photo"), std::string::npos) << docs.text;
}

TEST(Fat32Builder, DeletedEntriesKeepTheirData) {
  SampleFat v;
  const std::size_t at = static_cast<std::size_t>(v.b.clusterLba(v.gone) * 512);
  const ImageBytes expected = pattern(5000, 3);
  // The 5000 bytes are compared in one stretch from the first cluster, so this also requires the
  // deleted file to lie in one piece.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), v.bytes.begin() + static_cast<std::ptrdiff_t>(at)));
}

TEST(Fat32Builder, RefusesWhatCannotBeBuilt) {
  Fat32Params bad;
  // Sectors per cluster must be a power of two. The constructor reports nothing; the calls after
  // it fail.
  bad.sectorsPerCluster = 3;
  Fat32Builder b(bad);
  EXPECT_FALSE(b.addFolder(2, "x"));
  EXPECT_FALSE(b.build());
  Fat32Builder c{Fat32Params{}};
  // Cluster 77 belongs to no folder of this new volume.
  EXPECT_FALSE(c.addFile(77, "no such folder", text("x")));
  EXPECT_FALSE(c.addFile(2, "", text("x")));
  ASSERT_TRUE(c.addFile(2, "A.TXT", text("x")));
  EXPECT_FALSE(c.addFile(2, "A.TXT", text("y")));
  FatOptions badShort;
  badShort.shortName = "not valid name";
  EXPECT_FALSE(c.addFile(2, "b", text("x"), badShort));
  ASSERT_TRUE(c.build());
  // A builder can be built once; the second call is refused even though nothing has changed.
  EXPECT_FALSE(c.build());
}

}  // namespace
}  // namespace vartena::sample
