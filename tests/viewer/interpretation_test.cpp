// The structure interpretations over hand-made sectors and records of the sample builders: FILE
// records (zeros, resident, fragmented, sparse; the view buffer never altered), the boot-sector
// tables (signed record sizes), FAT directory entries, both FAT tables, MBR rows, the GPT block
// and the GPT copy's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "sample/gpt_builder.h"
#include "sample/hidden_disk.h"
#include "sample/ntfs_builder.h"
#include "texts/cp1251.h"
#include "texts/viewer_texts.h"
#include "viewer/fat_boot_view.h"
#include "viewer/fat_directory_view.h"
#include "viewer/fat_table_view.h"
#include "viewer/file_record_view.h"
#include "viewer/gpt_copy_view.h"
#include "viewer/ntfs_boot_view.h"
#include "viewer/partition_table_view.h"

namespace vartena::viewer {
namespace {

constexpr auto kEnglish = texts::UiLanguage::English;
// NTFS times count 100-nanosecond ticks from 1601. The Unix time 1676534400 plus the 11644473600
// seconds between 1601 and 1970, times ten million, gives this number.
constexpr std::uint64_t k20230216 = 133210080000000000ull;  // 2023-02-16 08:00 UTC (date -d @1676534400)
// 60 seconds of ten million ticks each.
constexpr std::uint64_t kOneMinute = 600000000ull;

// The value of a labelled line: what follows the label column, without trailing spaces.
std::string valueOf(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& line : lines) {
    // A prefix test: the first line that starts with the label wins, so a label may be shortened
    // as long as no earlier line starts the same way.
    if (line.rfind(label, 0) != 0) continue;
    std::string v = line.substr(kRecordValueColumn);
    // For a value of spaces only, find_last_not_of() returns npos, and npos + 1 wraps to 0, so the
    // whole string is erased. The next line then meets an empty string and erases nothing.
    v.erase(v.find_last_not_of(' ') + 1);
    v.erase(0, v.find_first_not_of(' ') == std::string::npos ? v.size() : v.find_first_not_of(' '));
    return v;
  }
  // A missing line gives this marker instead of an empty string, so it cannot be mistaken for a
  // line with an empty value.
  return "<no line " + label + ">";
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A small NTFS volume of the sample builder and the bytes of one of its records.
struct Volume {
  // Files are added to builder first; bytes must then be filled from build(), because record()
  // reads from bytes.
  sample::NtfsBuilder builder{sample::NtfsParams{}};
  sample::ImageBytes bytes;
  std::vector<std::uint8_t> record(std::uint32_t n) const {
    // Takes the MFT to lie in one piece from mftLcn on, with records of 1024 bytes. With LCN 4 and
    // 4096-byte clusters, record 5 starts at 16384 + 5120 = 21504.
    const std::size_t at = builder.params().mftLcn * builder.clusterSize() + std::size_t{n} * 1024;
    return {bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 1024)};
  }
};

// Describes the volume to the views; the numbers are fixed here and have to agree with what the
// builder makes. Only the start varies, and it shifts the disk addresses without touching the
// volume's own.
ViewedVolume ntfsVolume(disk::Lba start) {
  ViewedVolume v;
  v.start = start;
  v.sectors = 32768;
  v.fsKind = disk::FsKind::Ntfs;
  v.sectorsPerCluster = 8;
  return v;
}

TEST(FileRecordView, ASectorOfZerosShowsOnlyItsFirstFourBytes) {
  const std::array<std::uint8_t, 1024> zeros{};
  const FileRecordScreen s = fileRecordView(zeros, nullptr, std::nullopt, kEnglish);
  ASSERT_EQ(s.values.size(), 17u);
  // Zero bytes in the signature are shown as dots, so the line is filled even when nothing could
  // be decoded.
  EXPECT_EQ(valueOf(s.values, "Descriptor record MFT"), "....");
  // Starts at 1, because the signature line is the one that has a value.
  for (std::size_t i = 1; i < s.values.size(); ++i) EXPECT_EQ(trimmed(s.values[i].substr(kRecordValueColumn)), "") << i;
  EXPECT_TRUE(s.addresses.empty());
  EXPECT_TRUE(s.data.head.empty());
}

TEST(FileRecordView, ResidentFile) {
  Volume v;
  sample::FileOptions options;
  // 08:00 plus five minutes: a minute below ten is what shows the one-digit form checked below.
  options.time = k20230216 + 5 * kOneMinute;
  auto r = v.builder.addFile(sample::NtfsBuilder::kRootRecord, "hello.txt", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}, options);
  ASSERT_TRUE(r.ok());
  auto built = v.builder.build();
  ASSERT_TRUE(built.ok());
  v.bytes = built.value();
  const std::vector<std::uint8_t> record = v.record(r.value());
  // Kept to prove that the view leaves its input alone.
  const std::vector<std::uint8_t> before = record;
  const FileRecordScreen s = fileRecordView(record, nullptr, ntfsVolume(0), kEnglish);
  EXPECT_EQ(record, before);  // decoded from a copy
  EXPECT_EQ(valueOf(s.values, "Descriptor record MFT"), "FILE");
  EXPECT_EQ(valueOf(s.values, "Actuality FILE Record"), "topical");
  EXPECT_EQ(valueOf(s.values, "That describes"), "describes the file");
  EXPECT_EQ(valueOf(s.values, "Where data is located"), "within the FILE Record");
  EXPECT_EQ(valueOf(s.values, "Form storage on disk"), "On default");
  EXPECT_EQ(valueOf(s.values, "Own number"), std::to_string(r.value()));
  EXPECT_EQ(valueOf(s.values, "Parent directory"), "5");
  EXPECT_EQ(valueOf(s.values, "Creation time"), "2023.02.16 08:5");  // minutes left-aligned: "5 "
  // Read straight from the column, since valueOf() would trim the trailing space that is checked
  // here.
  EXPECT_EQ(s.values[7].substr(kRecordValueColumn, 16), "2023.02.16 08:5 ");
  EXPECT_EQ(valueOf(s.values, "The last time reading"), "2023.02.16 08:5");
  EXPECT_EQ(valueOf(s.values, "Attributes in terms DOS"), "00000020");
  // Data kept inside the record takes no clusters, so the allocated size equals the actual one.
  EXPECT_EQ(valueOf(s.values, "Allocated on disk"), "5");
  EXPECT_EQ(valueOf(s.values, "Aactual size"), "5");
  EXPECT_EQ(valueOf(s.values, "The long name of"), "hello.txt");
  EXPECT_TRUE(s.addresses.empty());
  ASSERT_EQ(s.data.head.size(), 1u);
  EXPECT_EQ(trimmed(s.data.head[0]), "             Data resident located inside of the recording FILE Record");
  ASSERT_EQ(s.data.body.size(), 1u);
  // The five letters of hello in hexadecimal.
  EXPECT_EQ(s.data.body[0], "68 65 6C 6C 6F");
}

