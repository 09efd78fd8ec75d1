// The sector search against a brute-force reference written here: every sector (fixed offset) or
// every byte position (anywhere) of the region compared byte by byte. The cases: 55 AA at 1FEh,
// two hits in one sector, hits across a sector and a transfer boundary, a region of 130 sectors,
// LBAs above 2^32, an unreadable sector in the middle, the cap on matches; and the refusals, the
// offset forms, the result lines and the result file's name.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "disk/disk_catalogue.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "operations/search_job.h"
#include "service/search_pattern.h"
#include "service/sector_search.h"
#include "fuse_image.h"
#include "service_fixture.h"
#include "tool_support.h"

namespace vartena::service_test {
namespace {

using service::SearchEngine;
using operations::SearchStatus;

constexpr std::size_t kSector = 512;

// A disk of any size whose sectors are zero except those placed: LBAs beyond 2^32 without a
// terabyte of memory.
struct SparseSectors {
  // Sets the size that the device reports; only the sectors in `placed` take memory.
  std::uint64_t sectors = 0;
  std::map<disk::Lba, std::vector<std::uint8_t>> placed;
  // Bytes at an absolute byte position (across sector ends).
  void put(std::uint64_t byte, const std::string& text) {
    // Goes byte by byte so that a text may cross a sector end. The first byte to reach a sector
    // creates it with 512 zeros, and for a sector that exists the resize changes nothing, so
    // earlier texts stay.
    for (std::size_t i = 0; i < text.size(); ++i) {
      auto& s = placed[(byte + i) / kSector];
      s.resize(kSector, 0);
      s[(byte + i) % kSector] = static_cast<std::uint8_t>(text[i]);
    }
  }
};

// A read-only view of a SparseSectors, shared with the provider, so texts placed after opening are
// seen as well.
class SparseDevice final : public disk::SectorDevice {
 public:
  explicit SparseDevice(std::shared_ptr<SparseSectors> s) : m_s(std::move(s)) {}
  // Clears the buffer, then lays the placed sectors over it. Starting at lower_bound, it visits
  // only those within the transfer, so the cost does not grow with the size of the disk.
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    const std::uint64_t count = buffer.size() / kSector;
    for (auto it = m_s->placed.lower_bound(lba); it != m_s->placed.end() && it->first < lba + count; ++it)
      std::copy(it->second.begin(), it->second.end(), buffer.begin() + static_cast<long>((it->first - lba) * kSector));
    return {true, buffer.size(), 0};
  }
  // Searching has no need to write, so any attempt fails with EBADF.
  disk::TransferResult write(disk::Lba, disk::ByteSpan) override { return {false, 0, EBADF}; }
  std::uint64_t sizeBytes() const override { return m_s->sectors * kSector; }
  disk::DeviceKind kind() const override { return disk::DeviceKind::Memory; }
  disk::Result<disk::MediaInfo> mediaInfo() override {
    disk::MediaInfo m;
    m.sizeBytes = sizeBytes();
    m.heads = 255;
    m.sectorsPerTrack = 63;
    // A cylinder has 255 * 63 = 16065 sectors, so a disk just above 2^32 sectors has 267349 whole
    // cylinders.
    m.cylinders = static_cast<std::uint32_t>(m_s->sectors / (255 * 63));
    return m;
  }

 private:
  std::shared_ptr<SparseSectors> m_s;
};

// Serves one sparse disk under number 0; each open gives a new device over the same sectors.
class SparseProvider final : public disk::DiskProvider {
 public:
  std::shared_ptr<SparseSectors> disk = std::make_shared<SparseSectors>();
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode) override {
    if (n != 0) return disk::makeError(disk::Status::NotFound, "none", ENODEV);
    return std::unique_ptr<disk::SectorDevice>(std::make_unique<SparseDevice>(disk));
  }
  std::string pathOf(disk::DiskNumber n) const override { return n == 0 ? "sparse:0" : ""; }
};

