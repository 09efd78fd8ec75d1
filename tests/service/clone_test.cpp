// Cloning over image files, memory disks and fault-injecting disks: the sectors land where the
// range says, unreadable sectors become zeros with an error-file line each, a failing target
// stops the copy at its LBA, and the protocol is written byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "disk/disk_catalogue.h"
#include "fixtures/disk_set.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "operations/clone_job.h"
#include "service/clone_protocol.h"
#include "service_fixture.h"
#include "texts/cp1251.h"

namespace vartena::service_test {
namespace {

using operations::CloneStatus;

// A file that cannot be opened gives an empty string, so a protocol that was not written shows up
// as a failed search or comparison in the calling test.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Holes of a sparse image read as zeros. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value, so after a failed open the caller still gets a zero-filled buffer
// of the full length.
std::vector<std::uint8_t> readRange(const std::string& path, disk::Lba lba, std::uint64_t sectors) {
  std::vector<std::uint8_t> bytes(sectors * 512);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  // One pread takes the whole range. A range reaching past the end of the file comes back short
  // and fails this comparison.
  EXPECT_EQ(::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(lba * 512)), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  return bytes;
}

// Patches sectors of an existing image in place: with neither O_CREAT nor O_TRUNC, the file has to
// be there already and the bytes outside the range stay as they were. A failed ASSERT leaves this
// helper, not the test that called it.
void writeRange(const std::string& path, disk::Lba lba, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(lba * 512)), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// A sparse image of `sectors` sectors; marked carries the write mark.
std::string sparseImage(const std::string& path, std::uint64_t sectors, bool marked) {
  // O_TRUNC matters when a test builds the same path again: the old contents go first, then
  // ftruncate extends the empty file with a hole, so each image starts out as zeros.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(sectors * 512)), 0);
  ::close(fd);
  // The mark is built in a buffer of one sector and written at LBA 62. A target without it is
  // refused as NotMarked, so each image meant to receive a copy has to be made with marked set.
  if (marked) {
    std::vector<std::uint8_t> mark(512, 0);
    putWriteMark(mark, 0);
    writeRange(path, 62, mark);
  }
  return path;
}

class CloneTest : public ServiceTest {
 protected:
  // The range is inclusive, so 100 to 149 means 50 sectors. Both disks are identified here, before
  // the job exists, and that already opens them; tests that count reads or opens have to allow for
  // it. The empty sleep function lets the job's waits pass without delay.
  operations::CloneRequest request(disk::DiskProvider& disks, disk::Lba first, disk::Lba last, disk::Lba targetFirst) {
    operations::CloneRequest r;
    r.source = service::confirmedDisk(0, disk::identifyDisk(disks, 0));
    r.target = service::confirmedDisk(1, disk::identifyDisk(disks, 1));
    r.first = first;
    r.last = last;
    r.targetFirst = targetFirst;
    r.folder = dir.path();
    r.sleep = [](int) {};
    return r;
  }
  // Runs the two steps in their required order. A refusal from prepare() is already a complete
  // outcome and run() is then skipped, so tests can compare refusals and finished copies in the
  // same way.
  operations::CloneOutcome clone(disk::DiskProvider& disks, const operations::CloneRequest& r) {
    operations::CloneJob job(r, disks, machine);
    if (auto refused = job.prepare()) return *refused;
    counters.reset();
    return job.run(counters, questions);
  }
  // Shared by all clones of one test, which is why it is reset before each run. A test can also
  // reach into it to set the stop request.
  operations::CloneCounters counters;
};

// Each case compares the whole target with its earlier state, not just the copied range, so a
// sector written outside the range fails as well.
TEST_F(CloneTest, RangesLandWhereTheySayOnImageFiles) {
  constexpr std::uint64_t kSectors = 4096;
  const auto source = seededBytes(kSectors * 512, 11);
  // In the last case the end, 199, is one below the start, 200. Such a range is empty: the job is
  // expected to complete with 0 sectors copied instead of refusing.
  struct Case {
    const char* name;
    disk::Lba first, last, targetFirst;
    std::uint64_t copied;
  };
  for (const Case c : {Case{"whole disk", 0, kSectors - 1, 0, kSectors},
                       Case{"100 and 50 sectors", 100, 149, 100, 50},
                       Case{"0-99 to 1000-1099", 0, 99, 1000, 100},
                       Case{"end below start", 200, 199, 200, 0}}) {
    disk::DiskMap map;
    // Both images are made anew for each case, so the target does not carry sectors over from the
    // case before.
    map[0] = dir.write("source.img", source);
    map[1] = sparseImage(dir.file("target.img"), kSectors, true);
    // The snapshot is taken after the write mark was put in, so LBA 62 counts as old content that
    // has to survive unless the range covers it.
    const auto before = readRange(*map[1], 0, kSectors);
    disk::PathDiskProvider disks(map);
    const auto outcome = clone(disks, request(disks, c.first, c.last, c.targetFirst));
    ASSERT_EQ(outcome.status, CloneStatus::Complete) << c.name << ": " << outcome.detail;
    EXPECT_EQ(outcome.copied, c.copied) << c.name;
    const auto after = readRange(*map[1], 0, kSectors);
    for (disk::Lba lba = 0; lba < kSectors; ++lba) {
      // For 0-99 to 1000-1099, target LBA 1000 is matched with source LBA 0 and 1099 with 99,
      // while 999 and 1100 have to equal the snapshot.
      const bool inside = c.copied != 0 && lba >= c.targetFirst && lba < c.targetFirst + c.copied;
      const auto* expected = inside ? &source[(c.first + lba - c.targetFirst) * 512] : &before[lba * 512];
      ASSERT_TRUE(std::equal(expected, expected + 512, &after[lba * 512])) << c.name << ", target LBA " << lba;
    }
    // The protocol is deleted at the end of each pass. A run may append to an existing one, and
    // the text of an earlier case could then satisfy these searches.
    const std::string protocol = readText(dir.file("VartenaDiskCloningLOG.txt"));
    EXPECT_NE(protocol.find("The cloning of the specified parcel is complete.\r\n\r\n"), std::string::npos) << c.name;
    EXPECT_NE(protocol.find("Bad sectors          0\r\n\r\n"), std::string::npos) << c.name;
    // With nothing copied there is no last LBA to show, so the field is expected to hold blanks
    // and not a number such as 199.
    if (c.copied == 0) {
      EXPECT_NE(protocol.find("  LBA              \r\n"), std::string::npos) << "no last LBA: " << protocol;
    }
    ::unlink(dir.file("VartenaDiskCloningLOG.txt").c_str());
  }
}

// A disk of 20000 sectors ends at LBA 19999. The requested end and the last LBA reached are
// printed in separate places, and a count printed in place of an LBA would show 20 000 in one of
// them.
TEST_F(CloneTest, TheWholeDiskProtocolShowsTheEndAndTheLastCopiedLbaEqual) {
  disk::DiskMap map;
  map[0] = dir.write("source.img", seededBytes(20000 * 512, 3));
  map[1] = sparseImage(dir.file("target.img"), 20000, true);
  disk::PathDiskProvider disks(map);
  ASSERT_EQ(clone(disks, request(disks, 0, 19999, 0)).status, CloneStatus::Complete);
  const std::string protocol = readText(dir.file("VartenaDiskCloningLOG.txt"));
  // 19999 = 317 x 63 + 28: cylinder 1, head 62, sector 29 with 255 heads and 63 sectors per track.
  EXPECT_NE(protocol.find("Ending end source   area        19 999 \r\n"), std::string::npos) << protocol;
  EXPECT_NE(protocol.find("Cylinder       1     Head   62  Sector 29  LBA        19 999\r\n"), std::string::npos)
      << protocol;
}

// Four runs share one request and one folder: a new protocol, an appended one, a replacement, and
// a replacement in Russian. Their order matters, because each check relies on the file the
// previous run left behind.
TEST_F(CloneTest, TheProtocolIsWrittenByteForByteAndAppendedToUnlessNewIsAsked) {
  disk::DiskMap map;
  map[0] = dir.write("source.img", seededBytes(2048 * 512, 5));
  map[1] = sparseImage(dir.file("target.img"), 4096, true);
  // The identify files lie beside the images and supply the serial numbers expected in the header.
  // They are written before request(), which identifies the disks.
  dir.write("source.img.identify", identifyBlock("SRC-SERIAL-0001"));
  dir.write("target.img.identify", identifyBlock("DST-SERIAL-0002"));
  disk::PathDiskProvider disks(map);
  auto r = request(disks, 100, 149, 1000);
  r.newProtocol = true;
  ASSERT_EQ(clone(disks, r).status, CloneStatus::Complete);

  // The expected text is converted to code page 1251 because the protocol is compared as bytes.
  // Disks 0 and 1 appear as 1 and 2, and thousands are separated by a space.
  const std::string header = texts::utf8ToCp1251(
      "Source drive     SRC-SERIAL-0001       №-1 \r\n"
      "Beginning  source  area           100 \r\n"
      "Ending end source   area           149 \r\n\r\n"
      "Output drive     DST-SERIAL-0002       №-2  \r\n"
      "Beginning  output   area         1 000 \r\n\r\n");
  // The lines take 45 + 40 + 43 + 46 + 43 = 217 bytes, with the numero sign counted as one byte.
  // Left in UTF-8 it would take three bytes in each of two lines, making 221, so the check also
  // guards the conversion.
  ASSERT_EQ(header.size(), 217u);
  const std::string first = readText(dir.file("VartenaDiskCloningLOG.txt"));
  // substr throws when its start lies past the end of the string, so a protocol that is too short
  // has to end the test here.
  ASSERT_GE(first.size(), header.size());
  EXPECT_EQ(first.substr(0, header.size()), header);
  // 149 = cylinder 0, head 2, sector 24.
  const std::regex rest(
      "The cloning of the specified parcel is complete\\.\r\n\r\n"
      "Started: [0-2][0-9]:[0-5][0-9]:[0-5][0-9]   Passed: 00:00:0[0-9]         Remained: 000:00:00\r\n\r\n"
      "Cylinder       0     Head    2  Sector 24  LBA           149\r\n\r\n"
      "Average speed of copying  kilobytes  per  second +[0-9]+\r\n\r\n"
      "                         Bad sectors          0\r\n\r\n");
  // The start time, elapsed time and speed differ from run to run, so this part is matched by a
  // pattern. regex_match has to consume the whole remainder, so stray bytes after the last blank
  // line fail too. The pattern allows less than ten seconds for the copy.
  EXPECT_TRUE(std::regex_match(first.substr(header.size()), rest)) << first.substr(header.size());

  r.newProtocol = false;
  ASSERT_EQ(clone(disks, r).status, CloneStatus::Complete);
  const std::string second = readText(dir.file("VartenaDiskCloningLOG.txt"));
  // Appending has to leave the first protocol untouched as a prefix, with the second header
  // starting directly behind it.
  EXPECT_EQ(second.substr(0, first.size()), first);
  EXPECT_EQ(second.substr(first.size(), header.size()), header) << "the second run is appended";

  r.newProtocol = true;
  ASSERT_EQ(clone(disks, r).status, CloneStatus::Complete);
  // The size is compared instead of the text because times and speed may differ. It can match only
  // if those fields take the same width in both runs.
  EXPECT_EQ(readText(dir.file("VartenaDiskCloningLOG.txt")).size(), first.size()) << "a new protocol replaces the old";

  r.language = texts::UiLanguage::Russian;
  ASSERT_EQ(clone(disks, r).status, CloneStatus::Complete);
  const std::string russian = readText(dir.file("VartenaDiskCloningLOG.txt"));
  // 219 is the 217 bytes of the header plus the first two letters of the line that follows.
  // Cyrillic letters take one byte each in code page 1251, and the Russian lines are as long as
  // the English ones.
  EXPECT_EQ(russian.substr(0, 219), texts::utf8ToCp1251("Исходный диск    SRC-SERIAL-0001       №-1 \r\n"
                                                       "Начало исходной области           100 \r\n"
                                                       "Конец  исходного участка           149 \r\n\r\n"
                                                       "Выходной диск    DST-SERIAL-0002       №-2  \r\n"
                                                       "Начало выходного участка         1 000 \r\n\r\n"
                                                       "Кл"));
}

// Both ends of the copy lie above 2^32, so an LBA cut to 32 bits anywhere on the way would read or
// write at a low address, and the checks below look for that.
TEST_F(CloneTest, LbasAbove2To32AreCopiedToAndFromTheRightPlaces) {
  // The images are 2^41 bytes plus 4 MiB long but almost entirely holes. The file system under the
  // test folder has to accept sparse files of that length.
  constexpr std::uint64_t kSectors = (1ULL << 32) + 8192;  // a little over 2 TiB, sparse
  disk::DiskMap map;
  map[0] = sparseImage(dir.file("source.img"), kSectors, false);
  map[1] = sparseImage(dir.file("target.img"), kSectors, true);
  const disk::Lba from = (1ULL << 32) + 10;
  const disk::Lba to = (1ULL << 32) + 5000;
  const auto data = seededBytes(100 * 512, 32);
  // These 100 sectors are the source's only data. A read address cut to 32 bits would start at LBA
  // 10, find a hole and deliver zeros, and the comparison with data would fail.
  writeRange(*map[0], from, data);
  disk::PathDiskProvider disks(map);
  const auto outcome = clone(disks, request(disks, from, from + 99, to));
  ASSERT_EQ(outcome.status, CloneStatus::Complete) << outcome.detail;
  EXPECT_EQ(readRange(*map[1], to, 100), data);
  // The sector just before the range has to stay zero, which catches a copy that starts one sector
  // early.
  EXPECT_EQ(readRange(*map[1], to - 1, 1), std::vector<std::uint8_t>(512, 0));
  // This reads the target at the source's own starting LBA, 2^32 + 10. Data here would mean that
  // the separate target start was ignored.
  EXPECT_EQ(readRange(*map[1], from, 1), std::vector<std::uint8_t>(512, 0)) << "nothing at the low 32 bits' place";
  // to - 2^32 is 5000, the place where a target address cut to 32 bits would land.
  EXPECT_EQ(readRange(*map[1], to - (1ULL << 32), 1), std::vector<std::uint8_t>(512, 0));
  const std::string protocol = readText(dir.file("VartenaDiskCloningLOG.txt"));
  // 2^32 + 10 = 4 294 967 306, so the protocol has to print the full 64-bit number.
  EXPECT_NE(protocol.find("Beginning  source  area 4 294 967 306 \r\n"), std::string::npos) << protocol;
}

// The three unreadable sectors fall into two chunks of 128: LBA 5 into the first, 300 and 301 into
// the third, 256 to 383. Their readable neighbours in those chunks still have to arrive intact.
TEST_F(CloneTest, UnreadableSectorsBecomeZerosWithAnErrorLineEach) {
  const auto source = seededBytes(1000 * 512, 17);
  auto faulty = std::make_shared<testing::FaultyDiskProvider>(0, source);
  faulty->plan().unreadable = {5, 300, 301};
  auto memory = std::make_shared<testing::MemoryDiskProvider>();
  // The target is filled with 0xEE so that zeros at the three places prove a write. On a target of
  // zeros a skipped sector would look the same.
  std::vector<std::uint8_t> targetBytes(2000 * 512, 0xEE);
  putWriteMark(targetBytes);
  auto target = memory->add(1, targetBytes);
  // DiskSet joins the two providers under one set of disk numbers, so disk 0 can fail while disk 1
  // stays an ordinary memory disk.
  testing::DiskSet disks;
  disks.put(0, faulty);
  disks.put(1, memory);
  auto r = request(disks, 0, 999, 1000);
  r.chunkSectors = 128;
  r.newProtocol = true;
  const auto outcome = clone(disks, r);
  ASSERT_EQ(outcome.status, CloneStatus::Complete);
  EXPECT_EQ(outcome.badSectors, 3u);
  for (disk::Lba lba = 0; lba < 1000; ++lba) {
    const bool bad = lba == 5 || lba == 300 || lba == 301;
    // The copy starts at target LBA 1000, so source LBA 5 is looked up at 1005.
    const std::uint8_t* got = &target->bytes[(1000 + lba) * 512];
    if (bad) {
      EXPECT_TRUE(std::all_of(got, got + 512, [](std::uint8_t b) { return b == 0; })) << lba;
    } else {
      ASSERT_TRUE(std::equal(got, got + 512, &source[lba * 512])) << lba;
    }
  }
  // The lines carry source LBAs, not target ones. The address is cylinder, head and sector with 63
  // sectors per track: 300 = 4 x 63 + 48 gives head 4, sector 49, because sectors count from 1.
  // Code 5 is EIO.
  EXPECT_EQ(readText(dir.file("VartenaDiskCloningERROR.txt")),
            "    LBA    |Physical address|   Command   |Error code\r\n"
            "          5|      0-000-06  |Read   sector|      5   \r\n"
            "        300|      0-004-49  |Read   sector|      5   \r\n"
            "        301|      0-004-50  |Read   sector|      5   \r\n");
  EXPECT_NE(readText(dir.file("VartenaDiskCloningLOG.txt")).find("Bad sectors          3\r\n"), std::string::npos);
}

// LBA 500 lies in the fourth chunk, 384 to 511. The job reports where that write began, not the
// sector that caused the failure, and counts the three whole chunks before it: 3 x 128 = 384.
TEST_F(CloneTest, ATargetThatFailsWritesStopsTheCopyWithTheMessage) {
  auto memory = std::make_shared<testing::MemoryDiskProvider>();
  memory->add(0, seededBytes(1000 * 512, 23));
  std::vector<std::uint8_t> targetBytes(1000 * 512, 0);
  putWriteMark(targetBytes);
  auto faulty = std::make_shared<testing::FaultyDiskProvider>(1, targetBytes);
  faulty->plan().unwritable = {500};
  testing::DiskSet disks;
  disks.put(0, memory);
  disks.put(1, faulty);
  auto r = request(disks, 0, 999, 0);
  r.chunkSectors = 128;
  const auto outcome = clone(disks, r);
  ASSERT_EQ(outcome.status, CloneStatus::WriteFailed);
  EXPECT_EQ(outcome.failure.lba, 384u) << "the first sector of the write that failed";
  EXPECT_EQ(outcome.failure.systemCode, EIO);
  EXPECT_EQ(outcome.copied, 384u);
  // A write failure ends the run, whereas the refusals tested further down do not.
  EXPECT_TRUE(operations::cloneEndsRun(outcome));
  const auto message = operations::cloneMessage(outcome, texts::UiLanguage::English);
  EXPECT_EQ(message.title, "ERROR LOW-LEVEL DISK WRITE");
  EXPECT_NE(message.text.find("The write stopped at LBA 384, system error code 5."), std::string::npos) << message.text;
  EXPECT_NE(readText(dir.file("VartenaDiskCloningLOG.txt")).find("Cloning stopped at LBA 384: write error, system error code 5.\r\n"),
            std::string::npos);
}

// The source disappears after two reads and stays away, so two chunks of 128 sectors are copied
// and the job stops at LBA 256.
TEST_F(CloneTest, ASourceGivenUpStopsAtTheLbaItReached) {
  auto faulty = std::make_shared<testing::FaultyDiskProvider>(0, seededBytes(1000 * 512, 29));
  faulty->plan().vanishAfterReads = 2;
  // The number of failing opens is set high so that attempts to reopen the disk do not bring it
  // back during the test.
  faulty->plan().vanishOpens = 1000;
  auto memory = std::make_shared<testing::MemoryDiskProvider>();
  std::vector<std::uint8_t> targetBytes(1000 * 512, 0);
  putWriteMark(targetBytes);
  memory->add(1, targetBytes);
  testing::DiskSet disks;
  disks.put(0, faulty);
  disks.put(1, memory);
  auto r = request(disks, 0, 999, 0);
  r.chunkSectors = 128;
  // identification and the first look take reads of their own: give the disk room for two chunks
  faulty->plan().reads = 0;
  // The job is driven step by step instead of through clone(), because the read counter has to be
  // cleared between prepare() and run().
  operations::CloneJob job(r, disks, machine);
  ASSERT_FALSE(job.prepare().has_value());
  // Reads made up to this point must not use up the two that are allowed. Without this reset the
  // disk would vanish earlier and the stop would not fall at 256.
  faulty->plan().reads = 0;
  counters.reset();
  const auto outcome = job.run(counters, questions);
  ASSERT_EQ(outcome.status, CloneStatus::SourceLost);
  EXPECT_EQ(outcome.stoppedAt, 256u);
  EXPECT_EQ(questions.lostDisk, 1) << "the lost-readiness question was asked";
  EXPECT_NE(operations::cloneMessage(outcome, texts::UiLanguage::English).text.find("LBA 256"), std::string::npos);
}

// Serves disk 0 from `first` until `switchAfter` opens were made, then from `second`: a drive
// that dropped off the bus and another disk that came up under its number.
class SwappingProvider final : public disk::DiskProvider {
 public:
  // switchAfter counts opens of disk 0 in any mode, including those made while identifying it.
  // With 3, the first three opens reach the first provider and the fourth and later ones the
  // second.
  SwappingProvider(std::shared_ptr<disk::DiskProvider> first, std::shared_ptr<disk::DiskProvider> second, int switchAfter)
      : m_first(std::move(first)), m_second(std::move(second)), m_left(switchAfter) {}
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode mode) override {
    // Other disk numbers are passed on before the counter is touched, so opening the target does
    // not bring the swap closer.
    if (n != 0) return m_rest->open(n, mode);
    return (m_left-- > 0 ? m_first : m_second)->open(0, mode);
  }
  std::string pathOf(disk::DiskNumber n) const override { return n == 0 ? "swapping:0" : m_rest->pathOf(n); }
  // Has to be set before any disk other than 0 is opened or asked for its path, since both calls
  // go through this pointer and it starts out null.
  std::shared_ptr<disk::DiskProvider> m_rest;