TEST(FileRecordView, FragmentedAndSparseFilesListTheirRuns) {
  Volume v;
  sample::FileOptions fragmented;
  // Six clusters split into three runs, so the list has more than one pair to place.
  fragmented.fragments = 3;
  fragmented.form = sample::DataForm::NonResident;
  const std::vector<std::uint8_t> content(6 * 4096, 0x5A);
  auto frag = v.builder.addFile(sample::NtfsBuilder::kRootRecord, "frag.bin", content, fragmented);
  ASSERT_TRUE(frag.ok());
  sample::FileOptions sparse;
  // A hole of 30 clusters from cluster 2 on. The 40 clusters fall into data 0 to 1, hole 2 to 31
  // and data 32 to 39, three runs in all.
  sparse.sparse = {{2, 30}};
  auto holes = v.builder.addFile(sample::NtfsBuilder::kRootRecord, "holes.bin", std::vector<std::uint8_t>(40 * 4096, 1), sparse);
  ASSERT_TRUE(holes.ok());
  // The builder's own runs serve as the expected values, so the test does not depend on where it
  // places the clusters.
  const auto fragRuns = v.builder.clusterRunsOf(frag.value());
  const auto holeRuns = v.builder.clusterRunsOf(holes.value());
  auto built = v.builder.build();
  ASSERT_TRUE(built.ok());
  v.bytes = built.value();

  const FileRecordScreen s = fileRecordView(v.record(frag.value()), nullptr, ntfsVolume(2048), kEnglish);
  EXPECT_EQ(valueOf(s.values, "Where data is located"), "separately on disk");
  EXPECT_EQ(valueOf(s.values, "Number of fragments"), "3");
  EXPECT_EQ(valueOf(s.values, "Aactual size"), "24 576");
  ASSERT_EQ(fragRuns.size(), 3u);
  // One line holds the three pairs: LCN in eleven columns, length in ten.
  ASSERT_EQ(s.data.body.size(), 1u);
  for (std::size_t k = 0; k < 3; ++k) {
    // A pair takes 24 columns: the LCN stands at offset 1 in eleven, the length at offset 13 in
    // ten. For the second pair this means columns 25 to 35 and 37 to 46 of the line.
    const std::string pair = s.data.body[0].substr(k * 24, 24);
    EXPECT_EQ(std::stoull(pair.substr(1, 11)), fragRuns[k].first) << k;
    EXPECT_EQ(std::stoull(pair.substr(13, 10)), fragRuns[k].second) << k;
  }
  // Runs need not come in ascending order, so the span is taken over all of them. highestEnd lies
  // one past the last cluster, which is why 1 is subtracted below.
  std::uint64_t lowest = UINT64_MAX, highestEnd = 0;
  for (auto [lcn, length] : fragRuns) {
    lowest = std::min(lowest, lcn);
    highestEnd = std::max(highestEnd, lcn + length);
  }
  ASSERT_EQ(s.addresses.size(), 6u);
  EXPECT_EQ(std::stoull(s.addresses[2].substr(21, 11)), lowest);
  EXPECT_EQ(std::stoull(s.addresses[2].substr(33, 11)), highestEnd - 1);
  // The same span three times: in clusters, in sectors of the volume (times 8), and in sectors of
  // the disk (plus the start at 2048).
  EXPECT_EQ(std::stoull(s.addresses[3].substr(21, 11)), lowest * 8);
  EXPECT_EQ(std::stoull(s.addresses[4].substr(21, 11)), lowest * 8 + 2048);
  // The exclusive end is multiplied before 1 is taken off, which gives the last sector of the last
  // cluster. If that were cluster 9, it would be 10 * 8 - 1 = 79, or 2127 on the disk; taking 1
  // off first would lose seven sectors.
  EXPECT_EQ(std::stoull(s.addresses[4].substr(33, 11)), highestEnd * 8 - 1 + 2048);
  EXPECT_EQ(std::stoull(s.addresses[5].substr(21, 11)), 4096u);

  // The sparse run is listed but has no place: the addresses span the other runs only.
  const FileRecordScreen h = fileRecordView(v.record(holes.value()), nullptr, std::nullopt, kEnglish);
  // clusterRunsOf() returns only the runs that have clusters, while the view counts the hole as a
  // fragment too: two against three.
  ASSERT_EQ(holeRuns.size(), 2u);
  EXPECT_EQ(valueOf(h.values, "Number of fragments"), "3");
  EXPECT_EQ(h.data.body[0].substr(24, 12), "      sparse");
  EXPECT_EQ(std::stoull(h.data.body[0].substr(24 + 13, 10)), 30u);
  EXPECT_EQ(std::stoull(h.addresses[2].substr(21, 11)), std::min(holeRuns[0].first, holeRuns[1].first));
  EXPECT_EQ(trimmed(h.addresses[3].substr(20)), "");  // no volume: no sectors
}