// The reference: every candidate compared byte by byte, unreadable sectors excluded.
std::vector<disk::Lba> bruteForce(const std::function<std::uint8_t(std::uint64_t byte)>& at, SearchEngine engine,
                                  const service::SearchPattern& p, disk::Lba start, disk::Lba end,
                                  const std::set<disk::Lba>& unreadable = {}) {
  std::vector<disk::Lba> hits;
  const auto string = p.string();
  if (engine == SearchEngine::FixedOffset) {
    // One candidate per sector. The string must lie within the sector, so offset plus length may
    // not exceed 512, and an unreadable sector can exclude only itself.
    for (disk::Lba lba = start; lba < end; ++lba) {
      if (unreadable.count(lba)) continue;
      bool equal = true;
      for (std::size_t i = 0; i < string.size() && equal; ++i) equal = at(lba * kSector + p.offset + i) == string[i];
      if (equal) hits.push_back(lba);
    }
    return hits;
  }
  // The string has to end inside the region: for 6 bytes in sectors 0-129 the last start is byte
  // 66554, in sector 129.
  for (std::uint64_t b = start * kSector; b + string.size() <= end * kSector; ++b) {
    bool equal = true;
    // Looks at the sector of every byte, so a string that merely runs into an unreadable sector is
    // no match.
    for (std::size_t i = 0; i < string.size() && equal; ++i)
      equal = !unreadable.count((b + i) / kSector) && at(b + i) == string[i];
    // A hit counts for the sector where it starts. Two hits in one sector give its LBA twice, and
    // the list comes out in ascending order, as the result file is expected to.
    if (equal) hits.push_back(b / kSector);
  }
  return hits;
}

// Reads the LBAs back from a result file of 31-byte lines: the number stands right-aligned in the
// first 13 characters, whose leading spaces stoull skips, and the line ends in CR LF at 29 and 30.
std::vector<disk::Lba> lbasOf(const std::vector<std::uint8_t>& file) {
  std::vector<disk::Lba> lbas;
  EXPECT_EQ(file.size() % 31, 0u);
  for (std::size_t i = 0; i + 31 <= file.size(); i += 31) {
    EXPECT_EQ(file[i + 29], '\r');
    EXPECT_EQ(file[i + 30], '\n');
    lbas.push_back(std::stoull(std::string(file.begin() + static_cast<long>(i), file.begin() + static_cast<long>(i) + 13)));
  }
  return lbas;
}

service::SearchPattern textAt(const std::string& text, std::uint32_t offset = 0) {
  service::SearchPattern p;
  EXPECT_EQ(service::patternFromText(text, offset, p), service::PatternCheck::Valid);
  return p;
}

// Runs the real search job on disk 0 and reads its result file back, so the comparisons cover the
// file's format as well as the matching.
class SearchTest : public ServiceTest {
 protected:
  // The region runs from start up to but not including end. A chunk is the number of sectors in
  // one transfer; varying it moves the transfer boundaries without changing the expected hits.
  operations::SearchOutcome search(disk::DiskProvider& disks, SearchEngine engine, const service::SearchPattern& pattern,
                                   disk::Lba start, disk::Lba end, std::uint32_t chunk = 128,
                                   std::uint64_t cap = service::kDefaultMaxMatches) {
    operations::SearchRequest request;
    request.disk = service::confirmedDisk(0, disk::identifyDisk(disks, 0));
    request.engine = engine;
    request.pattern = pattern;
    request.region = {start, end};
    request.folder = dir.path();
    request.chunkSectors = chunk;
    request.maxMatches = cap;
    request.sleep = [](int) {};
    operations::SearchJob job(request, disks);
    // A refusal comes back as an outcome like any other, so the tests check its status in the same
    // way; the job does not run then.
    if (auto refused = job.prepare()) return *refused;
    operations::SearchCounters counters;
    auto o = job.run(counters, questions);
    // The live counters, meant to be read while the job runs, must agree with the final outcome.
    EXPECT_EQ(counters.operation.done.load(), o.examined);
    EXPECT_EQ(counters.matches.load(), o.matches);
    return o;
  }
  std::vector<disk::Lba> found(const operations::SearchOutcome& o) { return lbasOf(readFile(dir.file(o.fileName))); }
};

