/*
 * Builds 1024-byte NTFS file records, mostly with RecordBuilder, decodes them and compares the
 * result field by field. Fixtures are built whole and then patched at byte offsets, so that one
 * fault at a time decides the error code. Decoding changes the buffer, because the words at both
 * sector ends are put back, and the offsets it reports refer to that buffer. Later groups take
 * names from a second record, reuse one result for several records and test the run list and
 * update sequence functions directly. Tables of cases drive most groups, with each record made
 * anew inside its test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"
#include "ntfs/run_list.h"
#include "ntfs/update_sequence.h"
#include "record_builder.h"

namespace vartena::ntfs {
namespace {

using test::encodeRuns;
using test::RecordBuilder;
using test::RunSpec;
using test::typicalFile;

// Decodes a copy of record held in a buffer of exactly 1024 bytes, so that the sanitizer sees
// any read past its end.
struct Decoded {
  // The buffer after decoding, with its sector ends restored. Offsets in info, such as
  // residentOffset, count from its start, so the two are kept together.
  std::vector<std::uint8_t> bytes;
  FileRecordInfo info;
  std::uint8_t code = 0;
};
Decoded decode(std::vector<std::uint8_t> record) {
  Decoded d;
  // The move comes before the decoding, so the record is changed inside d.bytes and the offsets in
  // d.info fit the bytes the caller gets.
  d.bytes = std::move(record);
  d.code = decodeFileRecord(d.bytes, d.info);
  return d;
}

// The buffer is closed by a zero, so the string ends there and not at the size of the array.
std::string shortNameOf(const FileRecordInfo& info) { return std::string(info.shortName.data()); }

// ---- One fixture per error code ----------------------------------------------------------

struct ErrorCase {
  // Becomes part of the gtest test name through the lambda at the end of the table, so it may hold
  // only letters, digits and underscores and must be unique.
  const char* name;
  // A function and not a finished record, so the bytes are built when the test runs and no case
  // can alter the input of another.
  std::function<std::vector<std::uint8_t>()> make;
  std::uint8_t code;
};

// Works on its own copy, so the caller's record stays as it was. A width other than 1, 2 or 4
// changes nothing.
std::vector<std::uint8_t> patched(std::vector<std::uint8_t> r, std::size_t off, std::uint32_t v, int width) {
  if (width == 1) disk::put8(r, off, static_cast<std::uint8_t>(v));
  if (width == 2) disk::put16(r, off, static_cast<std::uint16_t>(v));
  if (width == 4) disk::put32(r, off, v);
  return r;
}

// Copies size bytes of an attribute from `from` to `to` and clears the old place.
void moveAttribute(std::vector<std::uint8_t>& r, std::size_t from, std::size_t to, std::size_t size) {
  // The bytes are copied out first and the old place cleared before the new one is written. If the
  // two ranges overlap, clearing last would wipe part of the moved attribute.
  std::vector<std::uint8_t> a(r.begin() + static_cast<std::ptrdiff_t>(from),
                              r.begin() + static_cast<std::ptrdiff_t>(from + size));
  std::fill_n(r.begin() + static_cast<std::ptrdiff_t>(from), size, 0);
  std::copy(a.begin(), a.end(), r.begin() + static_cast<std::ptrdiff_t>(to));
}

std::vector<std::uint8_t> fileWithRunlist(std::vector<std::uint8_t> runlist) {
  RecordBuilder b;
  // Both sizes are above zero on purpose: with size 0 the decoder does not look at the runlist,
  // and faults in it would go unseen.
  b.standardInformation().fileName(5, u"a.bin", 1).nonResidentData(100, 4096, runlist);
  return b.build();
}

// A record whose attribute i gets the length field `length` (the layout is left as built).
std::vector<std::uint8_t> withAttributeLength(RecordBuilder b, std::size_t i, std::uint32_t length) {
  auto r = b.build();
  // Only the step to the next attribute changes. A longer length makes the walk skip what was
  // built behind attribute i and land on whatever bytes lie there.
  disk::put32(r, b.attributeOffset(i) + 4, length);
  return r;
}

class FileRecordErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FileRecordErrors, GivesItsReason) {
  const Decoded d = decode(GetParam().make());
  // The reason is given twice, as return value and inside the result, and the two have to agree.
  EXPECT_EQ(d.code, GetParam().code);
  EXPECT_EQ(d.info.errorCode, GetParam().code);
}

// A plain file of three clusters that decodes without error. Each call builds a new one, ready to
// be patched.
const auto good = [] { return typicalFile(u"report.doc", {{3, 1000}}).build(); };

// The sequence array is three words, so at 0x3FC it would end at 0x402, past the record. In a
// run's first byte the low half gives the size of the length field and the high half that of the
// offset field: 0x10 has no length, 0x19 asks for nine length bytes and 0x91 for nine offset
// bytes, where eight is the most.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, FileRecordErrors,
    ::testing::Values(
        ErrorCase{"Signature", [] { return patched(good(), 3, 'X', 1); }, kErrNoSignature},
        ErrorCase{"SequenceNumber", [] { return patched(good(), 0x1FE, 0x1234, 2); }, kErrUpdateSequence},
        ErrorCase{"SequenceArrayOutside", [] { return patched(good(), 0x04, 0x3FC, 2); }, kErrUpdateSequence},
        ErrorCase{"BytesInUse", [] { return patched(good(), 0x18, 0x1001, 4); }, kErrBytesInUse},
        ErrorCase{"BytesAllocated", [] { return patched(good(), 0x1C, 0x800, 4); }, kErrBytesAllocated},
        ErrorCase{"SequenceOffset",
                  [] {
                    RecordBuilder b;
                    // An array at 0x30 or at 0x2A is accepted in other tests here. At 0x40 it is
                    // refused for its position alone, although it lies inside the record.
                    b.updateSequenceOffset(0x40).standardInformation().fileName(5, u"x", 1).residentData({1});
                    return b.build();
                  },
                  kErrUpdateSequenceOffset},
        ErrorCase{"FirstNotStandardInformation",
                  [] {
                    RecordBuilder b;
                    // Here $FILE_NAME is the first attribute, where $STANDARD_INFORMATION has to
                    // stand.
                    b.fileName(5, u"x", 1).residentData({1});
                    return b.build();
                  },
                  kErrNoStandardInformation},
        ErrorCase{"NoFileName",
                  [] {
                    RecordBuilder b;
                    b.standardInformation().residentData({1});
                    return b.build();
                  },
                  kErrNoFileName},
        ErrorCase{"EmptyAttributeListIsNotSkipped",
                  [] {
                    RecordBuilder b;
                    b.standardInformation().attributeList().fileName(5, u"x", 1).residentData({1});
                    // A list is normally stepped over to reach the name. With length 0 there is no
                    // step, so the decoder meets the list again where it wants a $FILE_NAME and
                    // gives up instead of looping.
                    return withAttributeLength(b, 1, 0);
                  },
                  kErrNoFileName},
        ErrorCase{"AttributeOf1800",
                  [] {
                    RecordBuilder b;
                    b.standardInformation().fileName(5, u"x", 1).resident(0x40, {0, 0}).residentData({1});
                    // Attribute 2 stands between the name and the data. Its 1800 bytes exceed the
                    // whole record of 1024, so the $DATA behind it must not be reached.
                    return withAttributeLength(b, 2, 1800);
                  },
                  kErrAttributeWalk},
        ErrorCase{"WalkReachesEnd",
                  [] {
                    RecordBuilder b;
                    b.standardInformation().fileName(5, u"x", 1).resident(0x40, {0, 0});
                    auto r = withAttributeLength(b, 2, 1700);  // lands past the record's end
                    return r;
                  },
                  kErrAttributeWalk},
        ErrorCase{"FileWithoutData",
                  [] {
                    RecordBuilder b;
                    // The missing $DATA is an error only because this is a file; a directory built
                    // the same way is accepted.
                    b.standardInformation().fileName(5, u"x", 1);
                    return b.build();
                  },
                  kErrNoData},
        ErrorCase{"RunZeroLengthField", [] { return fileWithRunlist({0x10, 0x05, 0x00}); }, kErrRunZeroLengthField},
        ErrorCase{"RunLengthField9", [] { return fileWithRunlist({0x19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}); },
                  kErrRunLengthField},
        ErrorCase{"RunOffsetField9", [] { return fileWithRunlist({0x91, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}); },
                  kErrRunOffsetField},
        ErrorCase{"FileNameLongerThanAnyName",
                  [] {
                    RecordBuilder b;
                    b.standardInformation().fileName(5, u"x", 1).residentData({1});
                    // The longest name needs 0x18 + 0x42 + 2 * 255 = 600 bytes, so 608 cannot be
                    // the length of a $FILE_NAME.
                    return withAttributeLength(b, 1, 608);
                  },
                  kErrFileNameLength},
        ErrorCase{"StandardInformationOf500",
                  [] {
                    RecordBuilder b;
                    b.standardInformation().fileName(5, u"x", 1).residentData({1});
                    // 500 is the first length refused. The test below shows that 499 passes this
                    // check.
                    return withAttributeLength(b, 0, 500);
                  },
                  kErrStandardInformationLength}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FileRecord, LengthsJustBelowTheLimitsAreAccepted) {
  RecordBuilder b;
  b.standardInformation().fileName(5, u"x", 1).residentData({1});
  // 0x1000 bytes in use is the highest value taken, as 0x1001 gives kErrBytesInUse above.
  EXPECT_EQ(decode(patched(b.build(), 0x18, 0x1000, 4)).code, 0);
  EXPECT_EQ(decode(patched(b.build(), 0x1C, 0x1000, 4)).code, 0);
  // An $STANDARD_INFORMATION of 499 bytes is accepted; what follows it is then not a $FILE_NAME.
  EXPECT_EQ(decode(withAttributeLength(b, 0, 499)).code, kErrNoFileName);
  // The $FILE_NAME starts at 0x80, so a step of 499 leads to 0x273, beyond the attributes that
  // were built. The length itself passes, and the complaint is about the $DATA not found there.
  EXPECT_EQ(decode(withAttributeLength(b, 1, 499)).code, kErrNoData);
}

TEST(FileRecord, ShortBufferIsNotARecord) {
  std::vector<std::uint8_t> r = good();
  // One byte short. The signature is still in place, but a buffer below the full size is refused
  // under the same code.
  r.resize(1023);
  FileRecordInfo info;
  EXPECT_EQ(decodeFileRecord(r, info), kErrNoSignature);
}

// ---- Accepted records ---------------------------------------------------------------------

TEST(FileRecord, TypicalFileGivesEveryField) {
  // One record with a different value in every field, so that two fields mixed up in the decoder
  // cannot cancel out. The sizes agree with the runs: 12'288 bytes are the three clusters of {2,
  // 100} and {1, 50}.
  RecordBuilder b;
  b.recordNumber(4242)
      .standardInformation(111, 222, 333, 444, 0x21)
      .fileName(77, u"Report.final.docx", 1)
      .nonResidentData(10'000, 12'288, encodeRuns({{2, 100}, {1, 50}}), 0x0001);
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  const FileRecordInfo& i = d.info;
  EXPECT_TRUE(i.inUse);
  EXPECT_FALSE(i.isDirectory);
  EXPECT_EQ(i.recordNumber, 4242u);
  EXPECT_EQ(i.parentNumber, 77u);
  EXPECT_EQ(i.longNameView(), "Report.final.docx");
  // Without a DOS name the short name is made from the first 12 characters of the long one, here
  // cut right before the second dot.
  EXPECT_EQ(shortNameOf(i), "Report.final");
  // Three characters after the last dot, in capitals, so "docx" gives "DOC".
  EXPECT_EQ(i.extensionView(), "DOC");
  EXPECT_EQ(i.extension[3], '\0');
  EXPECT_EQ(i.times, (std::array<std::uint64_t, 4>{111, 222, 333, 444}));
  EXPECT_EQ(i.fileAttributes, 0x21u);
  EXPECT_FALSE(i.hasAttributeList);
  EXPECT_TRUE(i.dataNonResident);
  EXPECT_EQ(i.dataFlags, 0x0001);
  EXPECT_EQ(i.realSize, 10'000u);
  EXPECT_EQ(i.allocatedSize, 12'288u);
  ASSERT_EQ(i.runCount, 2);
  EXPECT_EQ(i.runs[0].length, 2u);
  EXPECT_EQ(i.runs[0].lcn, 100u);
  EXPECT_EQ(i.runs[1].length, 1u);
  // The second offset of 50 is relative to the first run: 100 + 50 = 150. With its one cluster
  // this run ends at 151, which is highestEnd.
  EXPECT_EQ(i.runs[1].lcn, 150u);
  // A run of length 0 closes the list, so the array can also be walked without runCount.
  EXPECT_EQ(i.runs[2].length, 0u);
  EXPECT_EQ(i.firstLcn, 100u);
  EXPECT_EQ(i.lowestLcn, 100u);
  EXPECT_EQ(i.highestEnd, 151u);
  // The UTF-16 long name points at the record's own name bytes.
  ASSERT_EQ(i.longNameUtf16Length, 17);
  EXPECT_EQ(disk::le16(d.bytes, i.longNameUtf16Offset), u'R');
  // The length counts UTF-16 units and the offset counts bytes, so the last of 17 characters lies
  // 2 * 16 bytes on.
  EXPECT_EQ(disk::le16(d.bytes, i.longNameUtf16Offset + 2u * 16), u'x');
}

TEST(FileRecord, DeletedFileDiffersOnlyInUse) {
  const Decoded live = decode(typicalFile(u"a.txt", {{4, 9}}).build());
  // Bit 0 of the flags says that the record is in use. Clearing it must not turn the record into
  // an error, since deleted files are read through the same function.
  const Decoded gone = decode(typicalFile(u"a.txt", {{4, 9}}).flags(0).build());
  ASSERT_EQ(gone.code, 0);
  EXPECT_TRUE(live.info.inUse);
  EXPECT_FALSE(gone.info.inUse);
  EXPECT_EQ(gone.info.longNameView(), live.info.longNameView());
  EXPECT_EQ(gone.info.realSize, live.info.realSize);
  EXPECT_EQ(gone.info.runs[0].lcn, live.info.runs[0].lcn);
}

TEST(FileRecord, OlderFormatRecordNumberIsFive) {
  RecordBuilder b;
  // With the array at 0x2A its words cover 0x2C, where the newer header keeps the record number.
  // The decoder cannot read a number from there and reports 5 instead.
  b.updateSequenceOffset(0x2A).standardInformation().fileName(5, u"old.txt", 1).residentData({1, 2});
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  EXPECT_EQ(d.info.recordNumber, 5u);
  EXPECT_EQ(d.info.longNameView(), "old.txt");
}

TEST(FileRecord, ResidentDataGivesValueLengthAndNoRuns) {
  RecordBuilder b;
  b.standardInformation().fileName(5, u"note.txt", 1).residentData({'h', 'e', 'l', 'l', 'o'});
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  EXPECT_FALSE(d.info.dataNonResident);
  EXPECT_EQ(d.info.realSize, 5u);
  // A resident value occupies no clusters, so its length stands for the allocated size as well.
  EXPECT_EQ(d.info.allocatedSize, 5u);
  EXPECT_EQ(d.info.residentLength, 5u);
  EXPECT_EQ(d.info.runCount, 0);
  EXPECT_EQ(d.info.runs[0].length, 0u);
  EXPECT_EQ(std::memcmp(d.bytes.data() + d.info.residentOffset, "hello", 5), 0);
}

TEST(FileRecord, FixupRestoresBothSectorEndsOfResidentValue) {
  // A resident value that covers both sector ends: after decoding it reads as written.
  // SI ends at 0x80, the one-letter $FILE_NAME at 0xE0, so the value runs from 0xF8 to the end.
  // The pattern differs 512 bytes on, so each sector end has its own word to get back.
  std::vector<std::uint8_t> value(0x400 - 0xF8);
  // Over 512 bytes k * 7 comes round to the same byte value, so only k / 256 makes the two places
  // differ, by 2. Without that term, swapped words in the fixup would go unnoticed.
  for (std::size_t k = 0; k < value.size(); ++k) value[k] = static_cast<std::uint8_t>(k * 7 + k / 256 + 1);
  // Checks the fixture itself: the bytes are 44 and 46.
  ASSERT_NE(value[0x1FE - 0xF8], value[0x3FE - 0xF8]);
  RecordBuilder b;
  b.standardInformation().fileName(5, u"v", 1).residentData(value);
  auto r = b.build();
  // The built record holds the sequence number here and the value's own word in the array, so the
  // later comparison really depends on the fixup.
  ASSERT_EQ(disk::le16(r, 0x1FE), RecordBuilder::kUpdateSequenceNumber);
  const Decoded d = decode(r);
  ASSERT_EQ(d.code, 0);
  ASSERT_EQ(d.info.residentLength, value.size());
  ASSERT_EQ(d.info.residentOffset, 0xF8);
  EXPECT_EQ(std::memcmp(d.bytes.data() + d.info.residentOffset, value.data(), value.size()), 0);
}

TEST(FileRecord, SecondSectorEndIsNotCompared) {
  auto r = good();
  disk::put16(r, 0x3FE, 0xBEEF);  // torn second half
  const Decoded d = decode(r);
  // Only the word at 0x1FE decides whether a record is torn; a wrong one at 0x3FE is replaced
  // without complaint.
  EXPECT_EQ(d.code, 0);
  EXPECT_EQ(disk::le16(d.bytes, 0x3FE), 0);  // the saved word is put back regardless
}

TEST(FileRecord, DirectoryWithoutDataIsAcceptedWithSizeZero) {
  RecordBuilder b;
  // Bit 1 of the flags marks a directory. It has an index attribute, type 0x90, where a file would
  // have its $DATA.
  b.flags(0x0003).standardInformation().fileName(5, u"Photos", 1).resident(0x90, std::vector<std::uint8_t>(32, 0));
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  EXPECT_TRUE(d.info.isDirectory);
  EXPECT_EQ(d.info.realSize, 0u);
  EXPECT_EQ(d.info.allocatedSize, 0u);
  EXPECT_EQ(d.info.longNameView(), "Photos");
  // A missing extension is three spaces, not an empty string.
  EXPECT_EQ(d.info.extensionView(), "   ");
}

TEST(FileRecord, DirectorySizesAreZeroEvenWithData) {
  RecordBuilder b;
  b.flags(0x0003).standardInformation().fileName(5, u"dir", 1).nonResidentData(8192, 8192, encodeRuns({{2, 40}}));
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  // The $DATA here states 8192 bytes; the directory flag overrides it in both sizes.
  EXPECT_EQ(d.info.realSize, 0u);
  EXPECT_EQ(d.info.allocatedSize, 0u);
}

TEST(FileRecord, AttributeListIsFlagged) {
  RecordBuilder b;
  // The list stands between $STANDARD_INFORMATION and $FILE_NAME and has to be stepped over, which
  // the name and the run below confirm. 256 clusters of 4096 bytes make the 1 << 20.
  b.recordNumber(0).standardInformation().attributeList().fileName(5, u"$MFT", 3).nonResidentData(
      1 << 20, 1 << 20, encodeRuns({{256, 4}}));
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  EXPECT_TRUE(d.info.hasAttributeList);
  EXPECT_EQ(d.info.longNameView(), "$MFT");
  EXPECT_EQ(d.info.runs[0].lcn, 4u);
}

TEST(FileRecord, NamedDataStreamCountsAsData) {
  // Resident layout: the header takes 0x18 bytes, two name units reach 0x1C, and the value of
  // three bytes starts there. The value offset therefore has to come from the field at 0x14 and
  // not from the header size.
  std::vector<std::uint8_t> a(0x20, 0);
  disk::put32(a, 0, 0x80);
  disk::put8(a, 0x09, 2);  // name length
  disk::put16(a, 0x0A, 0x18);
  disk::put32(a, 0x10, 3);
  disk::put16(a, 0x14, 0x1C);
  RecordBuilder b;
  b.standardInformation().fileName(5, u"s.txt", 1).raw(a);
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  EXPECT_EQ(d.info.realSize, 3u);
  EXPECT_EQ(d.info.residentOffset, b.attributeOffset(2) + 0x1C);
}

// ---- Names --------------------------------------------------------------------------------

struct NameCase {
  const char* name;
  std::vector<std::pair<std::u16string, std::uint8_t>> names;  // in record order, with namespace
  // Expected in code page 1251, one byte for each character.
  std::string longName;
  std::string shortName;
  // Always three bytes, filled with spaces on the right.
  std::string extension;
};

class FileRecordNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileRecordNames, GiveLongShortAndExtension) {
  RecordBuilder b;
  b.standardInformation();
  // The names go in as listed, because the result must not depend on whether the DOS name comes
  // first or second.
  for (const auto& [text, space] : GetParam().names) b.fileName(5, text, space);
  b.residentData({1});
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  EXPECT_EQ(std::string(d.info.longNameView()), GetParam().longName);
  // The byte after the counted length has to be zero, so the buffer also works as a C string.
  EXPECT_EQ(d.info.longName[d.info.longNameLength], '\0');
  EXPECT_EQ(shortNameOf(d.info), GetParam().shortName);
  EXPECT_EQ(std::string(d.info.extensionView()), GetParam().extension);
}

// When a DOS name exists it gives the short name and the extension, so "Makefile.long" beside
// "MAKEFI~1" has none. With a single name the extension follows the last dot while the short name
// is the first 12 characters: "archive.tar.gz" gives "archive.tar." and "GZ ". Capitals are made
// in code page 1251 too, where 0xE4 becomes 0xC4.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileRecordNames,
    ::testing::Values(
        NameCase{"Win32ThenDos", {{u"Quarterly report.docx", 1}, {u"QUARTE~1.DOC", 2}},
                 "Quarterly report.docx", "QUARTE~1.DOC", "DOC"},
        NameCase{"DosThenWin32", {{u"QUARTE~1.DOC", 2}, {u"Quarterly report.docx", 1}},
                 "Quarterly report.docx", "QUARTE~1.DOC", "DOC"},
        NameCase{"DosNameWithoutDot", {{u"Makefile.long", 1}, {u"MAKEFI~1", 2}}, "Makefile.long", "MAKEFI~1", "   "},
        NameCase{"OneNameExtensionFromTheEnd", {{u"archive.tar.gz", 1}}, "archive.tar.gz", "archive.tar.", "GZ "},
        NameCase{"LowerCaseIsRaised", {{u"photo.jpeg", 3}}, "photo.jpeg", "photo.jpeg", "JPE"},
        NameCase{"NoDot", {{u"README", 1}}, "README", "README", "   "},
        NameCase{"Cyrillic", {{u"Отчёт за год.док", 1}},
                 // ё (U+0451) is 0xB8 in code page 1251.
                 "\xCE\xF2\xF7\xB8\xF2 \xE7\xE0 \xE3\xEE\xE4.\xE4\xEE\xEA", "\xCE\xF2\xF7\xB8\xF2 \xE7\xE0 \xE3\xEE\xE4",
                 "\xC4\xCE\xCA"},
        NameCase{"CyrillicCapitals", {{u"АБВГДЕЖЗИЙ", 1}}, "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9",
                 "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9", "   "},
        // Characters code page 1251 lacks become '?' and the name goes on.
        NameCase{"CharactersOutsideThePage", {{u"Plan\u4E2D\u6587.txt", 1}}, "Plan??.txt", "Plan??.txt", "TXT"},
        NameCase{"CharactersOutsideThePageBesideADosName", {{u"\u4E2D\u6587.txt", 1}, {u"ABCDEF~1.TXT", 2}},
                 "??.txt", "ABCDEF~1.TXT", "TXT"},
        NameCase{"EmptyLongNameTakesShortName", {{u"", 1}, {u"ABCDEF~1.TXT", 2}}, "ABCDEF~1.TXT", "ABCDEF~1.TXT",
                 "TXT"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FileRecord, Utf16NameIsTheFullNameEvenWhenTheLocalNameIsCut) {
  RecordBuilder b;
  b.standardInformation().fileName(5, u"\u4E2D\u6587.txt", 1).fileName(5, u"ABCDEF~1.TXT", 2).residentData({1});
  const Decoded d = decode(b.build());
  ASSERT_EQ(d.code, 0);
  // Two ideographs and ".txt" make six units. The offset leads to the Win32 name, where the
  // characters shown as '?' in the code page can still be read.
  ASSERT_EQ(d.info.longNameUtf16Length, 6);
  EXPECT_EQ(disk::le16(d.bytes, d.info.longNameUtf16Offset), 0x4E2D);
  EXPECT_EQ(disk::le16(d.bytes, d.info.longNameUtf16Offset + 2u), 0x6587);
}

// Hard links: every $FILE_NAME but a DOS alias is a link; the record's name and parent come from
// the first of them, never the parent of one and the name of another.
TEST(FileRecord, HardLinksEachWithTheirOwnParent) {
  struct Name {
    std::uint32_t parent;
    std::u16string name;
    // 0 is POSIX, 1 Win32, 2 DOS and 3 both Win32 and DOS in one name.
    std::uint8_t nameSpace;
  };
  struct Link {
    std::uint32_t parent;
    const char* cp1251;
    const char* extension;
  };
  struct Case {
    const char* what;
    std::vector<Name> names;
    // In record order, without the DOS aliases. A DOS name counts as a link only when the record
    // has no other name.
    std::vector<Link> links;
    const char* shortName;
    const char* extension;  // of the record
  };
  const Case cases[] = {
      {"two POSIX links (ntfs-3g)", {{70, u"first.txt", 0}, {80, u"second.doc", 0}},
       {{70, "first.txt", "TXT"}, {80, "second.doc", "DOC"}}, "first.txt", "TXT"},
      {"a Win32 name, its DOS alias and a link elsewhere",
       {{70, u"Long report.docx", 1}, {70, u"LONGRE~1.DOC", 2}, {90, u"copy.docx", 1}},
       {{70, "Long report.docx", "DOC"}, {90, "copy.docx", "DOC"}}, "LONGRE~1.DOC", "DOC"},
      {"the DOS alias first", {{70, u"LONGRE~1.DOC", 2}, {70, u"Long report.docx", 1}, {90, u"\u0451.bin", 0}},
       {{70, "Long report.docx", "DOC"}, {90, "\xB8.bin", "BIN"}}, "LONGRE~1.DOC", "DOC"},
      {"only a DOS name", {{70, u"README.TXT", 2}}, {{70, "README.TXT", "TXT"}}, "README.TXT", "TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordBuilder b;
    b.standardInformation();
    for (const Name& n : c.names) b.fileName(n.parent, n.name, n.nameSpace);
    const Decoded d = decode(b.residentData({1, 2, 3}).build());
    ASSERT_EQ(d.code, 0);
    ASSERT_EQ(d.info.linkCount, c.links.size());
    // The record's parent and long name both belong to link 0, even when a DOS alias stands before
    // it.
    EXPECT_EQ(d.info.parentNumber, c.links[0].parent);
    EXPECT_EQ(d.info.longNameView(), c.links[0].cp1251);
    EXPECT_EQ(shortNameOf(d.info), c.shortName);
    EXPECT_EQ(d.info.extensionView(), c.extension);
    for (std::size_t k = 0; k < c.links.size(); ++k) {
      LinkName link;
      // The result keeps only the place of each link's name, so the text is made from the decoded
      // bytes, which have to be kept that long.
      linkNameOf(d.bytes, d.info, k, link);
      EXPECT_EQ(d.info.links[k].parentNumber, c.links[k].parent) << k;
      EXPECT_EQ(link.view(), c.links[k].cp1251) << k;
      // Link 0 is compared with the record's own extension, which may come from the DOS alias;
      // later links use the end of their own name.
      EXPECT_EQ(link.extensionView(), k == 0 ? c.extension : c.links[k].extension) << k;
    }
  }
}

TEST(FileRecord, LinksAreClearedFromOneRecordToTheNext) {
  RecordBuilder two;
  two.standardInformation().fileName(70, u"a.txt", 0).fileName(80, u"b.txt", 0).residentData({1});
  RecordBuilder one;
  one.standardInformation().fileName(90, u"c.txt", 1).residentData({1});
  std::vector<std::uint8_t> first = two.build();
  std::vector<std::uint8_t> second = one.build();
  // One result is used for both records on purpose. The second has a single link, so slot 1 would
  // still show parent 80 if it were not cleared.
  FileRecordInfo info;
  ASSERT_EQ(decodeFileRecord(first, info), 0);
  ASSERT_EQ(info.linkCount, 2);
  ASSERT_EQ(decodeFileRecord(second, info), 0);
  ASSERT_EQ(info.linkCount, 1);
  EXPECT_EQ(info.links[0].parentNumber, 90u);
  EXPECT_EQ(info.links[1].parentNumber, 0u);
  EXPECT_EQ(info.links[1].utf16Length, 0);
}

TEST(FileRecord, LongestNameFitsItsBuffer) {
  // A name of 255 characters (a $FILE_NAME of 600 bytes) is a file like any other.
  for (std::size_t length : {200u, 255u}) {
    const std::u16string name(length, u'n');
    RecordBuilder b;
    // The name starts at 0xDA, so with 200 characters or more it runs across the word at 0x1FE. It
    // reads correctly only after the fixup.
    b.standardInformation().fileName(5, name, 1).residentData({1});
    const Decoded d = decode(b.build());
    ASSERT_EQ(d.code, 0) << length;
    EXPECT_EQ(d.info.longNameLength, length);
    EXPECT_EQ(d.info.longNameView(), std::string(length, 'n'));
  }
}

// ---- Runs ---------------------------------------------------------------------------------

// Runlists and the runs they give, read on their own and as the $DATA of a record.
TEST(RunList, CasesGiveTheirRunsAndExtent) {
  constexpr std::uint64_t kSparse = kSparseLcn;
  // Well above 32 bits, so an LCN cut to 32 bits would come out as 0.
  constexpr std::int64_t kFar = std::int64_t{5} << 32;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> list;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;  // length, LCN
    std::uint64_t firstLcn, lowestLcn, highestEnd;
  };
  // Sparse runs take no part in the lowest LCN and the highest end, which stay 0 if there is
  // nothing else. The highest end need not belong to the last run: with the large LCNs it is that
  // of the first. In the last case the empty run moves the LCN to 0x10, and the next offset of 5
  // gives 0x15.
  const Case cases[] = {
      {"sparse and negative runs", encodeRuns({{8, 1000}, {4, 0}, {2, -600}, {3, 5000}}),
       {{8, 1000}, {4, kSparse}, {2, 400}, {3, 5400}}, 1000, 400, 5403},  // the sparse run left the LCN at 1000
      {"a sparse first run", encodeRuns({{16, 0}, {1, 70}}), {{16, kSparse}, {1, 70}}, kSparse, 70, 71},
      {"only sparse runs", encodeRuns({{4, 0}}), {{4, kSparse}}, kSparse, 0, 0},
      {"LCNs and lengths beyond 32 bits", encodeRuns({{std::uint64_t{1} << 33, kFar}, {1, -kFar + 7}}),
       {{std::uint64_t{1} << 33, std::uint64_t{5} << 32}, {1, 7}}, std::uint64_t{5} << 32, 7,
       (std::uint64_t{5} << 32) + (std::uint64_t{1} << 33)},
      {"a run of length 0 moves the LCN but is not stored", {0x11, 0x00, 0x10, 0x11, 0x02, 0x05, 0x00},
       {{2, 0x15}}, 0x15, 0x15, 0x17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts out zeroed, with more room than the longest case of four runs, so there is always an
    // element to hold the end.
    std::array<DataRun, 8> runs{};
    const RunListSummary s = decodeRunList(c.list, 0, runs);
    EXPECT_EQ(s.errorCode, 0);
    ASSERT_EQ(s.runCount, c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(runs[i].length, c.runs[i].first) << i;
      EXPECT_EQ(runs[i].lcn, c.runs[i].second) << i;
    }
    EXPECT_EQ(runs[c.runs.size()].length, 0u) << "the list's end";
    EXPECT_EQ(s.firstLcn, c.firstLcn);
    EXPECT_EQ(s.lowestLcn, c.lowestLcn);
    EXPECT_EQ(s.highestEnd, c.highestEnd);

    // The same list once more as part of a record, where it starts at an offset and is followed by
    // other bytes.
    const Decoded d = decode(fileWithRunlist(c.list));
    ASSERT_EQ(d.code, 0);
    ASSERT_EQ(d.info.runCount, c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) EXPECT_EQ(d.info.runs[i].lcn, c.runs[i].second) << i;
    EXPECT_EQ(d.info.runs[c.runs.size()].length, 0u);
    EXPECT_EQ(d.info.firstLcn, c.firstLcn);
    EXPECT_EQ(d.info.lowestLcn, c.lowestLcn);
    EXPECT_EQ(d.info.highestEnd, c.highestEnd);
  }
}

TEST(FileRecord, KeepsEveryRunBeyondNinetyNine) {
  std::vector<RunSpec> runs;
  // The offsets of 3 and -1 by turns give LCNs 3, 2, 5, 4 and so on: k + 3 for even k and k + 1
  // for odd k. Run 99 is thus at 100 and run 100 at 103.
  for (int k = 0; k < 200; ++k) runs.push_back({1, k % 2 == 0 ? 3 : -1});  // three bytes each
  const Decoded d = decode(fileWithRunlist(encodeRuns(runs)));
  ASSERT_EQ(d.code, 0);
  ASSERT_EQ(d.info.runCount, 200);
  EXPECT_EQ(d.info.runs[99].lcn, 100u);
  EXPECT_EQ(d.info.runs[100].lcn, 103u);
  EXPECT_EQ(d.info.runs[199].lcn, 200u);
  EXPECT_EQ(d.info.runs[200].length, 0u);
}

TEST(FileRecord, RunsOfTheMostCompactListAllFit) {
  // Sparse one-cluster runs take two bytes each: the most runs a record can hold.
  std::vector<std::uint8_t> list;
  RecordBuilder probe;
  probe.standardInformation().fileName(5, u"s", 1).nonResidentData(1, 1, {0});
  probe.build();
  // The $DATA attribute begins at 0xE0 behind the one-letter name, and its runlist 0x40 further
  // on, at 0x120. That leaves (1024 - 8 - 288 - 8) / 2 = 360 pairs.
  const std::size_t listStart = probe.attributeOffset(2) + 0x40;
  const std::size_t pairs = (kFileRecordSize - 8 - listStart - 8) / 2;  // room for padding and end marker
  for (std::size_t k = 0; k < pairs; ++k) {
    // One byte of length and no offset field, which makes the run sparse; the byte after it is the
    // length of one cluster.
    list.push_back(0x01);
    list.push_back(0x01);
  }
  list.push_back(0);
  const Decoded d = decode(fileWithRunlist(list));
  ASSERT_EQ(d.code, 0);
  EXPECT_EQ(d.info.runCount, pairs);
  // Guards the fixture: if the layout grew, the test could pass with few runs and prove little.
  EXPECT_GT(pairs, 300u);
}

TEST(FileRecord, ZeroSizeDataDecodesNoRuns) {
  RecordBuilder b;
  // 0x10 is a run without a length field and would give kErrRunZeroLengthField if it were read.
  b.standardInformation().fileName(5, u"e", 1).nonResidentData(0, 0, {0x10, 5, 0});
  const Decoded d = decode(b.build());
  EXPECT_EQ(d.code, 0);  // the broken runlist is never read when the size is 0
  EXPECT_EQ(d.info.runCount, 0);
}

TEST(RunList, NeverWritesPastItsRoom) {
  const std::vector<std::uint8_t> list = encodeRuns({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
  std::array<DataRun, 4> runs{};
  // The span has three places and one is needed for the closing run of length 0, so two of the
  // four runs are stored and the rest is an error. The fourth element lies outside the span and
  // shows any write beyond it.
  const RunListSummary s = decodeRunList(list, 0, std::span(runs).first(3));
  EXPECT_EQ(s.errorCode, kErrAttributeWalk);
  EXPECT_EQ(s.runCount, 2);
  EXPECT_EQ(runs[2].length, 0u);
  EXPECT_EQ(runs[3].length, 0u);
}

// ---- Hostile records: every offset from the record is checked ------------------------------

struct HostileCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> make;
  std::uint8_t code;
};

class FileRecordHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(FileRecordHostile, StaysInsideTheRecord) {
  const Decoded d = decode(GetParam().make());
  // The code is the only thing compared. Reads outside the buffer are left to the sanitizer, for
  // which decode keeps the record in a buffer of its exact size.
  EXPECT_EQ(d.code, GetParam().code);
}

std::vector<std::uint8_t> typicalWith(const std::function<void(RecordBuilder&, std::vector<std::uint8_t>&)>& edit) {
  // The edit gets the builder as well as the bytes, because it needs attributeOffset to find the
  // field it spoils.
  RecordBuilder b = typicalFile(u"h.dat", {{2, 30}});
  auto r = b.build();
  edit(b, r);
  return r;
}

// A first attribute at 0x3FE leaves two bytes, too few for a type of four, and 0xFFFF lies outside
// altogether. Each case expects an ordinary error code, as a bad offset has to be found before it
// is followed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileRecordHostile,
    ::testing::Values(
        HostileCase{"FirstAttributeAtEnd", [] { return patched(good(), 0x14, 0x3FE, 2); }, kErrAttributeWalk},
        HostileCase{"FirstAttributeFarOutside", [] { return patched(good(), 0x14, 0xFFFF, 2); }, kErrAttributeWalk},
        HostileCase{"StandardInformationValueOutside",
                    [] {
                      auto r = good();
                      // The attribute begins at 0x3F0, so type and length still fit, but its 0x60
                      // bytes would end at 0x450.
                      disk::put16(r, 0x14, 0x3F0);
                      disk::put32(r, 0x3F0, 0x10);
                      disk::put32(r, 0x3F4, 0x60);
                      return r;
                    },
                    kErrAttributeWalk},
        HostileCase{"NameLengthPastTheEnd",
                    [] {
                      // An $ATTRIBUTE_LIST long enough to put the $FILE_NAME near the end, whose
                      // 255-unit name would leave the record.
                      RecordBuilder b;
                      b.standardInformation().attributeList().fileName(5, u"x", 1);
                      auto r = b.build();
                      // With a one-unit name this record is a file without $DATA (code 9).
                      moveAttribute(r, b.attributeOffset(2), 0x390, 0x60);
                      // The moved attribute fills 0x390 to 0x3F0, and the end marker follows
                      // directly.
                      disk::put32(r, 0x3F0, 0xFFFFFFFF);
                      // Stretches the attribute list so that the next step lands exactly on 0x390.
                      // Without it the walk would stop at the cleared place and the name would not
                      // be examined.
                      disk::put32(r, b.attributeOffset(1) + 4, static_cast<std::uint32_t>(0x390 - b.attributeOffset(1)));
                      // This is the name's length byte, at 0x3E8. The characters start at 0x3EA,
                      // and 255 of them would need 510 bytes.
                      disk::put8(r, 0x390 + 0x18 + 0x40, 255);
                      return r;
                    },
                    kErrAttributeWalk},
        HostileCase{"SecondNameLengthPastTheEnd",
                    [] {
                      RecordBuilder b;
                      b.standardInformation().fileName(5, u"x", 1).fileName(5, u"X", 2).residentData({1});
                      auto r = b.build();
                      // With the first name at 0x80 this is 0x270. The first $FILE_NAME is
                      // stretched by the same 0x1F0, so the walk finds the second one there.
                      const std::size_t to = b.attributeOffset(1) + 0x1F0;
                      moveAttribute(r, b.attributeOffset(2), to, 0x60);
                      disk::put32(r, b.attributeOffset(1) + 4, 0x1F0);
                      // Only the second name is bad. Its text would run from 0x2CA to 0x4C8, so
                      // the bounds have to be checked for each name and not just for the first.
                      disk::put8(r, to + 0x18 + 0x40, 255);
                      return r;
                    },
                    kErrAttributeWalk},
        HostileCase{"ResidentValueOffsetOutside",
                    [] {
                      return typicalWith([](RecordBuilder&, std::vector<std::uint8_t>& r) {
                        RecordBuilder b;
                        b.standardInformation().fileName(5, u"r", 1).residentData({1, 2, 3});
                        // Replaces the typical record, whose data is non-resident, by one with a
                        // resident value; the inner builder supplies the offsets for it.
                        r = b.build();
                        disk::put16(r, b.attributeOffset(2) + 0x14, 0xFFF0);
                      });
                    },
                    kErrAttributeWalk},
        HostileCase{"ResidentValueLengthOutside",
                    [] {
                      RecordBuilder b;
                      b.standardInformation().fileName(5, u"r", 1).residentData({1, 2, 3});
                      auto r = b.build();
                      // Fits a signed 32-bit number, so adding the value's offset in that type
                      // would overflow. The sum has to be checked in a wider one.
                      disk::put32(r, b.attributeOffset(2) + 0x10, 0x7FFFFFFF);
                      return r;
                    },
                    kErrAttributeWalk},
        HostileCase{"RunlistOffsetOutside",
                    [] {
                      return typicalWith([](RecordBuilder& b, std::vector<std::uint8_t>& r) {
                        // The runlist offset counts from the start of the attribute and here leads
                        // far outside the record.
                        disk::put16(r, b.attributeOffset(2) + 0x20, 0xFFFF);
                      });
                    },
                    kErrAttributeWalk},
        HostileCase{"RunlistWithoutEnd",
                    [] {
                      return typicalWith([](RecordBuilder& b, std::vector<std::uint8_t>& r) {
                        // 0x11 runs up to the end; the sector-end words stay the sequence
                        // number and get 0x11 bytes back from the array.
                        for (std::size_t k = b.attributeOffset(2) + 0x40; k < kFileRecordSize; ++k)
                          if (k < 0x1FE || (k > 0x1FF && k < 0x3FE)) r[k] = 0x11;
                        // These are the two saved words of the array at 0x30. They return to 0x1FE
                        // and 0x3FE, so no zero byte is left there to end the list.
                        disk::put16(r, 0x32, 0x1111);
                        disk::put16(r, 0x34, 0x1111);
                      });
                    },
                    kErrAttributeWalk},
        HostileCase{"RunFieldsCrossTheEnd",
                    [] {
                      return typicalWith([](RecordBuilder& b, std::vector<std::uint8_t>& r) {
                        // Relative to the attribute, this puts the first byte of the runlist at
                        // 0x3F9.
                        disk::put16(r, b.attributeOffset(2) + 0x20,
                                    static_cast<std::uint16_t>(0x3F9 - b.attributeOffset(2)));
                        // Sixteen bytes would follow, up to 0x40A. The first byte can be read, so
                        // the check has to cover the fields it announces.
                        r[0x3F9] = 0x88;  // eight-byte length and offset from 0x3FA
                      });
                    },
                    kErrAttributeWalk},
        HostileCase{"DataHeaderCrossesTheEnd",
                    [] {
                      RecordBuilder b;
                      b.standardInformation().fileName(5, u"x", 1).resident(0x40, {0});
                      auto r = b.build();
                      // Stretches attribute 2 so that the next one starts at 0x3F8. Its type and
                      // length fill the last eight bytes, and the non-resident flag at offset 8
                      // would be the first byte outside.
                      disk::put32(r, b.attributeOffset(2) + 4, static_cast<std::uint32_t>(0x3F8 - b.attributeOffset(2)));
                      disk::put32(r, 0x3F8, 0x80);
                      disk::put32(r, 0x3FC, 0x48);
                      return r;
                    },
                    kErrAttributeWalk}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FileRecord, EveryTruncationOfARecordIsSafe) {
  // The record's tail replaced by 0xFF or zeros from every position: the decoder reports a
  // reason or accepts, and never reads outside the 1024-byte buffer (checked under ASan).
  RecordBuilder b;
  b.standardInformation()
      .fileName(5, u"Long file name.txt", 1)
      .fileName(5, u"LONGFI~1.TXT", 2)
      .nonResidentData(1 << 20, 1 << 20, encodeRuns({{16, 100}, {8, 0}, {4, -50}, {300, 123456}}));
  const auto original = b.build();
  for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x41}}) {
    for (std::size_t cut = 0; cut < kFileRecordSize; ++cut) {
      auto r = original;
      std::fill(r.begin() + static_cast<std::ptrdiff_t>(cut), r.end(), fill);
      FileRecordInfo info;
      const std::uint8_t code = decodeFileRecord(r, info);
      // These bounds are expected for every outcome, also when decoding failed halfway, so a
      // caller may walk the runs and the name without looking at the code first.
      EXPECT_LE(info.runCount, kMaxRuns);
      EXPECT_EQ(info.runs[info.runCount].length, 0u);
      EXPECT_LE(info.longNameLength, 255);
      EXPECT_LE(std::size_t{info.longNameUtf16Offset} + 2u * info.longNameUtf16Length, kFileRecordSize);
      // The resident fields are checked only for accepted records with resident data.
      if (code == 0 && !info.dataNonResident) {
        EXPECT_LE(std::size_t{info.residentOffset} + info.residentLength, kFileRecordSize);
      }
    }
  }
}

// ---- Statelessness ------------------------------------------------------------------------

TEST(FileRecord, EveryFieldIsResetEachCall) {
  std::vector<RunSpec> many(50, RunSpec{1, 2});
  RecordBuilder big;
  // Sets as much as possible: an attribute list, two names, data flags and 50 runs. The directory
  // decoded after it has none of these, so leftovers would show.
  big.standardInformation(9, 9, 9, 9, 0x20)
      .attributeList()
      .fileName(7, u"Very long name here.jpeg", 1)
      .fileName(7, u"VERYLO~1.JPE", 2)
      .nonResidentData(1000, 4096, encodeRuns(many), 0x4001);
  RecordBuilder small;
  small.flags(0x0003).standardInformation(1, 1, 1, 1, 0).fileName(5, u"d", 1);
  FileRecordInfo info;
  auto first = big.build();
  ASSERT_EQ(decodeFileRecord(first, info), 0);
  auto second = small.build();
  ASSERT_EQ(decodeFileRecord(second, info), 0);
  // A result that held nothing before serves as the measure for the one that was used twice.
  FileRecordInfo fresh;
  auto again = small.build();
  ASSERT_EQ(decodeFileRecord(again, fresh), 0);
  EXPECT_EQ(info.longName, fresh.longName);
  EXPECT_EQ(info.shortName, fresh.shortName);
  EXPECT_EQ(info.extension, fresh.extension);
  EXPECT_FALSE(info.hasAttributeList);
  EXPECT_FALSE(info.dataNonResident);
  EXPECT_EQ(info.dataFlags, 0);
  EXPECT_EQ(info.runCount, 0);
  // Goes through the whole array and not just up to runCount, because stale runs would lie beyond
  // the count.
  for (const DataRun& r : info.runs) {
    EXPECT_EQ(r.length, 0u);
    EXPECT_EQ(r.lcn, 0u);
  }
  EXPECT_EQ(info.firstLcn, 0u);
  EXPECT_EQ(info.highestEnd, 0u);
  EXPECT_EQ(info.longNameUtf16Offset, fresh.longNameUtf16Offset);

  // A failing record after a good one leaves nothing of the good one behind.
  auto bad = big.build();
  // The signature is checked first, so this is the earliest way out. Even then the old name and
  // times have to be gone.
  bad[0] = 'X';
  ASSERT_EQ(decodeFileRecord(bad, info), kErrNoSignature);
  EXPECT_EQ(info.longNameLength, 0);
  EXPECT_EQ(info.times[0], 0u);
  EXPECT_EQ(info.errorCode, kErrNoSignature);
}

// ---- Names kept in an extension record --------------------------------------------------------

// The ntfs-3g layout of a file whose runlist outgrew its record: no $FILE_NAME in the base
// record, a security descriptor between its attribute list and its $DATA.
std::vector<std::uint8_t> baseWithoutName() {
  RecordBuilder b;
  b.recordNumber(66).standardInformation(11, 12, 13, 14, 0x20).attributeList().resident(0x50, std::vector<std::uint8_t>(40, 1))
      .nonResidentData(5000, 8192, encodeRuns({{1, 300}, {1, 2}}));
  return b.build();
}

// An extension record holding the names, fixup applied as a reader would leave it.
std::vector<std::uint8_t> nameRecord(RecordBuilder& b) {
  auto r = b.recordNumber(68).build();
  // The fixup is applied directly, since decodeFileRecord would refuse a record that does not
  // begin with $STANDARD_INFORMATION.
  EXPECT_TRUE(applyUpdateSequence(r, 0x30));
  return r;
}

TEST(SplitFileRecord, TakesTheNamesFromTheExtensionAndTheRestFromTheBase) {
  auto base = baseWithoutName();
  FileRecordInfo info;
  // This first attempt fails for want of a name, but it gets past the update sequence and leaves
  // base with its sector ends restored for the second call.
  ASSERT_EQ(decodeFileRecord(base, info), kErrNoFileName);
  ASSERT_TRUE(info.hasAttributeList);
  RecordBuilder names;
  names.fileName(65, u"Quarterly report.docx", 1).fileName(65, u"QUARTE~1.DOC", 2);
  const auto ext = nameRecord(names);
  EXPECT_EQ(findFileNameAttribute(ext), names.attributeOffset(0));

  ASSERT_EQ(decodeFileRecordNamedBy(base, ext, info), 0);
  EXPECT_EQ(info.recordNumber, 66u);
  EXPECT_EQ(info.parentNumber, 65u);
  EXPECT_EQ(info.longNameView(), "Quarterly report.docx");
  EXPECT_EQ(shortNameOf(info), "QUARTE~1.DOC");
  EXPECT_EQ(info.extensionView(), "DOC");
  EXPECT_TRUE(info.namesInOtherRecord);
  // The name's text begins 0x42 bytes into the value, which follows the 0x18 bytes of header.
  // Whoever reads the UTF-16 name has to look in ext and not in base, as namesInOtherRecord says.
  EXPECT_EQ(info.longNameUtf16Offset, names.attributeOffset(0) + 0x18 + 0x42);  // inside the name record
  EXPECT_EQ(info.longNameUtf16Length, 21);
  EXPECT_EQ(info.times[1], 12u);
  EXPECT_EQ(info.realSize, 5000u);
  EXPECT_EQ(info.runCount, 2);
  EXPECT_EQ(info.firstLcn, 300u);
  EXPECT_EQ(info.runs[1].lcn, 302u);

  FileRecordInfo plain;  // an ordinary record afterwards says its names are its own
  auto ordinary = typicalFile(u"a.doc", {{1, 5}}).build();
  ASSERT_EQ(decodeFileRecord(ordinary, plain), 0);
  EXPECT_FALSE(plain.namesInOtherRecord);
}

// Freeing an extension record, ntfs-3g overwrites its first attribute's type and length only.
TEST(SplitFileRecord, ANameLeftInAFreedExtensionRecordIsTakenWhenWhole) {
  struct Case {
    const char* what;
    std::size_t offset;  // from the attribute's start; 0 for no change
    std::uint32_t value;
    int width;
    bool taken;
  };
  // What still identifies the name after type and length are lost: the value right after the
  // header at 0x18, a value length that fits the characters (0x42 + 2 * 8 = 0x52 for "lost.jpg"),
  // a name that is not empty and a known namespace. A length other than zero means the attribute
  // was not freed this way.
  const Case cases[] = {
      {"as freed", 0, 0, 4, true},
      {"value not right after the header", 0x14, 0x20, 2, false},
      {"value length that is not the name's", 0x10, 0x50, 4, false},
      {"no name at all", 0x18 + 0x40, 0, 1, false},
      {"an unknown namespace", 0x18 + 0x41, 7, 1, false},
      {"a length left in place", 4, 0x68, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordBuilder names;
    names.fileName(65, u"lost.jpg", 0);
    auto ext = nameRecord(names);
    const std::size_t at = names.attributeOffset(0);
    // Type 0xFFFFFFFF is also the end marker, so the ordinary search stops at once and finds
    // nothing. Only the search for freed names looks at the bytes behind it.
    disk::put32(ext, at, 0xFFFFFFFF);
    disk::put32(ext, at + 4, 0);
    if (c.offset != 0) ext = patched(ext, at + c.offset, c.value, c.width);
    EXPECT_EQ(findFileNameAttribute(ext), 0u);
    EXPECT_EQ(findFreedFileNameAttribute(ext), c.taken ? at : 0u);
    auto base = baseWithoutName();
    FileRecordInfo info;
    // The result is ignored, as it is the expected missing name; the call serves to restore the
    // sector ends of base.
    decodeFileRecord(base, info);
    const std::uint8_t code = decodeFileRecordNamedBy(base, ext, info);
    EXPECT_EQ(code, c.taken ? 0 : kErrNoFileName);
    if (c.taken) {
      EXPECT_EQ(info.longNameView(), "lost.jpg");
      EXPECT_EQ(info.parentNumber, 65u);
      EXPECT_EQ(info.extensionView(), "JPG");
    }
  }
}

TEST(SplitFileRecord, RefusesWhatIsNotThatLayout) {
  struct Case {
    const char* name;
    std::function<std::vector<std::uint8_t>()> base;
    std::function<std::vector<std::uint8_t>()> names;
    std::uint8_t code;
  };
  const auto goodNames = [] {
    RecordBuilder b;
    b.fileName(65, u"x.doc", 1);
    return nameRecord(b);
  };
  // Decodes its own copy and returns it with the fixup applied, whatever the code was. The
  // caller's record is not touched.
  const auto fixedBase = [](std::vector<std::uint8_t> r) {
    FileRecordInfo info;
    decodeFileRecord(r, info);
    return r;
  };
  const Case cases[] = {
      {"base without an attribute list",
       [&] {
         RecordBuilder b;
         b.standardInformation().resident(0x50, std::vector<std::uint8_t>(40, 1)).nonResidentData(10, 4096, encodeRuns({{1, 3}}));
         return fixedBase(b.build());
       },
       goodNames, kErrNoFileName},
      {"name record without a $FILE_NAME",
       [&] { return fixedBase(baseWithoutName()); },
       [] {
         RecordBuilder b;
         b.nonResidentData(10, 4096, encodeRuns({{1, 3}}));
         return nameRecord(b);
       },
       kErrNoFileName},
      {"name record without its signature",
       [&] { return fixedBase(baseWithoutName()); },
       [&] {
         auto r = goodNames();
         r[0] = 'B';
         return r;
       },
       kErrNoFileName},
      {"name record whose walk loops",
       [&] { return fixedBase(baseWithoutName()); },
       [&] {
         auto r = goodNames();
         // The 16-bit field at 0x14 gives the first attribute. With its length at 0 the walk could
         // never move on, so the search has to end there.
         disk::put32(r, disk::le16(r, 0x14) + 4, 0);
         return r;
       },
       kErrNoFileName},
      {"name leaving the name record",
       [&] { return fixedBase(baseWithoutName()); },
       [&] {
         // The attribute moved near the record's end, its name claiming 255 characters.
         auto r = goodNames();
         const std::size_t first = disk::le16(r, 0x14);
         std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(first), 0x68, r.begin() + 0x300);
         // Points the record at the copy, at 0x300, so the walk meets that one first. Its name
         // starts at 0x35A and would need 510 bytes, more than are left.
         disk::put16(r, 0x14, 0x300);
         disk::put32(r, 0x18, 0x400);  // bytes in use: the whole record
         disk::put8(r, 0x300 + 0x18 + 0x40, 255);
         return r;
       },
       kErrAttributeWalk},
      {"base whose signature is gone", [&] {
         auto r = fixedBase(baseWithoutName());
         r[1] = 'X';
         return r;
       },
       goodNames, kErrNoSignature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto base = c.base();
    const auto names = c.names();
    FileRecordInfo info;
    EXPECT_EQ(decodeFileRecordNamedBy(base, names, info), c.code);
    // The flag must not stay set after a failure, or a caller would look for names in a record
    // that gave none.
    EXPECT_FALSE(info.namesInOtherRecord);
  }
  // Short buffers are no records at all.
  std::vector<std::uint8_t> small(512);
  FileRecordInfo info;
  EXPECT_EQ(decodeFileRecordNamedBy(small, goodNames(), info), kErrNoSignature);
  EXPECT_EQ(findFileNameAttribute(small), 0u);
}

// ---- Update sequence on its own -----------------------------------------------------------

TEST(UpdateSequence, ChecksFirstSectorAndRestoresBothEnds) {
  std::vector<std::uint8_t> r(kFileRecordSize, 0);
  disk::put16(r, 0x30, 0x0042);
  disk::put16(r, 0x32, 0xA1A2);
  disk::put16(r, 0x34, 0xB1B2);
  // The word at the first sector end equals the number at 0x30, while the one at 0x3FE does not.
  // The success below shows that only the first is compared.
  disk::put16(r, 0x1FE, 0x0042);
  disk::put16(r, 0x3FE, 0x0099);
  auto mismatch = r;
  disk::put16(mismatch, 0x1FE, 0x0043);
  EXPECT_FALSE(applyUpdateSequence(mismatch, 0x30));
  // A refused record is not changed halfway: the check comes before either word is put back.
  EXPECT_EQ(disk::le16(mismatch, 0x3FE), 0x0099);  // left unchanged
  ASSERT_TRUE(applyUpdateSequence(r, 0x30));
  EXPECT_EQ(disk::le16(r, 0x1FE), 0xA1A2);
  EXPECT_EQ(disk::le16(r, 0x3FE), 0xB1B2);
  // Three words from 0x3FB would end at 0x401, one byte past the record.
  EXPECT_FALSE(applyUpdateSequence(r, 0x3FB));  // the array would end past the record
}

}  // namespace
}  // namespace vartena::ntfs