TEST(FileRecordView, TheRunListIsCutToItsRoomWithAMoreLine) {
  TextBlock block;
  block.head = {"head"};
  for (int i = 0; i < 30; ++i) block.body.push_back("line " + std::to_string(i));
  block.itemsPerLine = 4;
  // Thirty lines of four would hold 120 items, so the last line is only partly filled. The
  // remainder therefore has to be worked out from the item count and not from the lines.
  block.itemCount = 118;
  block.moreText = texts::kFragmentsMore;
  std::vector<std::string> rest;
  const auto shown = fitBlock(block, 9, kEnglish, &rest);
  // Nine lines are the head, seven lines of the body and the closing line that counts the rest.
  // The 30 - 7 = 23 lines left over go to rest.
  ASSERT_EQ(shown.size(), 9u);
  EXPECT_EQ(shown[7], "line 6");
  EXPECT_EQ(shown[8], "... more fragments: 90");  // 118 - 7 lines x 4
  EXPECT_EQ(rest.size(), 23u);
  // With room to spare, the head and all 30 lines are shown and no closing line is added.
  EXPECT_EQ(fitBlock(block, 40, kEnglish).size(), 31u);
}

// The name starts in column 1 and the value fills columns 24 to 39. The name is compared as a
// prefix, so the first matching row is taken; a missing row gives a marker and not an empty
// string.
std::string bootValue(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& line : lines) {
    if (line.substr(1, name.size()) != name) continue;
    std::string v = line.substr(24, 16);
    v.erase(0, v.find_first_not_of(' ') == std::string::npos ? v.size() : v.find_first_not_of(' '));
    return trimmed(v);
  }
  return "<no row " + name + ">";
}

