// Sector ranges to a file: the range corrected as the dialog does, the file equal to the disk's
// bytes, zeros with an error line for each unreadable sector, and a file replaced only when it is
// a regular file that is neither one of the disks nor on the disk being read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "disk/disk_catalogue.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "operations/dump_job.h"
#include "service/sector_dump.h"
#include "service_fixture.h"

namespace vartena::service_test {
namespace {

using operations::DumpStatus;
using service::DumpRangeMode;

// Opening at the end makes tellg() return the size, and the file is then read from the start. A
// missing file and an empty one both give an empty vector, so tests that care compare the size.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::string readText(const std::string& path) {
  const auto bytes = readFile(path);
  return {bytes.begin(), bytes.end()};
}

// The mode decides which field counts: Count ignores the end entered, End ignores the count. The
// start is limited to the last LBA, the other field follows from it, and a range holds at least
// one sector.
TEST(DumpRangeTest, FieldsAreCorrectedAsTheDialogDoes) {
  struct Case {
    const char* name;
    disk::Lba start, end;
    std::uint64_t count;
    DumpRangeMode mode;
    disk::Lba last;
    disk::Lba wantStart, wantEnd;
    std::uint64_t wantCount;
  };
  // The 64-bit case starts at 2^32 + 1 and takes 2^32 sectors, so it ends at 2^33, still below
  // this last LBA. Start, count and end all need more than 32 bits there.
  const disk::Lba big = (1ULL << 33) + 5;  // a disk of more than 2^32 sectors
  // For a count past the disk, 5000 sectors from 100 would pass LBA 999, so the end becomes 999
  // and the count 999 - 100 + 1 = 900. An end of 50 below a start of 100 is raised to 100, which
  // leaves one sector.
  const Case cases[] = {
      {"count 0 is one sector", 100, 0, 0, DumpRangeMode::Count, 999, 100, 100, 1},
      {"count past the disk", 100, 0, 5000, DumpRangeMode::Count, 999, 100, 999, 900},
      {"count to the last sector", 100, 0, 900, DumpRangeMode::Count, 999, 100, 999, 900},
      {"end below start", 100, 50, 7, DumpRangeMode::End, 999, 100, 100, 1},
      {"end past the disk", 100, 5000, 7, DumpRangeMode::End, 999, 100, 999, 900},
      {"end inside", 100, 199, 7, DumpRangeMode::End, 999, 100, 199, 100},
      {"start past the disk", 5000, 0, 10, DumpRangeMode::Count, 999, 999, 999, 1},
      {"64-bit start and count", (1ULL << 32) + 1, 0, 1ULL << 32, DumpRangeMode::Count, big, (1ULL << 32) + 1,
       (1ULL << 33), 1ULL << 32},
  };
  for (const Case& c : cases) {
    const service::DumpRange r = service::normaliseDumpRange(c.start, c.end, c.count, c.mode, c.last);
    EXPECT_EQ(r.start, c.wantStart) << c.name;
    EXPECT_EQ(r.end, c.wantEnd) << c.name;
    EXPECT_EQ(r.count, c.wantCount) << c.name;
  }
}

class DumpTest : public ServiceTest {
 protected:
  // Unlike a clone request, the range is given as a first sector and a count. The disk is
  // identified here, which already reads from it, and the empty sleep function removes the waits.
  operations::DumpRequest request(disk::DiskProvider& disks, disk::Lba first, std::uint64_t count,
                                  const std::string& name = "Work") {
    operations::DumpRequest r;
    r.disk = service::confirmedDisk(0, disk::identifyDisk(disks, 0));
    r.first = first;
    r.count = count;
    r.folder = dir.path();
    r.fileName = name;
    r.sleep = [](int) {};
    return r;
  }
  // prepare() has to succeed before run(). Its refusal is returned as the outcome, so a test sees
  // one result whichever step ended the dump.
  operations::DumpOutcome dump(disk::DiskProvider& disks, const operations::DumpRequest& r) {
    operations::DumpJob job(r, disks, machine);
    if (auto refused = job.prepare(questions)) return *refused;
    counters.reset();
    return job.run(counters, questions);
  }
  operations::DumpCounters counters;
};

TEST_F(DumpTest, TheFileEqualsTheImagesBytes) {
  const auto bytes = seededBytes(4096 * 512, 71);
  disk::DiskMap map;
  map[0] = dir.write("disk.img", bytes);
  disk::PathDiskProvider disks(map);
  struct Case {
    disk::Lba first;
    std::uint64_t count;
    std::uint32_t chunk;
  };
  // The cases sit on chunk borders: two full chunks, one full chunk plus a single sector, exactly
  // one chunk, and the last sector of the disk alone.
  for (const Case c : {Case{0, 4096, 2048}, Case{7, 129, 128}, Case{7, 128, 128}, Case{4095, 1, 2048}}) {
    auto r = request(disks, c.first, c.count, "range.bin");
    r.chunkSectors = c.chunk;
    questions.answer = true;  // replace the file of the case before
    const auto outcome = dump(disks, r);
    ASSERT_EQ(outcome.status, DumpStatus::Complete) << outcome.detail;
    const auto file = readFile(dir.file("range.bin"));
    ASSERT_EQ(file.size(), c.count * 512) << c.first << "+" << c.count;
    // The file starts at its own offset 0 whatever the first LBA was, so it is compared with the
    // image from first * 512 onward.
    EXPECT_TRUE(std::equal(file.begin(), file.end(), bytes.begin() + static_cast<long>(c.first * 512)))
        << c.first << "+" << c.count;
  }
  // A default outcome stands for a completed dump, so the success text can be checked without
  // running a job.
  const auto message = operations::dumpMessage(operations::DumpOutcome{}, "range.bin", texts::UiLanguage::English);
  EXPECT_EQ(message.title, "Sector of hard disk is written to the file");
  EXPECT_EQ(message.text, "The specified area of the hard disk is written to the file:\r\n\r\nrange.bin");
}

// The 850 sectors from LBA 100 make six chunks of 128 and a last one of 82, covering 868 to 949.
// LBA 900 lies in that short chunk, 130 and 131 in the first.
TEST_F(DumpTest, UnreadableSectorsAreZerosAndTheFileKeepsItsLength) {
  const auto bytes = seededBytes(1000 * 512, 73);
  testing::FaultyDiskProvider faulty(0, bytes);
  faulty.plan().unreadable = {130, 131, 900};
  auto r = request(faulty, 100, 850);
  r.chunkSectors = 128;
  const auto outcome = dump(faulty, r);
  ASSERT_EQ(outcome.status, DumpStatus::Complete);
  EXPECT_EQ(outcome.badSectors, 3u);
  const auto file = readFile(dir.file("Work"));
  ASSERT_EQ(file.size(), 850u * 512);
  for (disk::Lba lba = 100; lba < 950; ++lba) {
    // File positions count from the start of the range: LBA 130 is the sector at index 30.
    const std::uint8_t* got = &file[(lba - 100) * 512];
    if (lba == 130 || lba == 131 || lba == 900) {
      EXPECT_TRUE(std::all_of(got, got + 512, [](std::uint8_t b) { return b == 0; })) << lba;
    } else {
      ASSERT_TRUE(std::equal(got, got + 512, &bytes[lba * 512])) << lba;
    }
  }
  // The lines show disk LBAs, not positions in the file. 900 = 14 x 63 + 18 gives head 14 and
  // sector 19, since sectors count from 1.
  EXPECT_EQ(readText(dir.file("VartenaDiskDumpERROR.txt")),
            "    LBA    |Physical address|   Command   |Error code\r\n"
            "        130|      0-002-05  |Read   sector|      5   \r\n"
            "        131|      0-002-06  |Read   sector|      5   \r\n"
            "        900|      0-014-19  |Read   sector|      5   \r\n");
}

// Three reads of 128 sectors succeed before the disk vanishes, so the dump stops at LBA 384 and
// the partial file stays, holding exactly those sectors.
TEST_F(DumpTest, ASourceGivenUpStopsAtItsLbaWithWholeChunksWritten) {
  testing::FaultyDiskProvider faulty(0, seededBytes(1000 * 512, 79));
  auto r = request(faulty, 0, 1000);
  r.chunkSectors = 128;
  operations::DumpJob job(r, faulty, machine);
  ASSERT_FALSE(job.prepare(questions).has_value());
  // The plan is set after prepare(), so reads made while identifying and checking the disk do not
  // use up the three that are allowed.
  faulty.plan().reads = 0;
  faulty.plan().vanishAfterReads = 3;
  faulty.plan().vanishOpens = 1000;
  counters.reset();
  const auto outcome = job.run(counters, questions);
  ASSERT_EQ(outcome.status, DumpStatus::SourceLost);
  EXPECT_EQ(outcome.stoppedAt, 384u);
  EXPECT_EQ(readFile(dir.file("Work")).size(), 384u * 512);
  EXPECT_NE(operations::dumpMessage(outcome, "Work", texts::UiLanguage::English).text.find("stopped at LBA 384"),
            std::string::npos);
  EXPECT_FALSE(operations::dumpEndsRun(outcome));
}

// The steps build on one another: the same file is first kept and then replaced, and the answer
// stays true for all cases that follow, so those refusals cannot come from the user.
TEST_F(DumpTest, AnExistingFileIsReplacedOnlyAfterTheQuestionAndOnlyWhenItIsAFile) {
  const auto bytes = seededBytes(256 * 512, 83);
  disk::DiskMap map;
  map[0] = dir.write("disk.img", bytes);
  // The second disk takes no part in the dumps. It is in the map to show that an image of another
  // disk is protected as well as the source.
  map[1] = dir.write("other.img", seededBytes(256 * 512, 84));
  disk::PathDiskProvider disks(map);
  const std::string old = "old contents";
  dir.write("kept.bin", std::vector<std::uint8_t>(old.begin(), old.end()));

  questions.answer = false;
  EXPECT_EQ(dump(disks, request(disks, 0, 10, "kept.bin")).status, DumpStatus::NotReplaced);
  EXPECT_EQ(readText(dir.file("kept.bin")), old);
  // Checked before the second attempt, which would add its own entry, so it shows that exactly one
  // question was asked.
  EXPECT_EQ(questions.asked, std::vector<std::string>{"A file with this name already sit"});
  questions.answer = true;
  EXPECT_EQ(dump(disks, request(disks, 0, 10, "kept.bin")).status, DumpStatus::Complete);
  EXPECT_EQ(readFile(dir.file("kept.bin")).size(), 10u * 512);

  // Things that are not files are never emptied or written, whatever the answer.
  const std::string victim = dir.write("victim.bin", std::vector<std::uint8_t>(64, 9));
  // The link leads to a regular file and is still refused, so the job has to judge the name itself
  // and not what it points to.
  ASSERT_EQ(::symlink(victim.c_str(), dir.file("link.bin").c_str()), 0);
  // Opening a pipe for writing normally blocks until a reader appears, so a job that opened first
  // and checked later would hang here.
  ASSERT_EQ(::mkfifo(dir.file("pipe.bin").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.file("folder.bin").c_str(), 0700), 0);
  for (const char* name : {"link.bin", "pipe.bin", "folder.bin"})
    EXPECT_EQ(dump(disks, request(disks, 0, 10, name)).status, DumpStatus::NotRegular) << name;
  EXPECT_EQ(readFile(victim), std::vector<std::uint8_t>(64, 9));

  // The image of a disk of this run: the source itself or another.
  EXPECT_EQ(dump(disks, request(disks, 0, 10, "disk.img")).status, DumpStatus::OutputIsADisk);
  EXPECT_EQ(dump(disks, request(disks, 0, 10, "other.img")).status, DumpStatus::OutputIsADisk);
  // The source is compared in full after both attempts. For the other image the size is enough to
  // show that it was not cut to zero or to ten sectors.
  EXPECT_EQ(readFile(*map[0]), bytes);
  EXPECT_EQ(readFile(*map[1]).size(), 256u * 512);
}

// The checks go from the name to the folder, the range and finally the disk under the folder.
// Names that are empty, contain a slash or mean a directory are refused, so the output cannot
// leave the chosen folder.
TEST_F(DumpTest, NamesFoldersAndTheSourceDiskAreChecked) {
  testing::MemoryDiskProvider memory;
  auto d = memory.add(0, seededBytes(256 * 512, 89));
  for (const char* name : {"", "../up.bin", "a/b", ".", ".."})
    EXPECT_EQ(dump(memory, request(memory, 0, 10, name)).status, DumpStatus::BadName) << name;
  auto r = request(memory, 0, 10);
  r.folder = dir.file("missing");
  EXPECT_EQ(dump(memory, r).status, DumpStatus::NoFolder);
  // Sectors 250 to 259 pass the last LBA, 255. The job refuses such a range and does not shorten
  // it as the dialog's correction does.
  EXPECT_EQ(dump(memory, request(memory, 250, 10)).status, DumpStatus::RangePastDisk);

  // The disk being read holds the folder.
  d->identity = sysfs.addDisk("sdb", 8, 16);
  // The folder's file system lies on partition sdb1 while the disk being read is sdb, so the job
  // has to go from the partition to its parent disk to find the match.
  sysfs.addPartition("sdb", "sdb1", 8, 17);
  sysfs.placeFileSystemOf(dir.path(), "sdb", "sdb1");
  EXPECT_EQ(dump(memory, request(memory, 0, 10, "onsource.bin")).status, DumpStatus::OnSourceDisk);
  // The refusal has to come before the file is created, because creating it would already write to
  // the disk being read.
  EXPECT_FALSE(std::ifstream(dir.file("onsource.bin")).good()) << "nothing is created there";
}

// A dump into this folder would change the image while it is being read. The job has to follow the
// loop device to its backing file, since the folder's device and the image have different names.
TEST_F(DumpTest, AnImageMountedThroughALoopDeviceCannotReceiveItsOwnDump) {
  const std::string image = dir.write("disk.img", seededBytes(256 * 512, 97));
  disk::DiskMap map;
  map[0] = image;
  disk::PathDiskProvider disks(map);
  // The folder's file system stands for loop5, whose backing file is the image being read.
  sysfs.addLoop("loop5", image);
  sysfs.placeFileSystemOf(dir.path(), "loop5", "");
  EXPECT_EQ(dump(disks, request(disks, 0, 10)).status, DumpStatus::OnSourceDisk);
}

}  // namespace
}  // namespace vartena::service_test

namespace vartena::service_test {
namespace {

// The text stays eight characters wide. Hours and minutes are blanked while they are zero, the
// leading figure drops its own zero, and the seconds keep two digits: 3723 = 1 x 3600 + 2 x 60 + 3
// shows 1:02:03, 125 shows 2:05 and 7 shows 07.
TEST(DumpTimeTest, LeadingZerosBlankAsTheWindowShowsThem) {
  struct Case {
    std::uint64_t seconds;
    const char* text;
  };
  for (const Case c : {Case{3723, " 1:02:03"}, Case{125, "    2:05"}, Case{7, "      07"}, Case{36000 + 600, "10:10:00"},
                       Case{3600, " 1:00:00"}, Case{600, "   10:00"}, Case{0, "      00"}})
    EXPECT_EQ(service::dumpRemainingText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace vartena::service_test
