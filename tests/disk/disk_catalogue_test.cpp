/*
 * Checks the record identifyDisk returns for disk images, absent disks and a removable in-memory
 * medium, and the helpers that build its fixed-width texts. CatalogueTest writes an image into its
 * temporary folder, optionally with a write mark inside it or an identity sidecar beside it, maps
 * the path as disk 2 and compares the record field by field. The plain tests use an in-memory
 * provider or call the text, mark and serial helpers directly. Padding is part of the expected
 * values, so the width of a field counts as much as its words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/disk_catalogue.h"
#include "disk/le_bytes.h"
#include "fixtures/memory_disk.h"
#include "temp_dir.h"

namespace vartena::disk {
namespace {

// Puts text into identity words from firstWord on, two characters a word, high byte first.
void putIdentityString(std::vector<std::uint8_t>& block, std::size_t firstWord, const std::string& text) {
  // XOR with 1 swaps the two places within a word: with firstWord 10, the first character goes to
  // byte 21 and the second to byte 20. The last character of an odd-length text lands in the high
  // byte and leaves the low byte 0.
  for (std::size_t i = 0; i < text.size(); ++i) block[2 * firstWord + (i ^ 1)] = static_cast<std::uint8_t>(text[i]);
}

// Bytes the three strings do not cover stay 0, so a short string ends in NULs, and the sector
// counts in words 60-61 and 100-103 read as 0 until a test fills them in.
std::vector<std::uint8_t> identifyBlock(const std::string& serial, const std::string& model, const std::string& firmware) {
  std::vector<std::uint8_t> block(512, 0);
  putIdentityString(block, 10, serial);
  putIdentityString(block, 27, model);
  putIdentityString(block, 23, firmware);
  return block;
}

constexpr std::uint64_t kImageSectors = 3 * 16065 + 100;  // three whole cylinders and a bit

class CatalogueTest : public ::testing::Test {
 protected:
  // An image of kImageSectors sectors, optionally with the write mark and an identity sidecar.
  std::string makeImage(const std::string& name, const char* mark = nullptr,
                        const std::vector<std::uint8_t>* sidecar = nullptr) {
    std::vector<std::uint8_t> bytes(kImageSectors * 512, 0);
    // The mark starts at byte 31744, the first byte of LBA 62, and is copied without its
    // terminating NUL.
    if (mark != nullptr) putBytes(bytes, 62 * 512, mark, std::char_traits<char>::length(mark));
    const std::string path = dir.write(name, bytes);
    // The sidecar is tied to its image by name alone: the image's file name with .identify
    // appended, in the same folder.
    if (sidecar != nullptr) dir.write(name + ".identify", *sidecar);
    return path;
  }
  // Builds a new map and provider on each call, so two calls for one path share no provider state.
  // That is what makes the repeated serial in the first test a real check of stability.
  DiskRecord identify(const std::string& path) {
    DiskMap map;
    map[2] = path;
    PathDiskProvider provider(map);
    return identifyDisk(provider, 2);
  }
  disk_tests::TempDir dir;
};

TEST_F(CatalogueTest, ImageWithoutSidecar) {
  const std::string path = makeImage("plain.img");
  const DiskRecord r = identify(path);
  ASSERT_TRUE(r.present);
  EXPECT_EQ(r.mediaKind, MediaKind::Hard);
  EXPECT_EQ(r.connectionIndex, kConnectionDiskImage);
  EXPECT_EQ(r.connectionText, "    Disk image file" + std::string(44 - 19, ' '));
  EXPECT_EQ(r.serial.size(), 20u);
  EXPECT_EQ(r.serial, identify(path).serial);                  // stable
  EXPECT_NE(r.serial, identify(makeImage("other.img")).serial);  // derived from the path
  EXPECT_EQ(r.model, std::string(40, ' '));
  EXPECT_EQ(r.firmware, std::string(8, ' '));
  EXPECT_EQ(r.geometry.heads, 255u);
  EXPECT_EQ(r.geometry.sectorsPerTrack, 63u);
  EXPECT_EQ(r.geometry.cylinders, 3u);
  // The whole image, its last partial cylinder included (the 100 sectors past three cylinders).
  EXPECT_EQ(r.geometry.totalSectors, 48295u);
  EXPECT_EQ(r.geometry.bytesPerSector, 512u);
  EXPECT_EQ(r.capacityMb, 24u);  // 24,727,040 bytes
  // The part before the comma is MB div 1000 and the part after it is the remainder in three
  // digits: 24 gives 0 and 024, padded in front to eight places.
  EXPECT_EQ(r.capacityText, "   0,024");
  EXPECT_FALSE(r.writeAllowed);
}

TEST_F(CatalogueTest, SidecarGivesTheIdentityWithSwappedBytesAndNulsAsSpaces) {
  // The serial is NUL-padded after its eight characters.
  const auto block = identifyBlock("WD-12345", "WDC WD5000AAKS-00V1A0", "01.03B01");
  const DiskRecord r = identify(makeImage("ata.img", nullptr, &block));
  ASSERT_TRUE(r.present);
  EXPECT_EQ(r.connectionIndex, kConnectionDirect);
  EXPECT_EQ(r.connectionText, "    Internal channel SATA/PATA" + std::string(44 - 30, ' '));
  EXPECT_EQ(r.serial, "WD-12345            ");
  EXPECT_EQ(r.model, "WDC WD5000AAKS-00V1A0" + std::string(19, ' '));
  EXPECT_EQ(r.firmware, "01.03B01");
  // Not 0x0FFFFFFF in words 60-61: the size stays the image's.
  EXPECT_EQ(r.geometry.totalSectors, 48295u);
}

TEST_F(CatalogueTest, ByteSwapOfOneWord) {
  std::vector<std::uint8_t> block(512, 0);
  block[20] = 'B';  // word 10, low byte: the second character
  block[21] = 'A';  // word 10, high byte: the first character
  EXPECT_EQ(identityString(block, 10, 1), "AB");
  block[21] = 0;
  EXPECT_EQ(identityString(block, 10, 1), " B");
}

TEST_F(CatalogueTest, SerialWordsZeroLeavesTheStringsBlankButTheDirectPathAnswered) {
  auto block = identifyBlock("", "MODEL", "FW");
  const DiskRecord r = identify(makeImage("zero.img", nullptr, &block));
  EXPECT_EQ(r.connectionIndex, kConnectionDirect);
  EXPECT_EQ(r.serial, std::string(20, ' '));
  // The block does carry a model, yet a blank one is expected: the model is not reported on its
  // own when the serial words are empty.
  EXPECT_EQ(r.model, std::string(40, ' '));
}

TEST_F(CatalogueTest, LargeDriveIsSizedFromThe48BitCount) {
  auto block = identifyBlock("S1", "BIG", "1");
  // This 28-bit maximum is the signal to take the size from words 100-103. With 0 here, as in the
  // earlier sidecar test, the image's own size is kept.
  put32(block, 120, 0x0FFFFFFF);                  // words 60-61 saturated
  const std::uint64_t total = 7814037168ULL;      // a 4 TB drive, above 2^32
  put64(block, 200, total);                       // words 100-103
  const DiskRecord r = identify(makeImage("big.img", nullptr, &block));
  EXPECT_EQ(r.geometry.totalSectors, total);
  EXPECT_EQ(r.geometry.heads, 255u);
  EXPECT_EQ(r.geometry.sectorsPerTrack, 63u);
  EXPECT_EQ(r.geometry.cylinders, total / 16065);
  // Dividing first loses a little: 7814037 × 512 = 4000786944, which gives 4000786, while the
  // exact byte count divided by 1,000,000 would give 4000787.
  EXPECT_EQ(r.capacityMb, 4000786u);  // (total div 1000) × 512 div 1000
  EXPECT_EQ(r.capacityText, "4000,786");
}

TEST_F(CatalogueTest, SidecarOfTheWrongSizeIsIgnored) {
  // An identity block is 512 bytes. With 100 the disk is reported as a plain image, just as if the
  // sidecar were not there.
  const std::vector<std::uint8_t> shortBlock(100, 'X');
  const DiskRecord r = identify(makeImage("short.img", nullptr, &shortBlock));
  EXPECT_EQ(r.connectionIndex, kConnectionDiskImage);
}

TEST_F(CatalogueTest, WriteMarkNeedsItsTrailingSpace) {
  const DiskRecord allowed = identify(makeImage("w1.img", "WRITING ENABLED "));
  EXPECT_TRUE(allowed.writeAllowed);
  // Differs from the accepted mark in the sixteenth byte alone.
  const DiskRecord withoutSpace = identify(makeImage("w2.img", "WRITING ENABLEDX"));
  EXPECT_FALSE(withoutSpace.writeAllowed);
}

TEST_F(CatalogueTest, AbsentDiskHasBlankIdentity) {
  DiskMap map;
  map[1] = dir.file("does-not-exist.img");
  PathDiskProvider provider(map);
  // Numbers 0 and 7 have no map entry, while 1 is mapped to a path without a file. Both cases must
  // give the same blank record.
  for (DiskNumber n : {0, 1, 7}) {
    const DiskRecord r = identifyDisk(provider, n);
    EXPECT_FALSE(r.present);
    EXPECT_EQ(r.serial, std::string(20, ' '));
    EXPECT_EQ(r.capacityText, std::string(8, ' '));
    EXPECT_EQ(r.geometry.totalSectors, 0u);
  }
}

TEST(Catalogue, FlashMediumGetsAStableIdentifier) {
  testing::MemoryDiskProvider provider;
  // The product comes to one whole cylinder, 16065 sectors of 512 bytes.
  auto disk = provider.add(0, std::vector<std::uint8_t>(64 * 16065 * 512 / 64, 0));
  disk->media.removable = true;
  const DiskRecord a = identifyDisk(provider, 0);
  const DiskRecord b = identifyDisk(provider, 0);
  ASSERT_TRUE(a.present);
  EXPECT_EQ(a.mediaKind, MediaKind::Flash);
  EXPECT_EQ(a.connectionIndex, kConnectionFlash);
  EXPECT_EQ(a.serial, b.serial);
  EXPECT_EQ(a.serial.substr(0, 6), "Flash ");
  // Six characters of prefix, eight hex digits and six spaces make up the 20 places of a serial.
  EXPECT_EQ(a.serial.substr(14), "      ");
  const std::string hex = a.serial.substr(6, 8);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
  // Lowest byte first.
  const std::uint32_t v = flashIdentifierValue(a.capacityMb);
  char expected[9];
  // A value of 0x12345678 would print as 78563412. The buffer holds the eight digits and the
  // closing NUL.
  std::snprintf(expected, sizeof expected, "%02X%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  EXPECT_EQ(hex, expected);
  EXPECT_NE(flashIdentifierValue(a.capacityMb), flashIdentifierValue(a.capacityMb + 1));
}

TEST(Catalogue, CapacityTexts) {
  // The text is cut to eight places from the right: 12000138 would be 12000,138 and loses its last
  // digit. For 4294967295 the cut would fall just after the comma, so the comma goes too and a
  // space is put in front.
  const std::array<std::pair<std::uint32_t, const char*>, 9> cases = {{
      {0, "   0,000"},
      {512, "   0,512"},
      {7747, "   7,747"},
      {500107, " 500,107"},
      {2000398, "2000,398"},
      {9999999, "9999,999"},
      {12000138, "12000,13"},  // from 10,000 GB on, decimals give way to keep eight places
      {123456789, "123456,7"},
      {4294967295u, " 4294967"},
  }};
  for (auto [mb, text] : cases) {
    EXPECT_EQ(formatCapacityText(mb), text) << mb;
    EXPECT_EQ(formatCapacityText(mb).size(), 8u);
  }
}

TEST(Catalogue, ConnectionTexts) {
  for (int i = 0; i < kConnectionCount; ++i) {
    EXPECT_EQ(connectionText(i).size(), 44u);
    EXPECT_EQ(connectionText(i).substr(0, 4), "    ");
  }
  EXPECT_EQ(connectionText(3), "    The port not recognized" + std::string(44 - 27, ' '));
  EXPECT_EQ(connectionText(9), "    External port CYPRESS" + std::string(44 - 25, ' '));
}

TEST(Catalogue, MarkAndImageSerialHelpers) {
  const std::string mark = "WRITING ENABLED ";
  EXPECT_TRUE(hasWriteMark(ByteSpan(reinterpret_cast<const std::uint8_t*>(mark.data()), 16)));
  // Fifteen bytes cannot hold the whole mark, so a short span is refused even though all its bytes
  // match.
  EXPECT_FALSE(hasWriteMark(ByteSpan(reinterpret_cast<const std::uint8_t*>(mark.data()), 15)));
  EXPECT_EQ(imageSerial("/a/b.img").size(), 20u);
  EXPECT_EQ(imageSerial("/a/b.img"), imageSerial("/a/b.img"));
  EXPECT_NE(imageSerial("/a/b.img"), imageSerial("/a/c.img"));
}

}  // namespace
}  // namespace vartena::disk