TEST(BootViews, NtfsRowsAndTheSignedRecordSize) {
  Volume v;
  auto built = v.builder.build();
  ASSERT_TRUE(built.ok());
  const disk::ByteSpan boot = disk::ByteSpan(built.value()).first(512);
  const auto lines = ntfsBootView(boot, kEnglish);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(trimmed(lines[0]), " THE NAME PARAMETER      CHARACTER       HEXADECIMAL   OFFSET LENGTH");
  EXPECT_EQ(bootValue(lines, "Identifier"), "NTFS");
  EXPECT_EQ(bootValue(lines, "The size of sector"), "512");
  // 512 is 0x0200, stored low byte first, so the hexadecimal column reads 00 02.
  EXPECT_EQ(lines[3].substr(41, 4), "0002");  // the bytes as stored
  // The offset is given twice, in hexadecimal and in decimal.
  EXPECT_EQ(lines[3].substr(58, 6), "0B  11");
  // One less than the 32768 sectors of the volume: NTFS leaves the last one, which holds the copy
  // of the boot sector, out of this field.
  EXPECT_EQ(bootValue(lines, "Number of sectors"), "32767");
  EXPECT_EQ(bootValue(lines, "No. cluster MFT"), "4");
  EXPECT_EQ(bootValue(lines, "Size Of FILE Record"), "1024");
  EXPECT_EQ(bootValue(lines, "Volume serial number"), "56415254454E4131");

  std::array<std::uint8_t, 512> s{};
  s[0x0D] = 8;
  // A positive byte counts clusters: 1 is 8 sectors of 512, or 4096 bytes. A negative one is a
  // power of two: 0xF6 is -10, so 2^10 = 1024, and 0xF3 is -13, so 8192. 0x80 would be 2^128,
  // which no size field can hold, and gives a question mark. The sector size in this buffer stays
  // zero, so the cluster cases also show that 512 is used regardless.
  const std::pair<std::uint8_t, const char*> sizes[] = {{0xF6, "1024"}, {0xF4, "4096"}, {0xF3, "8192"},
                                                        {0x01, "4096"}, {0x02, "8192"}, {0x80, "?"}};
  for (auto [raw, text] : sizes) {
    s[0x40] = raw;
    EXPECT_EQ(bootValue(ntfsBootView(s, kEnglish), "Size Of FILE Record"), text) << int(raw);
  }
}

