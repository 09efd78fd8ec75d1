/*
 * Builds disk images in memory and reads their fields back at the on-disk offsets with the
 * little-endian readers. chainLayout and twoEntryGpt give the layouts that the MBR, GPT and
 * hidden-disk tests share, and some tests alter one to make it impossible. The same images also go
 * to a temporary file for mmls to parse, so the builders are judged by a reader that shares no
 * code with them. Those tests are skipped where the tool is not installed.
 */
#include <gtest/gtest.h>

#include "disk/le_bytes.h"
#include "sample/crc32.h"
#include "sample/gpt_builder.h"
#include "sample/hidden_disk.h"
#include "sample/mbr_builder.h"
#include "tool_runner.h"

namespace vartena::sample {
namespace {

using testing::haveTool;
using testing::runTool;
using testing::TempFolder;

// 0xCBF43926 is the well-known check value of CRC-32 for these nine digits. Empty input must give
// 0.
TEST(Crc32, KnownValues) {
  const std::string text = "123456789";
  EXPECT_EQ(crc32(disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())), 0xCBF43926u);
  EXPECT_EQ(crc32({}), 0u);
}

// The first three groups are stored little-endian and the last two in written order: B9E5 becomes
// E5 B9, while 87C0 stays 87 C0.
TEST(Guid, TextToDiskOrder) {
  const Guid g = guidFromText("EBD0A0A2-B9E5-4433-87C0-68B6B72699C7");
  const Guid expected = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                         0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
  EXPECT_EQ(g, expected);
  EXPECT_EQ(disk::le32(g, 0), 0xEBD0A0A2u);
  // Text that does not parse gives the all-zero Guid, not an error. The second text is one byte
  // short: its last group has ten digits, not twelve.
  EXPECT_EQ(guidFromText("not a guid"), Guid{});
  EXPECT_EQ(guidFromText("EBD0A0A2-B9E5-4433-87C0-68B6B72699"), Guid{});
}

// The areas touch without overlapping: 2048 + 4096 = 6144 and 6144 + 4096 = 10240, where the first
// EBR lies. The second logical starts 63 sectors after its EBR and the others 1, so a builder that
// assumes a fixed gap is caught.
MbrLayout chainLayout() {
  MbrLayout layout;
  layout.primaries = {{kTypeNtfs, 2048, 4096, true}, {kTypeFat32Lba, 6144, 4096, false}};
  layout.logicals = {{10240, kTypeNtfs, 10241, 1000}, {12000, kTypeFat16, 12063, 2000},
                     {15000, kTypeFat32Lba, 15001, 999}};
  return layout;
}

TEST(MbrBuilder, PrimaryEntriesAndExtendedChain) {
  ImageBytes image(20000 * kSectorSize);
  ASSERT_TRUE(writeMbr(image, chainLayout()));
  const disk::ByteSpan mbr(image.data(), kSectorSize);
  EXPECT_EQ(disk::le16(mbr, 510), 0xAA55);
  struct Expect { std::uint8_t type; std::uint32_t start, size; };
  // The third entry is not in the layout. writeMbr derives it from the logicals: from the first
  // EBR at 10240 to the end of the last logical, 15001 + 999 = 16000, which is 5760 sectors.
  const Expect primaries[] = {{kTypeNtfs, 2048, 4096}, {kTypeFat32Lba, 6144, 4096}, {kTypeExtended, 10240, 16000 - 10240},
                              {0, 0, 0}};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // Entry k begins at 0x1BE + 16 * k, with its type at +4, its start at +8 and its size at +12.
    EXPECT_EQ(disk::le8(mbr, 0x1C2 + 16 * k), primaries[k].type);
    EXPECT_EQ(disk::le32(mbr, 0x1C6 + 16 * k), primaries[k].start);
    EXPECT_EQ(disk::le32(mbr, 0x1CA + 16 * k), primaries[k].size);
  }
  EXPECT_EQ(disk::le8(mbr, 0x1BE), 0x80);