TEST_F(SearchTest, BothEnginesFindWhatTheReferenceFinds) {
  // 300 sectors of seeded bytes with strings planted where the edge cases are.
  std::vector<std::uint8_t> bytes = seededBytes(300 * kSector, 7);
  auto plant = [&](std::uint64_t byte, const std::string& s) { std::copy(s.begin(), s.end(), bytes.begin() + static_cast<long>(byte)); };
  for (const disk::Lba lba : {0u, 3u, 128u, 200u}) plant(lba * kSector + 510, "\x55\xAA");
  plant(17 * kSector + 20, "\x55\xAA");                   // 55 AA elsewhere in a sector
  plant(5 * kSector + 40, "NEEDLE");                      // two hits in one sector
  plant(5 * kSector + 300, "NEEDLE");
  // Three bytes lie in sector 9 and three in sector 10; the hit counts for sector 9.
  plant(9 * kSector + 509, "NEEDLE");                     // across a sector end
  plant(127 * kSector + 508, "NEEDLE");                   // across the end of a 128-sector transfer
  // Ends on the very last byte of sector 129, so a bound one byte too strict would lose it.
  plant(129 * kSector + 506, "NEEDLE");                   // the last sector of a 130-sector region
  plant(130 * kSector + 10, "NEEDLE");                    // just past it
  // A match begun at the first N fails at the second one, which itself starts the real match at
  // byte 104. A search that skipped all the bytes it had compared would miss it.
  plant(255 * kSector + 100, "NEEDNEEDLE");               // overlapping start
  plant(60 * kSector + 64, "NEEDLE");                     // at offset 64 for the fixed engine
  testing::MemoryDiskProvider disks;
  disks.add(0, bytes);
  auto at = [&](std::uint64_t b) { return bytes[b]; };

  // Built by hand instead of from text: the string is the 2 bytes of the block from offset 510 on.
  service::SearchPattern bootEnd;
  bootEnd.block[510] = 0x55;
  bootEnd.block[511] = 0xAA;
  bootEnd.offset = *service::parseSearchOffset("1FEh");
  bootEnd.length = 2;

  struct Case {
    const char* name;
    SearchEngine engine;
    service::SearchPattern pattern;
    disk::Lba start, end;
    std::uint32_t chunk;
  };
  // With transfers of one sector, every hit across a sector end also crosses a transfer end. The
  // last case has 247 sectors, 35 transfers of 7 and a short one of 2, and neither starts at
  // sector 0 nor ends at the end of the disk.
  const std::vector<Case> cases = {
      {"55 AA at 1FEh", SearchEngine::FixedOffset, bootEnd, 0, 300, 128},
      {"55 AA anywhere", SearchEngine::Anywhere, textAt("\x55\xAA"), 0, 300, 128},
      {"a text anywhere", SearchEngine::Anywhere, textAt("NEEDLE"), 0, 300, 128},
      {"a text anywhere in 130 sectors", SearchEngine::Anywhere, textAt("NEEDLE"), 0, 130, 128},
      {"a text at offset 64 in 130 sectors", SearchEngine::FixedOffset, textAt("NEEDLE", 64), 0, 130, 128},
      {"transfers of one sector", SearchEngine::Anywhere, textAt("NEEDLE"), 0, 300, 1},
      {"a region from sector 9", SearchEngine::Anywhere, textAt("NEEDLE"), 9, 256, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto o = search(disks, c.engine, c.pattern, c.start, c.end, c.chunk);
    ASSERT_EQ(o.status, SearchStatus::Complete) << operations::oneLine(operations::searchMessage(o, texts::UiLanguage::English));
    EXPECT_EQ(o.examined, c.end - c.start);
    // Computed from the bytes in memory, independently of the job and its transfer size.
    const auto expected = bruteForce(at, c.engine, c.pattern, c.start, c.end);
    EXPECT_EQ(found(o), expected);
    EXPECT_EQ(o.matches, expected.size());
  }
  // The hand-counted lines of the two central cases.
  EXPECT_EQ(found(search(disks, SearchEngine::FixedOffset, bootEnd, 0, 300)), (std::vector<disk::Lba>{0, 3, 128, 200}));
  // Checked by hand too, so that a mistake shared by the engine and the reference would still
  // show.
  const auto hits = found(search(disks, SearchEngine::Anywhere, textAt("NEEDLE"), 0, 130));
  EXPECT_EQ(std::count(hits.begin(), hits.end(), 5u), 2) << "two hits in sector 5 give two lines";
  EXPECT_NE(std::find(hits.begin(), hits.end(), 127u), hits.end()) << "a hit across the transfer end, listed under 127";
  EXPECT_NE(std::find(hits.begin(), hits.end(), 129u), hits.end()) << "the region's last sector";
  EXPECT_EQ(std::find(hits.begin(), hits.end(), 130u), hits.end()) << "nothing past the region";
}

TEST_F(SearchTest, AnImageFileIsReadSideBySideWithTheSameResult) {
  std::vector<std::uint8_t> bytes = seededBytes(3000 * kSector, 11);
  // The step is 12 sectors and 7 bytes, so each copy sits 7 bytes further into its sector than the
  // last. Some therefore cross a sector end: the one at byte 356858 starts at 506 of sector 696
  // and runs into 697.
  for (std::uint64_t b = 100; b + 8 < bytes.size(); b += 6151) std::copy_n("FINDME!!", 8, bytes.begin() + static_cast<long>(b));
  for (std::uint64_t lba = 3; lba < 3000; lba += 97) std::copy_n("\x55\xAA", 2, bytes.begin() + static_cast<long>(lba * kSector + 510));
  disk::DiskMap map;
  map[0] = dir.write("disk.img", bytes);
  disk::PathDiskProvider disks(map);
  auto at = [&](std::uint64_t b) { return bytes[b]; };
  service::SearchPattern bootEnd;
  bootEnd.block[510] = 0x55;
  bootEnd.block[511] = 0xAA;
  bootEnd.offset = 510;
  bootEnd.length = 2;
  // None of these divides the 3000 sectors evenly, so each run ends in a short transfer; 2048
  // leaves 952 for the second.
  for (const std::uint32_t chunk : {7u, 128u, 2048u}) {
    SCOPED_TRACE(chunk);
    // Leaves out the first and the last sector, so that hits starting there must not be listed.
    const auto anywhere = search(disks, SearchEngine::Anywhere, textAt("FINDME!!"), 1, 2999, chunk);
    EXPECT_EQ(found(anywhere), bruteForce(at, SearchEngine::Anywhere, textAt("FINDME!!"), 1, 2999));
    const auto fixed = search(disks, SearchEngine::FixedOffset, bootEnd, 0, 3000, chunk);
    EXPECT_EQ(found(fixed), bruteForce(at, SearchEngine::FixedOffset, bootEnd, 0, 3000));
  }
#ifdef VARTENA_EIO_FUSE
  // The same over a disk whose sectors 7, 1000 and 1001 fail: left out, logged, the rest found.
  if (::access("/dev/fuse", R_OK | W_OK) != 0 || !haveTool("fusermount3")) GTEST_SKIP() << "FUSE cannot be used here";
  ASSERT_EQ(::mkdir(dir.file("mnt").c_str(), 0700), 0);
  // Serves the same image file again with failing sectors, so the bytes in memory remain the
  // reference.
  FuseImage fuse(*map[0], "7,1000,1001", dir.file("mnt"));
  if (!fuse.mounted()) GTEST_SKIP() << "the FUSE image could not be mounted here";
  disk::DiskMap failing;
  failing[0] = fuse.image();
  disk::PathDiskProvider failingDisks(failing);
  const auto o = search(failingDisks, SearchEngine::Anywhere, textAt("FINDME!!"), 0, 3000, 128);
  EXPECT_EQ(o.badSectors, 3u);
  // Hits that start in a readable sector but run into one of the three are missing from both
  // lists.
  EXPECT_EQ(found(o), bruteForce(at, SearchEngine::Anywhere, textAt("FINDME!!"), 0, 3000, {7, 1000, 1001}));
#endif
}

TEST_F(SearchTest, LbasAboveFourGigaSectorsAreSearchedAndWrittenWhole) {
  SparseProvider disks;
  const std::uint64_t base = (std::uint64_t{1} << 32) - 3;  // a region across 2^32
  disks.disk->sectors = (std::uint64_t{1} << 32) + 1000;
  // S is the last byte of its sector and the other eight letters open the next, so the hit is
  // listed under 2^32 - 3.
  disks.disk->put(base * kSector + 511, "SIGNATURE");       // across the sector 2^32 - 3 / 2^32 - 2
  disks.disk->put((base + 5) * kSector + 100, "SIGNATURE"); // in sector 2^32 + 2
  const auto o = search(disks, SearchEngine::Anywhere, textAt("SIGNATURE"), base, base + 300);
  ASSERT_EQ(o.status, SearchStatus::Complete);
  // Kept in 32 bits, the second LBA would come out as 2.
  EXPECT_EQ(found(o), (std::vector<disk::Lba>{4294967293u, 4294967298u}));
  const auto file = readFile(dir.file(o.fileName));
  // 267349 cylinders of 16065 sectors leave 5608, which is 89 tracks of 63 and one sector more:
  // head 89, sector 2.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 31), "   4294967293  267349-089-02 \r\n");
}

TEST_F(SearchTest, AnUnreadableSectorIsLoggedAndTheSearchGoesOn) {
  std::vector<std::uint8_t> bytes(200 * kSector, 0);
  for (const disk::Lba lba : {10u, 50u, 51u, 150u}) std::copy_n("BADMARK", 7, bytes.begin() + static_cast<long>(lba * kSector + 100));
  // Four bytes in sector 49 and three in 50. Sector 49 can be read, yet the anywhere search may
  // not report this string.
  std::copy_n("BADMARK", 7, bytes.begin() + static_cast<long>(49 * kSector + 508));  // runs into 50
  testing::FaultyDiskProvider disks(0, bytes);
  disks.plan().unreadable = {50};
  auto at = [&](std::uint64_t b) { return bytes[b]; };
  for (const SearchEngine engine : {SearchEngine::Anywhere, SearchEngine::FixedOffset}) {
    const service::SearchPattern p = textAt("BADMARK", engine == SearchEngine::FixedOffset ? 100 : 0);
    // With 64 sectors to a transfer, sector 50 fails in the middle of the first one, and the hits
    // at 10 and 51 around it must still be found.
    const auto o = search(disks, engine, p, 0, 200, 64);
    ASSERT_EQ(o.status, SearchStatus::Complete);
    EXPECT_EQ(o.badSectors, 1u);
    EXPECT_EQ(found(o), bruteForce(at, engine, p, 0, 200, {50}));
    const auto log = readFile(dir.file("VartenaDiskSearchERROR.txt"));
    // Holds in the second pass as well, so each search starts its error file afresh and does not
    // add to the last one's.
    EXPECT_EQ(log.size(), 2 * 55u) << "the header and one line";
    // The LBA fills the first 11 characters of the line that follows the 55-byte header.
    EXPECT_EQ(std::string(log.begin() + 55, log.begin() + 66), "         50");
  }
}

TEST_F(SearchTest, TheCapEndsAZeroStringOverZeroSectors) {
  testing::MemoryDiskProvider disks;
  disks.add(0, std::vector<std::uint8_t>(64 * kSector, 0));
  service::SearchPattern zeros;
  zeros.offset = 0;
  zeros.length = 4;
  // Four zero bytes match at 32765 positions of these 64 sectors, far above the cap of 1000.
  const auto o = search(disks, SearchEngine::Anywhere, zeros, 0, 64, 128, 1000);
  EXPECT_EQ(o.status, SearchStatus::MatchCap);
  EXPECT_EQ(o.matches, 1000u);
  // The file holds exactly as many lines as were counted when the cap ended the search.
  EXPECT_EQ(readFile(dir.file(o.fileName)).size(), 1000u * 31);
  EXPECT_NE(operations::searchMessage(o, texts::UiLanguage::English).text.find("most matches"), std::string::npos);
}

TEST_F(SearchTest, PatternsThatCannotBeSearchedAreRefusedBeforeAnythingIsRead) {
  testing::MemoryDiskProvider disks;
  disks.add(0, std::vector<std::uint8_t>(64 * kSector, 0));
  service::SearchPattern empty;
  empty.offset = 10;
  empty.length = 0;
  service::SearchPattern past;
  // 500 + 20 is 520, past the 512 bytes of a block.
  past.offset = 500;
  past.length = 20;
  EXPECT_EQ(search(disks, SearchEngine::Anywhere, empty, 0, 64).status, SearchStatus::EmptyString);
  EXPECT_EQ(search(disks, SearchEngine::FixedOffset, past, 0, 64).status, SearchStatus::PastBlock);
  EXPECT_EQ(search(disks, SearchEngine::FixedOffset, textAt("A"), 0, 65).status, SearchStatus::RegionPastDisk);
  // A region without any sector gets the same status as one that ends past the disk's 64 sectors.
  EXPECT_EQ(search(disks, SearchEngine::FixedOffset, textAt("A"), 10, 10).status, SearchStatus::RegionPastDisk);
}

TEST(SearchPattern, OffsetsLengthsAndSections) {
  // Hexadecimal takes exactly three digits and an h of either case, up to 1FFh, so FFh is refused
  // where 0FFh is taken. Decimal takes 0 to 511 without a leading zero.
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> offsets = {
      {"1FEh", 510}, {"1FFh", 511}, {"0FFh", 255}, {"1feH", 510}, {"000h", 0}, {"510", 510}, {"0", 0},
      {"200h", std::nullopt}, {"FFh", std::nullopt}, {"2FFh", std::nullopt}, {"512", std::nullopt},
      {"0510", std::nullopt}, {"", std::nullopt}, {"1G0h", std::nullopt}, {"-1", std::nullopt}};
  for (const auto& [text, value] : offsets) EXPECT_EQ(service::parseSearchOffset(text), value) << text;
  EXPECT_EQ(service::checkPlacement(500, 20), service::PatternCheck::PastBlock);
  // Ends exactly at byte 512, the largest length that fits from this offset.
  EXPECT_EQ(service::checkPlacement(500, 12), service::PatternCheck::Valid);
  EXPECT_EQ(service::checkPlacement(0, 0), service::PatternCheck::EmptyString);
  EXPECT_EQ(service::checkPlacement(0, 512), service::PatternCheck::Valid);

  testing::TempDir dir;
  std::vector<std::uint8_t> sample = seededBytes(700, 3);
  const std::string path = dir.write("sample.bin", sample);
  EXPECT_EQ(service::sampleFileSections(path), 2u);
  // An empty file still counts as one section.
  EXPECT_EQ(service::sampleFileSections(dir.write("empty.bin", {})), 1u);
  service::SearchPattern p;
  // Sections count from 0, so this is the second one: the 188 bytes left of 700 after the first
  // 512, then 324 zeros.
  ASSERT_EQ(service::patternFromFile(path, 1, 100, 100, p), service::PatternCheck::Valid);
  std::vector<std::uint8_t> expected(sample.begin() + 512, sample.end());
  expected.resize(512, 0);  // a short last section ends in zeros
  EXPECT_EQ(std::vector<std::uint8_t>(p.block.begin(), p.block.end()), expected);
  // Section 2 would begin at byte 1024, past the end of the file.
  EXPECT_EQ(service::patternFromFile(path, 2, 0, 10, p), service::PatternCheck::SectionPastFile);
  EXPECT_EQ(service::patternFromFile(dir.file("missing"), 0, 0, 10, p), service::PatternCheck::FileUnreadable);

  // Each of these letters takes two bytes in UTF-8 but one in code page 1251, the form that is
  // searched for, so the length is 6 and not 12.
  ASSERT_EQ(service::patternFromText("Привет", 3, p), service::PatternCheck::Valid);
  EXPECT_EQ(p.length, 6u);
  const std::vector<std::uint8_t> cp1251 = {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2};
  EXPECT_EQ(std::vector<std::uint8_t>(p.string().begin(), p.string().end()), cp1251);
  EXPECT_EQ(service::patternFromText(std::string(71, 'x'), 0, p), service::PatternCheck::TextTooLong);
  // 510 + 3 is 513, one byte too many.
  EXPECT_EQ(service::patternFromText("abc", 510, p), service::PatternCheck::PastBlock);
}

TEST(SearchResultFile, LinesAndTheNameOfTheFile) {
  // 16065 is exactly one cylinder of 255 * 63 sectors, so it opens cylinder 1 at head 0, sector 1.
  EXPECT_EQ(service::searchResultLine(16065, 255, 63), "        16065       1-000-01 \r\n");
  EXPECT_EQ(service::searchResultLine(0, 255, 63), "            0       0-000-01 \r\n");
  // The geometry of the disk is used, not a fixed one: 1000 = 15 * 63 + 55 gives head 15, the last
  // of 16, and sector 56.
  EXPECT_EQ(service::searchResultLine(1000, 16, 63), "         1000       0-015-56 \r\n");
  EXPECT_EQ(service::searchResultFileName(1, "WD-WCC4E1234567     "), "HD1 WD-WCC4E1234567     .txt");
  // Slashes become underscores, so a serial number cannot lead out of the folder; the 16
  // characters are filled up with spaces to 20.
  EXPECT_EQ(service::searchResultFileName(0, "../../etc/passwd"), "HD0 .._.._etc_passwd    .txt");
}

}  // namespace
}  // namespace vartena::service_test