TEST(BootViews, FatRowsShowTextFieldsWithDots) {
  std::array<std::uint8_t, 512> s{};
  // Zero, line feed and carriage return are mixed with letters because these are the bytes that
  // must turn into dots. Eight bytes are copied, without the terminating zero.
  const char id[] = "MSD\0S\n5\r";
  std::copy_n(id, 8, s.begin() + 3);
  std::copy_n("FAT32   ", 8, s.begin() + 0x52);
  disk::put16(s, 0x0E, 32);
  s[0x10] = 1;
  disk::put32(s, 0x43, 0x1234ABCD);
  const auto lines = fatBootView(s, kEnglish);
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(bootValue(lines, "Identifier"), "MSD.S.5.");
  EXPECT_EQ(bootValue(lines, "ID FAT32"), "FAT32");
  EXPECT_EQ(bootValue(lines, "Reserve sectors"), "32");
  EXPECT_EQ(bootValue(lines, "The number of FAT"), "1");
  EXPECT_EQ(trimmed(lines[21]), "");  // the empty line before the serial numbers
  // put32 stores the low byte first; the view turns the bytes round, so the number reads as it was
  // given.
  EXPECT_EQ(lines[22].substr(32, 8), "1234ABCD");
}

// A 32-byte directory entry.
std::array<std::uint8_t, 32> shortEntry(const char* name11, std::uint8_t attributes, std::uint32_t cluster,
                                        std::uint32_t size) {
  std::array<std::uint8_t, 32> e{};
  // The name must have at least 11 characters, padded with spaces: eight for the name and three
  // for the extension, without a dot.
  std::copy_n(name11, 11, e.begin());
  e[0x0B] = attributes;
  // The cluster number is split in two, the high half at 0x14 and the low half at 0x1A. 0x10002
  // becomes 1 and 2, and a view that read only the low half would show 2 instead of 65538.
  disk::put16(e, 0x14, static_cast<std::uint16_t>(cluster >> 16));
  disk::put16(e, 0x1A, static_cast<std::uint16_t>(cluster));
  disk::put32(e, 0x1C, size);
  disk::put16(e, 0x16, static_cast<std::uint16_t>((10 << 11) | (5 << 5)));                // 10:05
  // The date keeps the years since 1980 from bit 9 up, the month from bit 5 and the day below, so
  // 2023 is stored as 43.
  disk::put16(e, 0x18, static_cast<std::uint16_t>(((2023 - 1980) << 9) | (2 << 5) | 14));  // 14.02.2023
  return e;
}

