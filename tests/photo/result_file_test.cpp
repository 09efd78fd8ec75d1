// The result file byte for byte: the header template with its fields at their offsets (expected
// bytes written out by hand, Cyrillic as cp1251), the sector copy, the records; and reading it
// back, trusting the count only as far as the file holds records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "fixtures/temp_dir.h"
#include "photo/photo_result_file.h"

namespace vartena::photo_test {
namespace {

using photo::PhotoRecord;

// Each call opens the file afresh, so a test sees what is on disk at that moment, even while the
// writer is still open. A file that cannot be opened gives an empty vector, which the size checks
// catch.
std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length is passed along, so zero bytes inside the range are kept. Nothing checks the range:
// assert the size of b before calling.
std::string at(const std::vector<std::uint8_t>& b, std::size_t offset, std::size_t n) {
  return {reinterpret_cast<const char*>(b.data() + offset), n};
}

photo::PhotoResultHeader header() {
  photo::PhotoResultHeader h;
  h.createdText = "2011.09.05  14:33 ";
  h.driveLetter = 'E';
  h.disk = 2;
  h.serial = "WD-WCC4N1234567     ";
  h.minSectors = 100;
  h.maxSectors = 102400;
  h.startLba = 2048;
  h.endLba = 5'000'000'000ull;  // beyond 32 bits
  h.diskSectors = 5'000'001'000ull;
  return h;
}

TEST(PhotoRecordBytes, FortyBitLbaAndTwentyFourBitLength) {
  const auto bytes = photo::encodeRecord({0x12'3456'789Aull, 0xABCDEF});
  // Both numbers go low byte first: five bytes of LBA, then three of length, so 0xABCDEF ends the
  // record as EF CD AB.
  const std::array<std::uint8_t, 8> expected = {0x9A, 0x78, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(photo::decodeRecord(bytes), (PhotoRecord{0x12'3456'789Aull, 0xABCDEF}));
}

TEST(PhotoResultFile, HeaderFieldsAtTheirOffsets) {
  testing::TempDir dir;
  std::array<std::uint8_t, 512> sector0{};
  // The two marks end up at 512 + 510 = 1022 and 1023 of the file, which shows that the sector
  // copy follows the 512-byte header directly.
  sector0[510] = 0x55;
  sector0[511] = 0xAA;
  auto writer = photo::PhotoResultWriter::create(dir.file("r.bin"), header(), sector0);
  ASSERT_TRUE(writer.ok()) << writer.error().message;

  // As written at the start: the template's count fields.
  auto start = readAll(dir.file("r.bin"));
  ASSERT_EQ(start.size(), 1024u);
  // Until finish fills them in, the count is blank as text and zero in binary.
  EXPECT_EQ(at(start, 243, 8), "        ");
  EXPECT_EQ(at(start, 428, 8), std::string(8, '\0'));

  ASSERT_TRUE(writer->append({4096, 300}).ok());
  // The largest LBA that forty bits hold, so all five bytes must survive.
  ASSERT_TRUE(writer->append({0xFF'FFFF'FFFFull, 1}).ok());
  // Two records and their 300 + 1 sectors; the caller hands over both totals.
  ASSERT_TRUE(writer->finish(2, 301).ok());
  const auto b = readAll(dir.file("r.bin"));
  ASSERT_EQ(b.size(), 1024u + 16u);

  EXPECT_EQ(at(b, 0, 36), "Vartena Photo Recovery   V-7.02 \r\n\r\n");
  // "Дата и время создания файла - " in cp1251.
  EXPECT_EQ(at(b, 36, 4), "\xC4\xE0\xF2\xE0");
  EXPECT_EQ(at(b, 66, 18), "2011.09.05  14:33 ");
  EXPECT_EQ(b[84], 0);
  EXPECT_EQ(at(b, 85, 4), "\r\n\r\n");
  EXPECT_EQ(at(b, 89, 4), "\xCE\xEF\xE5\xF0");  // "Опер"
  EXPECT_EQ(at(b, 142, 2), "E:");
  EXPECT_EQ(at(b, 149, 4), "\xD4\xE8\xE7\xE8");  // "Физи"
  EXPECT_EQ(at(b, 168, 9), " HD2\r\n\r\n\xD1");
  EXPECT_EQ(at(b, 197, 20), "WD-WCC4N1234567     ");
  // The count is right-aligned in seven columns with a space after it.
  EXPECT_EQ(at(b, 243, 8), "      2 ");
  EXPECT_EQ(at(b, 284, 14), "     0 \xCC\xC1.\r\n\r\n");  // 301 sectors: 0 MB
  // 100 sectors are 50 KB; 102,400 sectors are 51,200 KB.
  EXPECT_EQ(at(b, 317, 11), "   50 \xCA\xC1.\r\n");
  EXPECT_EQ(at(b, 347, 13), "51200 \xCA\xC1.\r\n\r\n");
  // The LBAs are right-aligned in eleven columns, so the ten digits of the end LBA below still
  // leave one leading space.
  EXPECT_EQ(at(b, 379, 14), "       2048 \r\n");
  EXPECT_EQ(at(b, 412, 16), " 5000000000 \r\n\r\n");
  // Two 32-bit values, low byte first: 2 records, then 301 = 0x012D sectors. The explicit length 8
  // keeps the string from ending at its first zero.
  EXPECT_EQ(at(b, 428, 8), std::string("\x02\0\0\0\x2D\x01\0\0", 8));
  EXPECT_EQ(at(b, 436, 4), "\r\n\r\n");
  EXPECT_EQ(at(b, 440, 8), std::string("\xE8\xF5\x05\x2A\x01\0\0\0", 8));  // 5,000,001,000
  EXPECT_EQ(at(b, 448, 64), std::string(64, '\0'));
  EXPECT_EQ(b[1022], 0x55);
  EXPECT_EQ(b[1023], 0xAA);
  // 4096 = 0x1000 and 300 = 0x012C in the first record, the forty-bit LBA and length 1 in the
  // second.
  EXPECT_EQ(at(b, 1024, 16), std::string("\x00\x10\0\0\0\x2C\x01\0\xFF\xFF\xFF\xFF\xFF\x01\0\0", 16));
}

TEST(PhotoResultFile, LimitsBeyondFiveDigitsOfKilobytesAreShownInMegabytes) {
  testing::TempDir dir;
  photo::PhotoResultHeader h = header();
  // The largest length a record's 24 bits can hold. In kilobytes it would take seven digits; the
  // 8589 expected below is bytes divided by 1,000,000 and cut off, whereas the kilobytes of the
  // other test divide by 1024.
  h.maxSectors = 16'777'215;  // 8,589,934,080 bytes
  h.driveLetter = 0;
  auto writer = photo::PhotoResultWriter::create(dir.file("r.bin"), h, std::array<std::uint8_t, 512>{});
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE(writer->finish(0, 0).ok());
  const auto b = readAll(dir.file("r.bin"));
  EXPECT_EQ(at(b, 347, 9), " 8589 \xCC\xC1.");
  EXPECT_EQ(at(b, 142, 2), "  ");  // a physical disk was named
}

TEST(PhotoResultFile, ReadBackTrustsTheCountOnlyAsFarAsTheFileHoldsRecords) {
  testing::TempDir dir;
  const std::string path = dir.file("VartenaPhotoRecovery.bin");
  // Only the first byte is 7, enough to recognise the sector copy when it is read back.
  auto writer = photo::PhotoResultWriter::create(path, header(), std::array<std::uint8_t, 512>{7});
  ASSERT_TRUE(writer.ok());
  // LBAs 1000, 1010 and so on to 1040, ten sectors each, which gives the 50 passed to finish.
  for (std::uint64_t k = 0; k < 5; ++k) ASSERT_TRUE(writer->append({1000 + k * 10, 10}).ok());
  ASSERT_TRUE(writer->finish(5, 50).ok());
  auto read = photo::readPhotoResult(path);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->records.size(), 5u);
  EXPECT_EQ(read->records[4], (PhotoRecord{1040, 10}));
  EXPECT_EQ(read->header.disk, 2);
  EXPECT_EQ(read->header.serial, "WD-WCC4N1234567     ");
  EXPECT_EQ(read->header.diskSectors, 5'000'001'000ull);
  EXPECT_EQ(read->countText, "      5 ");
  EXPECT_EQ(read->sectorZero[0], 7);

  // Cut in the middle of record 4: three whole records are left.
  ASSERT_EQ(::truncate(path.c_str(), 1024 + 3 * 8 + 5), 0);
  read = photo::readPhotoResult(path);
  ASSERT_TRUE(read.ok());
  // The header still says 5, so code that walks the records must go by the size of the vector and
  // not by this count.
  EXPECT_EQ(read->header.count, 5u);
  EXPECT_EQ(read->records.size(), 3u);

  // Less than the 1024 bytes of header and sector copy is a format error, kept apart from a file
  // that does not exist.
  ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
  EXPECT_EQ(photo::readPhotoResult(path).error().status, disk::Status::BadFormat);
  EXPECT_EQ(photo::readPhotoResult(dir.file("none.bin")).error().status, disk::Status::NotFound);
}

TEST(PhotoResultFile, DiscardRemovesTheFile) {
  testing::TempDir dir;
  const std::string path = dir.file("r.bin");
  auto writer = photo::PhotoResultWriter::create(path, header(), std::array<std::uint8_t, 512>{});
  ASSERT_TRUE(writer.ok());
  writer->discard();
  // The writer is still alive here, so it is discard itself that removes the file and not the
  // destructor.
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace vartena::photo_test