  // Each EBR: its logical relative to itself, the next EBR relative to the chain base.
  struct Ebr { std::uint32_t lba; std::uint8_t type; std::uint32_t rel; std::uint32_t size; std::uint32_t next; };
  // For the second EBR, 12063 - 12000 gives 63 and 15000 - 10240 gives 4760. A next of 0 ends the
  // chain.
  const Ebr chain[] = {{10240, kTypeNtfs, 1, 1000, 12000 - 10240}, {12000, kTypeFat16, 63, 2000, 15000 - 10240},
                       {15000, kTypeFat32Lba, 1, 999, 0}};
  for (const Ebr& e : chain) {
    SCOPED_TRACE(e.lba);
    const disk::ByteSpan ebr(image.data() + std::size_t{e.lba} * kSectorSize, kSectorSize);
    EXPECT_EQ(disk::le16(ebr, 510), 0xAA55);
    EXPECT_EQ(disk::le8(ebr, 0x1C2), e.type);
    EXPECT_EQ(disk::le32(ebr, 0x1C6), e.rel);
    EXPECT_EQ(disk::le32(ebr, 0x1CA), e.size);
    // The second slot begins at 0x1CE. In the last EBR both its type and its start must be zero.
    EXPECT_EQ(disk::le8(ebr, 0x1D2), e.next == 0 ? 0 : kTypeExtended);
    EXPECT_EQ(disk::le32(ebr, 0x1D6), e.next);
  }
}

TEST(MbrBuilder, RefusesImpossibleLayouts) {
  ImageBytes image(20000 * kSectorSize);
  MbrLayout five = chainLayout();
  // Growing the two primaries to four leaves no slot for the extended entry that the logicals
  // need.
  five.primaries.resize(4, {kTypeNtfs, 1, 1, false});
  EXPECT_FALSE(writeMbr(image, five));
  MbrLayout outside = chainLayout();
  // Sector 30000 is past the image's 20000. The start moves along, so the logical still follows
  // its EBR by one sector.
  outside.logicals.back().ebrLba = 30000;
  outside.logicals.back().startLba = 30001;
  EXPECT_FALSE(writeMbr(image, outside));
  // Even a layout without partitions needs one sector to hold the table.
  ImageBytes empty;
  EXPECT_FALSE(writeMbr(empty, {}));
}

TEST(MbrBuilder, SleuthKitSeesTheChain) {
  if (!haveTool("mmls")) GTEST_SKIP() << "mmls (sleuthkit) is not installed";
  ImageBytes image(20000 * kSectorSize);
  ASSERT_TRUE(writeMbr(image, chainLayout()));
  TempFolder tmp;
  ASSERT_TRUE(writeImageFile(tmp.file("mbr.img"), image));
  const auto out = runTool("mmls -t dos " + tmp.file("mbr.img"));
  ASSERT_EQ(out.status, 0) << out.text;
  // The columns are start, end and length, with the end inclusive: 12063 + 2000 - 1 = 14062.
  // Logicals appear at absolute sectors, so mmls has followed the relative links.
  for (const char* row : {"0000002048   0000006143   0000004096", "0000006144   0000010239   0000004096",
                          "0000010241   0000011240   0000001000", "0000012063   0000014062   0000002000",
                          "0000015001   0000015999   0000000999"}) {
    EXPECT_NE(out.text.find(row), std::string::npos) << row << "\n" << out.text;
  }
}

GptLayout twoEntryGpt() {
  GptLayout layout;
  // The last LBA is inclusive: 2048 to 6143 is 4096 sectors.
  layout.entries = {{kGuidBasicData, guidFromText("11111111-2222-3333-4444-555555555555"), 2048, 6143, 0,
                     "Basic data partition"},
                    {kGuidMsReserved, guidFromText("11111111-2222-3333-4444-555555555556"), 6144, 8191, 0,
                     "Microsoft reserved partition"}};
  return layout;
}