TEST(FatDirectoryView, EntriesOneLineEach) {
  std::array<std::uint8_t, 512> s{};
  std::array<std::uint8_t, 32> lfn{};
  // Bit 0x40 marks the last element of a long name and the low bits give its number, here 1.
  lfn[0] = 0x41;
  const std::u16string name = u"readme.txt";
  // The thirteen characters of a long-name element lie in three groups of five, six and two; the
  // gaps hold the attribute, type, checksum and cluster fields.
  const std::size_t places[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  for (std::size_t i = 0; i < 13; ++i) {
    // readme.txt fills places 0 to 9, place 10 gets the terminating zero, and 11 and 12 are padded
    // with 0xFFFF.
    const char16_t c = i < name.size() ? name[i] : (i == name.size() ? u'\0' : u'\xFFFF');
    disk::put16(lfn, places[i], static_cast<std::uint16_t>(c));
  }
  lfn[0x0B] = 0x0F;
  lfn[0x0D] = 0xC3;
  std::copy(lfn.begin(), lfn.end(), s.begin());
  const auto readme = shortEntry("README  TXT", 0x21, 0x10002, 1234);
  std::copy(readme.begin(), readme.end(), s.begin() + 32);
  auto gone = shortEntry("OLD     DOC", 0x20, 7, 10);
  // Deleting a file overwrites the first character of its name with 0xE5, so the O of OLD cannot
  // be shown again.
  gone[0] = 0xE5;
  std::copy(gone.begin(), gone.end(), s.begin() + 64);
  const auto label = shortEntry("VOLUME     ", 0x08, 0, 0);
  std::copy(label.begin(), label.end(), s.begin() + 96);
  const auto folder = shortEntry("DATA       ", 0x10, 9, 0);
  std::copy(folder.begin(), folder.end(), s.begin() + 128);

  const auto lines = fatDirectoryView(s);
  // 512 bytes hold 16 entries of 32, one line for each, including the eleven that were left empty.
  ASSERT_EQ(lines.size(), 16u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 96u);
  // The lines are in cp1251, one byte to a character, so columns are cut out first and converted
  // afterwards. In UTF-8 a Cyrillic letter takes two bytes and the offsets would no longer fit.
  EXPECT_EQ(texts::cp1251ToUtf8(trimmed(lines[0])), "41h readme.txt     0Fh C3h Элемент длинного наименования");
  const std::string& r = lines[1];
  EXPECT_EQ(r.substr(3, 8), "README  ");
  EXPECT_EQ(r.substr(17, 3), "TXT");
  EXPECT_EQ(texts::cp1251ToUtf8(r.substr(27, 4)), "Файл");
  EXPECT_EQ(std::stoull(r.substr(33, 13)), 1234u);
  EXPECT_EQ(r.substr(49, 10), "14.02.2023");
  EXPECT_EQ(r.substr(61, 5), "10:05");
  EXPECT_EQ(std::stoull(r.substr(68, 10)), 65538u);
  // Columns A R S H D V 6 7: archive and read-only are set.
  EXPECT_EQ(r.substr(79, 15), "A R - - - - - -");
  EXPECT_EQ(lines[2].substr(3, 8), "?LD     ");  // the first byte is the deletion mark
  EXPECT_EQ(texts::cp1251ToUtf8(lines[3].substr(27, 4)), "Том ");
  EXPECT_EQ(texts::cp1251ToUtf8(lines[4].substr(27, 4)), "Кат.");
  EXPECT_EQ(lines[4].substr(79, 15), "- - - - D - - -");
  EXPECT_EQ(lines[5].substr(3, 8), "........");  // an empty entry decoded all the same
}

std::vector<std::string> fields(const std::string& line, std::size_t first, std::size_t width, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < count; ++k) {
    // Neighbouring fields are one column apart, so field k starts at first + k * (width + 1). Only
    // leading spaces are removed, as the fields are right-aligned.
    std::string f = line.substr(first + k * (width + 1), width);
    f.erase(0, f.find_first_not_of(' ') == std::string::npos ? f.size() : f.find_first_not_of(' '));
    out.push_back(f);
  }
  return out;
}

TEST(FatTableViews, EndOfChainBadClusterAndTheMediaEntry) {
  std::array<std::uint8_t, 512> s{};
  // A FAT32 entry uses only its low 28 bits: 0x10000005 is cluster 5, and 0xFFFFFFF9 is an end of
  // chain like 0x0FFFFFF9. The value 0x0FFFFFF8 stands at both ends of the row to show that it
  // means <BEG> only as entry 0.
  const std::uint32_t fat32[] = {0x0FFFFFF8, 0xFFFFFFFF, 3, 0x0FFFFFF7, 0xFFFFFFF9, 0x10000005, 0, 0x0FFFFFF8};
  for (std::size_t i = 0; i < 8; ++i) disk::put32(s, i * 4, fat32[i]);
  auto lines = fat32TableView(s, TableStart::Unknown);
  // A heading and 16 rows of eight, for the 128 entries of four bytes in a sector.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(trimmed(lines[0]), "             1           3           5           7           9           B           D           F");
  EXPECT_EQ(lines[1].substr(0, 2), "00");
  EXPECT_EQ(lines[16].substr(0, 2), "F0");
  EXPECT_EQ(fields(lines[1], 3, 11, 8),
            (std::vector<std::string>{"<BEG>", "<EOF>", "3", "<BAD>", "<EOF>", "5", "0", "<EOF>"}));
  // Known not to be a table's first sector: its entry 0 is an ordinary end of chain.
  EXPECT_EQ(fields(fat32TableView(s, TableStart::No)[1], 3, 11, 1)[0], "<EOF>");

  std::array<std::uint8_t, 512> t{};
  // FAT16 has no spare high bits, so 0x1234 appears whole as 4660.
  const std::uint16_t fat16[] = {0xFFF8, 0xFFFF, 3, 0xFFF7, 0xFFF9, 0x1234, 0, 0xFFF8};
  for (std::size_t i = 0; i < 8; ++i) disk::put16(t, i * 2, fat16[i]);
  lines = fat16TableView(t, TableStart::Unknown);
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(fields(lines[1], 3, 5, 8),
            (std::vector<std::string>{"<BEG>", "<EOF>", "3", "<BAD>", "<EOF>", "4660", "0", "<EOF>"}));
}