 private:
  std::shared_ptr<disk::DiskProvider> m_first, m_second;
  int m_left;
};

// The read error at LBA 300 is what makes the job open the source again, and that open delivers
// the other disk. The job has to notice the change and treat the source as lost, at the start of
// the chunk being read: 2 x 128 = 256.
TEST_F(CloneTest, ADiskThatComesBackAsAnotherIsNeverReadFrom) {
  const auto sourceBytes = seededBytes(1000 * 512, 67);
  auto failing = std::make_shared<testing::FaultyDiskProvider>(0, sourceBytes);
  failing->plan().unreadable = {300};
  auto other = std::make_shared<testing::MemoryDiskProvider>();
  other->add(0, std::vector<std::uint8_t>(2000 * 512, 0xAA));  // another disk, another size
  auto targets = std::make_shared<testing::MemoryDiskProvider>();
  std::vector<std::uint8_t> targetBytes(1000 * 512, 0);
  putWriteMark(targetBytes);
  auto target = targets->add(1, targetBytes);
  // Identification, the job's own open and the guard's look take the first opens.
  SwappingProvider disks(failing, other, 3);
  disks.m_rest = targets;
  auto r = request(disks, 0, 999, 0);
  r.chunkSectors = 128;
  const auto outcome = clone(disks, r);
  ASSERT_EQ(outcome.status, CloneStatus::SourceLost) << static_cast<int>(outcome.status);
  EXPECT_EQ(outcome.stoppedAt, 256u);
  EXPECT_EQ(questions.lostDisk, 1);
  EXPECT_TRUE(std::equal(sourceBytes.begin(), sourceBytes.begin() + 256 * 512, target->bytes.begin()));
  // The target began as zeros and the other disk holds 0xAA throughout, so one sector copied from
  // it after the swap would be visible here.
  EXPECT_TRUE(std::all_of(target->bytes.begin() + 256 * 512, target->bytes.end(), [](std::uint8_t b) { return b == 0; }))
      << "nothing of the other disk was copied";
}

// Each case breaks one condition and then compares both images with their former contents, so a
// refusal that came after a write would be noticed.
TEST_F(CloneTest, EveryRefusalComesBeforeAnythingIsWritten) {
  const auto sourceBytes = seededBytes(1000 * 512, 31);
  const std::string source = dir.write("source.img", sourceBytes);
  const std::string unmarked = sparseImage(dir.file("unmarked.img"), 1000, false);
  const std::string marked = sparseImage(dir.file("marked.img"), 1000, true);
  const std::string small = sparseImage(dir.file("small.img"), 600, true);
  struct Case {
    const char* name;
    std::string target;
    disk::Lba first, last, targetFirst;
    CloneStatus status;
    service::WriteRefusal refusal;
  };
  // The source given again under number 1 has to be recognised as the same device although the
  // numbers differ. On the small target, 600 sectors placed at LBA 1 would end at 600 while its
  // last LBA is 599. In the last case LBA 1000 is one past the source's end, though the 101
  // sectors would fit the target.
  const Case cases[] = {
      {"unmarked target", unmarked, 0, 99, 0, CloneStatus::Refused, service::WriteRefusal::NotMarked},
      {"the source again", source, 0, 99, 0, CloneStatus::Refused, service::WriteRefusal::SameDevice},
      {"target too small", small, 0, 599, 1, CloneStatus::TargetTooSmall, service::WriteRefusal::None},
      {"past the source", marked, 900, 1000, 0, CloneStatus::RangePastSource, service::WriteRefusal::None},
  };
  for (const Case& c : cases) {
    disk::DiskMap map;
    map[0] = source;
    map[1] = c.target;
    disk::PathDiskProvider disks(map);
    auto r = request(disks, c.first, c.last, c.targetFirst);
    const auto targetBefore = readText(c.target);
    const auto outcome = clone(disks, r);
    EXPECT_EQ(outcome.status, c.status) << c.name;
    EXPECT_EQ(outcome.refusal, c.refusal) << c.name;
    // A refusal leaves the run open, so the user can choose another disk or range.
    EXPECT_FALSE(operations::cloneEndsRun(outcome)) << c.name;
    EXPECT_EQ(readText(c.target), targetBefore) << c.name;
    EXPECT_EQ(readText(source), std::string(sourceBytes.begin(), sourceBytes.end())) << c.name;
  }
  // The lambda repeats the small-target case to get its outcome for the message, and keeps the map
  // and provider local to that call.
  const auto tooSmall = operations::cloneMessage(
      [&] {
        disk::DiskMap map;
        map[0] = source;
        map[1] = small;
        disk::PathDiskProvider disks(map);
        return clone(disks, request(disks, 0, 599, 1));
      }(),
      texts::UiLanguage::English);
  EXPECT_NE(tooSmall.text.find("would end at LBA 600,\r\nthe last LBA of the target is 599"), std::string::npos)
      << tooSmall.text;
  // One disk number as source and target.
  disk::DiskMap map;
  map[0] = source;
  // Disk 1 is needed even here, because request() identifies both numbers before the target is
  // replaced by the source.
  map[1] = marked;
  disk::PathDiskProvider disks(map);
  auto same = request(disks, 0, 9, 0);
  same.target = same.source;
  EXPECT_EQ(clone(disks, same).refusal, service::WriteRefusal::SameDevice);
}

// The stop request is already pending when run() starts, so the result does not depend on timing.
// The protocol still has to get its closing line.
TEST_F(CloneTest, TheStopButtonEndsTheCopyWithItsProtocolLine) {
  disk::DiskMap map;
  map[0] = dir.write("source.img", seededBytes(1000 * 512, 37));
  map[1] = sparseImage(dir.file("target.img"), 1000, true);
  disk::PathDiskProvider disks(map);
  operations::CloneJob job(request(disks, 0, 999, 0), disks, machine);
  ASSERT_FALSE(job.prepare().has_value());
  counters.reset();
  // Set after reset(), so that the reset cannot clear it. clone() leaves no gap between reset and
  // run, which is why the steps are spelled out here.
  counters.operation.stopRequested.store(1);
  const auto outcome = job.run(counters, questions);
  EXPECT_EQ(outcome.status, CloneStatus::Stopped);
  EXPECT_NE(readText(dir.file("VartenaDiskCloningLOG.txt")).find("Cloning is stopped by the user.                 \r\n\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vartena::service_test