TEST(GptBuilder, HeaderEntriesAndChecksums) {
  ImageBytes image(10000 * kSectorSize);
  ASSERT_TRUE(writeGpt(image, twoEntryGpt()));
  const disk::ByteSpan all(image);
  EXPECT_EQ(disk::le8(all, 0x1C2), kTypeGptProtective);
  EXPECT_EQ(disk::le32(all, 0x1C6), 1u);
  EXPECT_EQ(disk::le32(all, 0x1CA), 9999u);
  EXPECT_EQ(disk::le16(all, 510), 0xAA55);

  // The primary header is in sector 1 and the backup in the last sector, 9999.
  for (std::uint64_t headerLba : {std::uint64_t{1}, std::uint64_t{9999}}) {
    SCOPED_TRACE(headerLba);
    ImageBytes header(image.begin() + static_cast<std::ptrdiff_t>(headerLba * kSectorSize),
                      image.begin() + static_cast<std::ptrdiff_t>(headerLba * kSectorSize + 92));
    EXPECT_TRUE(disk::bytesEqual(header, 0, "EFI PART", 8));
    EXPECT_EQ(disk::le64(header, 24), headerLba);
    // The 128 entries of 128 bytes fill 32 sectors, so the usable area starts at 2 + 32 = 34. At
    // the end, the backup array and header take 33 sectors, which leaves 9966 as the last usable
    // one.
    EXPECT_EQ(disk::le64(header, 40), 34u);
    EXPECT_EQ(disk::le64(header, 48), 10000u - 34);
    EXPECT_EQ(disk::le32(header, 80), 128u);
    EXPECT_EQ(disk::le32(header, 84), 128u);
    // The checksum covers the header with its own field zeroed, so the value is read first and
    // then cleared in the copy, not in the image.
    const std::uint32_t stored = disk::le32(header, 16);
    disk::put32(header, 16, 0);
    EXPECT_EQ(crc32(header), stored);
    const std::uint64_t arrayLba = disk::le64(header, 72);
    EXPECT_EQ(crc32(disk::ByteSpan(image).subspan(static_cast<std::size_t>(arrayLba * kSectorSize), 128 * 128)),
              disk::le32(header, 88));
  }
  const disk::ByteSpan entry = all.subspan(2 * kSectorSize, 128);
  EXPECT_EQ(disk::le32(entry, 0), 0xEBD0A0A2u);
  EXPECT_EQ(disk::le64(entry, 0x20), 2048u);
  EXPECT_EQ(disk::le64(entry, 0x28), 6143u);
  EXPECT_EQ(disk::le16(entry, 0x38), u'B');
  EXPECT_EQ(disk::le16(entry, 0x3A), u'a');
  EXPECT_EQ(disk::le32(all, 2 * kSectorSize + 128), 0xE3C9E316u);
  // The third entry must be unused.
  EXPECT_EQ(disk::le64(all, 2 * kSectorSize + 256 + 0x20), 0u);
}

TEST(GptBuilder, RefusesEntriesOutsideTheDisk) {
  ImageBytes image(10000 * kSectorSize);
  GptLayout layout = twoEntryGpt();
  // Sector 9990 is on the disk but past 9966, the last usable sector, so the partition would run
  // into the backup array.
  layout.entries[1].lastLba = 9990;
  EXPECT_FALSE(writeGpt(image, layout));
  ImageBytes tiny(40 * kSectorSize);
  EXPECT_FALSE(writeGpt(tiny, twoEntryGpt()));
}

TEST(GptBuilder, SleuthKitAcceptsTheTable) {
  if (!haveTool("mmls")) GTEST_SKIP() << "mmls (sleuthkit) is not installed";
  ImageBytes image(10000 * kSectorSize);
  ASSERT_TRUE(writeGpt(image, twoEntryGpt()));
  TempFolder tmp;
  ASSERT_TRUE(writeImageFile(tmp.file("gpt.img"), image));
  const auto out = runTool("mmls -t gpt " + tmp.file("gpt.img"));
  ASSERT_EQ(out.status, 0) << out.text;
  EXPECT_NE(out.text.find("0000002048   0000006143   0000004096   Basic data partition"), std::string::npos)
      << out.text;
  if (haveTool("sfdisk")) {
    const auto verify = runTool("sfdisk --verify " + tmp.file("gpt.img"));
    EXPECT_EQ(verify.text.find("corrupt"), std::string::npos) << verify.text;
  }
}

TEST(HiddenDisk, KeepsTheFormerSectorsAtLba58) {
  ImageBytes image(20000 * kSectorSize);
  ASSERT_TRUE(writeMbr(image, chainLayout()));
  image[kSectorSize + 7] = 0x5A;  // something in sector 1 that hiding must move
  const ImageBytes before = image;
  ASSERT_TRUE(hideDiskImage(image));
  // Sectors 0 to 3 must be found unchanged at 58 to 61. Bytes 8 to 445 of sector 0 also stay in
  // place, between the new signature and the new partition table.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4 * kSectorSize, image.begin() + 58 * kSectorSize));
  EXPECT_TRUE(disk::bytesEqual(image, 0, "VarTena ", 8));
  EXPECT_TRUE(std::equal(before.begin() + 8, before.begin() + 446, image.begin() + 8));
  EXPECT_EQ(disk::le8(image, 450), 0xEE);
  EXPECT_EQ(disk::le32(image, 454), 1u);
  EXPECT_EQ(disk::le32(image, 458), 0xFFFFFFFFu);
  EXPECT_EQ(disk::le32(image, 0x1D6), 0u);
  EXPECT_EQ(disk::le16(image, 510), 0xAA55);
  EXPECT_TRUE(std::all_of(image.begin() + kSectorSize, image.begin() + 4 * kSectorSize, [](auto b) { return b == 0; }));
  // The copy ends with sector 61, so a disk needs at least 62 sectors.
  ImageBytes small(61 * kSectorSize);
  EXPECT_FALSE(hideDiskImage(small));
}

}  // namespace
}  // namespace vartena::sample