// Builds two sectors with a partition table in the first. Places without an entry stay zero, and
// at most four fit: 0x1BE + 4 * 16 = 510, where the signature begins.
std::array<std::uint8_t, 1024> mbr(std::initializer_list<std::array<std::uint8_t, 16>> entries) {
  std::array<std::uint8_t, 1024> b{};
  std::size_t at = 0x1BE;
  for (const auto& e : entries) {
    std::copy(e.begin(), e.end(), b.begin() + static_cast<long>(at));
    at += 16;
  }
  b[510] = 0x55;
  b[511] = 0xAA;
  return b;
}

TEST(PartitionTableView, RowsTypeNamesFlagsAndChs) {
  // Flag 0x81, type 0x83; start CHS head 1, sector byte 0xC1 (cylinder bits 3), cylinder 0x10.
  const auto b = mbr({{0x81, 1, 0xC1, 0x10, 0x83, 2, 3, 4, 0x00, 0x08, 0, 0, 0xE8, 0x03, 0, 0},
                      {0x80, 0, 0, 0, 0x07, 0, 0, 0, 0x00, 0x10, 0, 0, 0, 0, 1, 0}});
  const auto lines = partitionTableView(b, {}, kEnglish);
  ASSERT_EQ(lines.size(), 6u);
  const std::string& r = lines[2];
  EXPECT_EQ(r.substr(3, 2), " 1");
  EXPECT_EQ(r.substr(10, 3), "83h");
  EXPECT_EQ(r.substr(21, 3), "81h");
  // Head 1 and cylinder 784: the top two bits of the sector byte 0xC1 are bits 8 and 9 of the
  // cylinder, 3 * 256 + 0x10. The low six bits leave sector 1.
  EXPECT_EQ(fields(r, 29, 4, 2), (std::vector<std::string>{"1", "784"}));
  EXPECT_EQ(std::stoull(r.substr(39, 3)), 1u);
  // The bytes 00 08 00 00 are 0x800 = 2048 with the low byte first, and E8 03 in the size field is
  // 1000.
  EXPECT_EQ(r.substr(59, 13), "        2 048");
  EXPECT_EQ(r.substr(73, 13), "        1 000");
  EXPECT_EQ(lines[3].substr(10, 4), "NTFS");
  // Flag 0x80 is shown as YES and zero as NO; another value, such as the 0x81 above, is shown as
  // its number.
  EXPECT_EQ(lines[3].substr(21, 3), "YES");
  EXPECT_EQ(lines[3].substr(73, 13), "       65 536");
  EXPECT_EQ(texts::cp1251ToUtf8(lines[4].substr(10, 8)), "СВОБОДЕН");
  EXPECT_EQ(lines[4].substr(21, 2), "NO");
  EXPECT_EQ(mbrTypeName(0x0F), "EXTNDx");
}

TEST(PartitionTableView, GptBlockUnlessTheDiskIsHidden) {
  sample::ImageBytes disk(4096 * 512, 0);
  sample::GptLayout layout;
  // Partitions of 100 sectors laid end to end: the first covers 2048 to 2147, the second starts at
  // 2148.
  for (int i = 0; i < 10; ++i)
    layout.entries.push_back({sample::kGuidBasicData, {}, 2048u + 100u * i, 2048u + 100u * i + 99, 0, "part" + std::to_string(i)});
  layout.entries[1].typeGuid = sample::kGuidEfiSystem;
  ASSERT_TRUE(sample::writeGpt(disk, layout).ok());
  // A view into disk, not a copy, so once hideDiskImage() has changed the bytes the same variable
  // shows the hidden disk.
  const disk::ByteSpan image(disk);
  // Sectors 0 and 1, then 2 and 3. Two sectors hold eight entries of 128 bytes, so only eight of
  // the ten partitions appear.
  const auto lines = partitionTableView(image.first(1024), image.subspan(1024, 1024), kEnglish);
  ASSERT_EQ(lines.size(), 16u);  // heading 2, rows 4, GPT heading, "LBA 1", eight entries
  EXPECT_EQ(lines[7].substr(1, 5), "LBA 1");
  EXPECT_EQ(lines[7].substr(25, 13), "            1");     // MyLBA
  EXPECT_EQ(lines[7].substr(39, 13), "        4 095");     // the backup header in the last sector
  EXPECT_EQ(lines[8].substr(1, 7), "LBA 2-1");
  EXPECT_EQ(trimmed(lines[8].substr(9, 30)), "Basic data partition");
  EXPECT_EQ(lines[8].substr(53, 13), "        2 048");
  EXPECT_EQ(lines[8].substr(67, 13), "        2 147");
  EXPECT_EQ(trimmed(lines[9].substr(9, 30)), "Extensible Firmware Interface");
  // Four entries to a sector: the eighth is the fourth one in LBA 3.
  EXPECT_EQ(lines[15].substr(1, 7), "LBA 3-4");

  ASSERT_TRUE(sample::hideDiskImage(disk).ok());
  EXPECT_FALSE(showsGptBlock(image.first(1024)));
  const auto hidden = partitionTableView(image.first(1024), {}, kEnglish);
  // Without the GPT block that follows the four rows on an ordinary disk, one line tells the
  // state.
  ASSERT_EQ(hidden.size(), 7u);  // the four rows and the hidden state
  EXPECT_EQ(hidden[2].substr(10, 3), "GPT");
  EXPECT_NE(hidden[6].find("(OFF)"), std::string::npos);
}

TEST(GptCopy, ThePlaceComesFromTheBackupHeaderWithinBounds) {
  std::array<std::uint8_t, 512> h{};
  std::copy_n("EFI PART", 8, h.begin());
  // Calls share the buffer h and rewrite the same three fields, so a call leaves nothing behind
  // for the next. The disk is taken to have 100000 sectors.
  auto header = [&](std::uint64_t lba, std::uint32_t count, std::uint32_t size) {
    disk::put64(h, 0x48, lba);
    disk::put32(h, 0x50, count);
    disk::put32(h, 0x54, size);
    return gptCopyPlace(h, 100000);
  };
  // 128 entries of 128 bytes are 16384 bytes, or 32 sectors, so the array ends at 99998 and leaves
  // the last sector to the header.
  const auto normal = header(99967, 128, 128);
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->arrayLba, 99967u);
  EXPECT_EQ(normal->sectors(), 32u);
  // The normal header names the customary place, so it alone would not show that the header is
  // read. This one differs in place, count and size: 16 * 256 = 4096 bytes, 8 sectors.
  const auto wide = header(90000, 16, 256);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->entrySize, 256u);
  EXPECT_EQ(wide->sectors(), 8u);
  // Refused headers give the customary place: 128 entries of 128 bytes before the last sector.
  for (auto place : {header(99967, 128, 64), header(99967, 100000, 128), header(99990, 128, 128), header(5, 0, 128)}) {
    // The four refusals are an entry size of 64, a count of 100000, an array from 99990 that would
    // need 32 sectors where only 10 are left, and a count of zero.
    ASSERT_TRUE(place);
    EXPECT_EQ(place->arrayLba, 100000u - 33);
    EXPECT_EQ(place->entryCount, 128u);
    EXPECT_EQ(place->entrySize, 128u);
  }
  // The customary copy takes 33 sectors, so a disk of 33 would have it start at LBA 0; with 34 it
  // starts at LBA 1.
  EXPECT_FALSE(gptCopyPlace(h, 33));
  EXPECT_TRUE(gptCopyPlace(h, 34));
}

}  // namespace
}  // namespace vartena::viewer
