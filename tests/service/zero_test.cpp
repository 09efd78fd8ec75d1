// Zeroing on image files, memory disks and a disk that keeps nothing: the block pattern, every
// sector zero afterwards (sfdisk finds no table), the resume record at the last saved point and
// the resume of the next run, and every refusal on the job itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "disk/disk_catalogue.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "operations/zero_job.h"
#include "service/zeroing.h"
#include "service_fixture.h"

namespace vartena::service_test {
namespace {

using operations::ZeroStatus;

// A disk that keeps nothing: reads give zeros, writes are counted and forgotten. Large disks
// for the resume tests cost no memory.
struct SinkDisk {
  std::uint64_t sizeBytes = 0;
  // Counts accepted writes only. Tests set it back to 0 before a run so that stopWrites and the
  // expected totals are measured from there.
  std::uint64_t writes = 0;
  std::atomic<std::uint32_t>* stopAfter = nullptr;  // set to 1 once stopWrites writes were made
  // Compared with the counter after it is incremented, so the default 0 never matches.
  std::uint64_t stopWrites = 0;
};

// Each open makes a new device, but all of them share one SinkDisk. The write count and the stop
// trigger therefore carry on across the opens of identification, preparation and the run.
class SinkDevice final : public disk::SectorDevice {
 public:
  SinkDevice(std::shared_ptr<SinkDisk> d, disk::OpenMode mode) : m_disk(std::move(d)), m_mode(mode) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    // The whole buffer is cleared first, so the part beyond a short read holds zeros too.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    const std::uint64_t offset = lba * 512;
    // A read at or past the end succeeds with 0 bytes, and one that crosses the end reports only
    // the bytes before it.
    if (offset >= m_disk->sizeBytes) return {true, 0, 0};
    return {true, static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), m_disk->sizeBytes - offset)), 0};
  }
  disk::TransferResult write(disk::Lba lba, disk::ByteSpan data) override {
    // A write that would cross the end is refused whole. A refused write returns before the
    // counter, so it is not counted.
    if (!disk::isWritable(m_mode) || lba * 512 + data.size() > m_disk->sizeBytes) return {false, 0, ENOSPC};
    // The write that reaches the limit still succeeds. The stop is only a request, which the job
    // finds after this sector run has been accepted.
    if (++m_disk->writes == m_disk->stopWrites && m_disk->stopAfter) m_disk->stopAfter->store(1);
    return {true, data.size(), 0};
  }
  std::uint64_t sizeBytes() const override { return m_disk->sizeBytes; }
  disk::DeviceKind kind() const override { return disk::DeviceKind::Memory; }
  disk::Result<disk::MediaInfo> mediaInfo() override {
    disk::MediaInfo info;
    info.heads = 255;
    info.sectorsPerTrack = 63;
    info.sizeBytes = m_disk->sizeBytes;
    // The division drops the sectors past the last whole cylinder, while sizeBytes stays exact.
    info.cylinders = static_cast<std::uint32_t>(m_disk->sizeBytes / 512 / (255 * 63));
    return info;
  }

 private:
  std::shared_ptr<SinkDisk> m_disk;
  disk::OpenMode m_mode;
};

class SinkProvider final : public disk::DiskProvider {
 public:
  explicit SinkProvider(std::shared_ptr<SinkDisk> d) : m_disk(std::move(d)) {}
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode mode) override {
    if (n != 0) return disk::makeError(disk::Status::NotFound, "no such disk", ENODEV);
    return std::unique_ptr<disk::SectorDevice>(std::make_unique<SinkDevice>(m_disk, mode));
  }
  std::string pathOf(disk::DiskNumber n) const override { return n == 0 ? "sink:0" : std::string{}; }

 private:
  std::shared_ptr<SinkDisk> m_disk;
};

// Opening at the end makes tellg() give the size. A missing file yields an empty vector, just like
// an empty one, so the tests check for existence with a separate ifstream.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Gives the tests a request for disk 0 and one call that prepares and runs a job. The record
// folder is the fixture's own directory, so request() and recordPath() speak of the same file.
class ZeroTest : public ServiceTest {
 protected:
  operations::ZeroRequest request(disk::DiskProvider& disks, disk::Lba first, std::uint64_t count) {
    operations::ZeroRequest r;
    // The disk is identified when the request is made, so its size, serial and media flags must be
    // set up before this call.
    r.disk = service::confirmedDisk(0, disk::identifyDisk(disks, 0));
    r.first = first;
    r.count = count;
    r.folder = dir.path();
    return r;
  }
  operations::ZeroOutcome zero(disk::DiskProvider& disks, const operations::ZeroRequest& r) {
    operations::ZeroJob job(r, disks, machine);
    // A value from prepare() is a final outcome and the job must not run after it; an empty
    // optional means go on.
    if (auto refused = job.prepare(questions)) return *refused;
    // The counters are shared by all runs of one test, and a stop requested during an earlier run
    // is kept in them.
    counters.reset();
    return job.run(counters);
  }
  std::string recordPath() const { return dir.file("VartenaDataRecoveryEraserHD.ini"); }
  // A member rather than a local of zero(), so that a SinkDisk can be pointed at the stop flag
  // before the run starts.
  operations::ZeroCounters counters;
};

TEST_F(ZeroTest, WholeBlocksThenSingleSectors) {
  struct Case {
    std::uint64_t count;
    std::size_t blocks;
    std::size_t singles;
  };
  // Blocks are 512 sectors long and whatever is left goes out sector by sector: 1000 = 1 x 512 +
  // 488, while 511 never fills a block. The range starts at LBA 100, so blocks are counted from
  // its start and not from a multiple of 512 on the disk.
  for (const Case c : {Case{1000, 1, 488}, Case{3 * 512, 3, 0}, Case{511, 0, 511}}) {
    testing::MemoryDiskProvider memory;
    auto d = memory.add(0, seededBytes(4096 * 512, 41));
    d->recordWrites = true;
    questions.answer = true;
    ASSERT_EQ(zero(memory, request(memory, 100, c.count)).status, ZeroStatus::Complete) << c.count;
    // Sizes are in bytes: a block is 512 x 512 = 262144. Comparing the whole list checks the order
    // as well, blocks before singles.
    std::vector<std::size_t> expected(c.blocks, 512 * 512);
    expected.insert(expected.end(), c.singles, 512);
    EXPECT_EQ(d->writeSizes, expected) << c.count;
  }
}

TEST_F(ZeroTest, EverySectorOfTheRangeReadsBackZeroAndNothingElseChanges) {
  const auto bytes = seededBytes(4096 * 512, 43);
  disk::DiskMap map;
  map[0] = dir.write("disk.img", bytes);
  disk::PathDiskProvider disks(map);
  questions.answer = true;
  const auto outcome = zero(disks, request(disks, 1000, 1000));
  ASSERT_EQ(outcome.status, ZeroStatus::Complete);
  EXPECT_EQ(outcome.done, 1000u);
  const auto after = readFile(*map[0]);
  ASSERT_EQ(after.size(), bytes.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Sectors 1000 to 1999 are bytes 512000 up to but not including 1024000. The neighbours on
    // both sides must keep their seeded bytes.
    const bool inside = i >= 1000 * 512 && i < 2000 * 512;
    ASSERT_EQ(after[i], inside ? 0 : bytes[i]) << "byte " << i;
  }
  EXPECT_EQ(questions.asked, std::vector<std::string>{"ATTENTION! THE DATA WILL BE IRREVERSIBLY DESTROYED!"});
  EXPECT_NE(questions.texts[0].find("\r\n\r\n                                              1 \r\n"), std::string::npos);
  EXPECT_FALSE(std::ifstream(recordPath()).good()) << "a finished zeroing removes its record";
}

TEST_F(ZeroTest, AZeroedGptDiskShowsNoTableToSfdisk) {
  if (std::system("command -v sgdisk >/dev/null 2>&1 && command -v sfdisk >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "sgdisk or sfdisk is not installed";
  const std::string image = dir.write("gpt.img", std::vector<std::uint8_t>(8192 * 512, 0));
  ASSERT_EQ(std::system(("sgdisk -n 1:2048:4000 -n 2:4001:8000 " + image + " >/dev/null 2>&1").c_str()), 0);
  // Error output is merged into the text, so a failure of sfdisk can be read in the assertion
  // message.
  auto listing = [&] {
    std::string out;
    if (FILE* p = ::popen(("sfdisk -l " + image + " 2>&1").c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, p)) out += line;
      ::pclose(p);
    }
    return out;
  };
  // The table must be seen before the zeroing, otherwise its absence afterwards would prove
  // nothing.
  ASSERT_NE(listing().find("Disklabel type: gpt"), std::string::npos) << listing();
  disk::DiskMap map;
  map[0] = image;
  disk::PathDiskProvider disks(map);
  questions.answer = true;
  // GPT keeps a backup header in the last sector, here LBA 8191. The image is smaller than one
  // cylinder of 16065 sectors, so a size rounded down to cylinders would not reach it.
  ASSERT_EQ(zero(disks, request(disks, 0, 8192)).status, ZeroStatus::Complete) << "the whole disk: its real size";
  const std::string after = listing();
  EXPECT_EQ(after.find("Disklabel type"), std::string::npos) << after;
  const auto bytes = readFile(image);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) << "the backup GPT too";
}

TEST_F(ZeroTest, AStopAfter40000BlocksResumesAtTheLastSavedPoint) {
  auto sink = std::make_shared<SinkDisk>();
  sink->sizeBytes = 50000ULL * 512 * 512 + 7 * 512;  // 50,000 blocks and 7 sectors
  SinkProvider disks(sink);
  const disk::Lba start = 3;
  // The disk has 25,600,007 sectors. Without the first 3, that leaves 25,600,004: 50,000 whole
  // blocks and 4 single sectors.
  const std::uint64_t count = sink->sizeBytes / 512 - start;
  sink->stopAfter = &counters.operation.stopRequested;
  sink->stopWrites = 40000;
  questions.answer = true;
  // The job is driven by hand instead of through zero(), because the record has to be read between
  // prepare() and run().
  operations::ZeroJob job(request(disks, start, count), disks, machine);
  ASSERT_FALSE(job.prepare(questions).has_value());
  // prepare() wrote the first record: next = start.
  auto first = service::decodeResumeRecord(readFile(recordPath()));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->next, start);
  counters.reset();
  // Counting starts again here, so the stop comes at the 40,000th write of the run itself.
  sink->writes = 0;
  const auto outcome = job.run(counters);
  ASSERT_EQ(outcome.status, ZeroStatus::Stopped);
  // The block whose write raised the stop is included in the total.
  EXPECT_EQ(outcome.done, 40000ULL * 512);
  EXPECT_TRUE(operations::zeroEndsRun(outcome));

  const auto saved = service::decodeResumeRecord(readFile(recordPath()));
  ASSERT_TRUE(saved.has_value());
  // The saved point is LBA 15,360,003. The 10,000 blocks written after it are zeroed again by the
  // next run, which costs time but changes nothing; a point ahead of the real position would leave
  // sectors unerased.
  EXPECT_EQ(saved->next, start + 30000ULL * 512) << "the last save, not the exact position";
  EXPECT_EQ(saved->last, start + count - 1);
  // The size of the disk goes into the record beside the serial, and both must fit before a disk
  // counts as the same one.
  EXPECT_EQ(saved->diskSectors, sink->sizeBytes / 512);
  EXPECT_FALSE(std::ifstream(recordPath() + ".new").good()) << "the temporary file was renamed";

  // The next run finds the disk by serial and size and resumes from the saved point.
  const disk::DiskRecord record = disk::identifyDisk(disks, 0);
  const service::ResumeCheck check = service::checkZeroingResume(dir.path(), {record});
  ASSERT_EQ(check.state, service::ResumeState::DiskMatches);
  EXPECT_EQ(check.disk, 0);
  const auto found = operations::resumeFoundQuestion(check, texts::UiLanguage::English);
  // The question shows disk numbers from 1, so disk 0 reads as №1.
  EXPECT_NE(found.message.text.find(record.serial + " (Disk №1)"), std::string::npos) << found.message.text;

  // The saved last sector is inclusive, hence the + 1.
  auto resumed = request(disks, saved->next, saved->last - saved->next + 1);
  resumed.resume = true;
  questions.asked.clear();
  sink->stopAfter = nullptr;
  sink->writes = 0;
  const auto second = zero(disks, resumed);
  ASSERT_EQ(second.status, ZeroStatus::Complete);
  EXPECT_TRUE(questions.asked.empty()) << "resuming asks no second confirmation";
  EXPECT_EQ(second.done, count - 30000ULL * 512);
  // 10,240,004 sectors remain, which makes 20,000 blocks and 4 single sectors: 20,004 writes. The
  // block pattern starts afresh at the resumed position.
  EXPECT_EQ(sink->writes, (count - 30000ULL * 512) / 512 + (count - 30000ULL * 512) % 512);
  EXPECT_FALSE(std::ifstream(recordPath()).good());
}

// A resume needs a record that agrees with the disk and with the requested range. Each half of the
// test breaks one of these, and neither may write a sector.
TEST_F(ZeroTest, ARecordOfADiskWithAnotherSizeIsNotResumed) {
  auto small = std::make_shared<SinkDisk>();
  small->sizeBytes = 4096 * 512;
  SinkProvider disks(small);
  const disk::DiskRecord record = disk::identifyDisk(disks, 0);
  // The same serial, recorded for a disk of another size.
  ASSERT_TRUE(service::saveResumeRecord(dir.path(), {record.serial, 100, 4095, 8192}).ok());
  EXPECT_EQ(service::checkZeroingResume(dir.path(), {record}).state, service::ResumeState::NoDiskMatches);
  // 3996 sectors from LBA 100 end at 4095, just as the record says, so the recorded size of 8192
  // is the only difference.
  auto r = request(disks, 100, 3996);
  r.resume = true;
  EXPECT_EQ(zero(disks, r).status, ZeroStatus::ResumeMismatch);
  EXPECT_EQ(small->writes, 0u);
  // And one of this disk, but for another range.
  ASSERT_TRUE(service::saveResumeRecord(dir.path(), {record.serial, 200, 4095, 4096}).ok());
  EXPECT_EQ(zero(disks, r).status, ZeroStatus::ResumeMismatch);
  EXPECT_EQ(small->writes, 0u);
}

// A later run finds its disk by serial, so a serial of blanks could not tell one disk from another
// of the same size. The zeroing still runs to its end, only without a record.
TEST_F(ZeroTest, ADiskWithABlankSerialKeepsNoRecord) {
  disk::DiskMap map;
  map[0] = dir.write("disk.img", seededBytes(2048 * 512, 47));
  // The identify block stored beside the image supplies the serial, here 20 spaces.
  dir.write("disk.img.identify", identifyBlock("                    "));
  disk::PathDiskProvider disks(map);
  ASSERT_TRUE(service::blankSerial(disk::identifyDisk(disks, 0).serial));
  questions.answer = true;
  operations::ZeroJob job(request(disks, 0, 2048), disks, machine);
  ASSERT_FALSE(job.prepare(questions).has_value());
  EXPECT_FALSE(job.keepsResumeRecord());
  EXPECT_FALSE(std::ifstream(recordPath()).good());
  counters.reset();
  const auto outcome = job.run(counters);
  EXPECT_EQ(outcome.status, ZeroStatus::Complete);
  EXPECT_FALSE(outcome.resumeKept);
  // Saving refuses a blank serial by itself, independently of the job's own decision.
  EXPECT_FALSE(service::saveResumeRecord(dir.path(), {"                    ", 0, 10, 100}).ok());
}

TEST_F(ZeroTest, TheRecordIsReplacedWholeAndNeverThroughALink) {
  const service::ZeroResumeRecord a{"SERIAL-A            ", 10, 99, 100};
  ASSERT_TRUE(service::saveResumeRecord(dir.path(), a).ok());
  const auto bytes = readFile(recordPath());
  ASSERT_EQ(bytes.size(), 44u);
  // The layout is 20 bytes of serial, then the next sector, the last sector and the disk size as
  // 8-byte little-endian numbers at offsets 20, 28 and 36, which makes 44 bytes. The values used
  // are below 256, so each fills only its lowest byte.
  std::vector<std::uint8_t> expected(44, 0);
  std::copy_n("SERIAL-A            ", 20, expected.begin());
  expected[20] = 10;
  expected[28] = 99;
  expected[36] = 100;
  EXPECT_EQ(bytes, expected);
  ::unlink(recordPath().c_str());
  const std::string victim = dir.write("victim.bin", std::vector<std::uint8_t>(100, 7));
  ASSERT_EQ(::symlink(victim.c_str(), recordPath().c_str()), 0);
  EXPECT_FALSE(service::saveResumeRecord(dir.path(), a).ok());
  // The file behind the link must keep its bytes: the save has to fail, not write through the
  // link. Removal refuses the link as well.
  EXPECT_EQ(readFile(victim), std::vector<std::uint8_t>(100, 7));
  EXPECT_FALSE(service::removeResumeRecord(dir.path()).ok());
}

TEST_F(ZeroTest, CancelWritesNothingAndAFailedWriteKeepsTheRecord) {
  const auto bytes = seededBytes(2048 * 512, 53);
  {
    testing::MemoryDiskProvider memory;
    auto d = memory.add(0, bytes);
    questions.answer = false;
    const auto outcome = zero(memory, request(memory, 0, 2048));
    EXPECT_EQ(outcome.status, ZeroStatus::Declined);
    EXPECT_TRUE(operations::zeroEndsRun(outcome)) << "Cancel ends the run";
    EXPECT_EQ(d->bytes, bytes);
    EXPECT_FALSE(std::ifstream(recordPath()).good());
  }
  {
    testing::FaultyDiskProvider faulty(0, bytes);
    // Sector 1500 lies in the third block, LBA 1024 to 1535. The whole block fails, so the
    // reported LBA is the start of that block and not the bad sector.
    faulty.plan().unwritable = {1500};
    questions.answer = true;
    const auto outcome = zero(faulty, request(faulty, 0, 2048));
    ASSERT_EQ(outcome.status, ZeroStatus::WriteFailed);
    EXPECT_EQ(outcome.failure.lba, 1024u);
    const auto message = operations::zeroMessage(outcome, 0, texts::UiLanguage::English);
    EXPECT_EQ(message.title, "THE WRITE OPERATION FAILED");
    EXPECT_NE(message.text.find("code     5 ."), std::string::npos) << message.text;
    EXPECT_NE(message.text.find("The write stopped at LBA 1024"), std::string::npos);
    const auto record = service::decodeResumeRecord(readFile(recordPath()));
    ASSERT_TRUE(record.has_value()) << "the record stays for the next run";
    // The record still holds the start written by prepare(), although two blocks were already
    // zeroed. The next run begins at 0 and repeats them.
    EXPECT_EQ(record->next, 0u);
  }
}

// Each case gives the same fake disk one reason for refusal, and prepare() has to return exactly
// that reason before anything is asked or written.
TEST_F(ZeroTest, EveryRefusalOfTheGuardHoldsForTheJob) {
  struct Case {
    const char* name;
    service::WriteRefusal refusal;
  };
  for (const Case c : {Case{"system", service::WriteRefusal::SystemDisk}, Case{"program", service::WriteRefusal::ProgramDisk},
                       Case{"mounted", service::WriteRefusal::MountedPartition}, Case{"held", service::WriteRefusal::Held}}) {
    testing::TempDir root;
    testing::FakeSysfs fake(root.path());
    service::MachineView view;
    view.sysRoot = fake.sysRoot();
    view.mountInfo = fake.mountInfo();
    // /proc is not stored on a disk, so by default neither the root nor the program folder leads
    // to the fake sdb. A case then redirects just the path it tests.
    view.rootPath = "/proc";
    view.programFolder = "/proc";
    testing::MemoryDiskProvider memory;
    const auto bytes = seededBytes(1024 * 512, 59);
    auto d = memory.add(0, bytes);
    // Ties the memory disk to sdb in the fake sysfs; the guard's findings about sdb and sdb1 then
    // apply to disk 0.
    d->identity = fake.addDisk("sdb", 8, 16);
    fake.addPartition("sdb", "sdb1", 8, 17);
    if (c.refusal == service::WriteRefusal::SystemDisk) {
      // This case and the next place the same file system on sdb1. What separates a system disk
      // from a program disk is which path of the view points there.
      fake.placeFileSystemOf(root.path(), "sdb", "sdb1");
      view.rootPath = root.path();
    } else if (c.refusal == service::WriteRefusal::ProgramDisk) {
      fake.placeFileSystemOf(root.path(), "sdb", "sdb1");
      view.programFolder = root.path();
    } else if (c.refusal == service::WriteRefusal::MountedPartition) {
      fake.mount(8, 17, "/media/stick");
    } else {
      fake.addHolder("sdb", "", "md127");
    }
    // The answer would be yes, so a refusal cannot come from a declined question.
    questions.answer = true;
    operations::ZeroJob job(request(memory, 0, 1024), memory, view);
    const auto refused = job.prepare(questions);
    ASSERT_TRUE(refused.has_value()) << c.name;
    EXPECT_EQ(refused->status, ZeroStatus::Refused) << c.name;
    EXPECT_EQ(refused->refusal, c.refusal) << c.name;
    EXPECT_EQ(d->bytes, bytes) << c.name;
    EXPECT_TRUE(questions.asked.empty()) << "refused before the question: " << c.name;
  }
  // An image file that backs a loop device.
  {
    testing::TempDir root;
    testing::FakeSysfs fake(root.path());
    service::MachineView view;
    view.sysRoot = fake.sysRoot();
    view.mountInfo = fake.mountInfo();
    view.rootPath = "/proc";
    view.programFolder = "/proc";
    const auto bytes = seededBytes(1024 * 512, 60);
    const std::string image = root.write("looped.img", bytes);
    fake.addLoop("loop7", image);
    disk::DiskMap map;
    map[0] = image;
    disk::PathDiskProvider paths(map);
    questions.answer = true;
    operations::ZeroJob job(request(paths, 0, 1024), paths, view);
    const auto refused = job.prepare(questions);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->refusal, service::WriteRefusal::LoopBacking);
    EXPECT_EQ(readFile(image), bytes);
  }
  // Flash media and a range beyond the disk.
  testing::MemoryDiskProvider memory;
  auto flash = memory.add(0, seededBytes(1024 * 512, 61));
  // Only the removable flag changes between this request and the next, and it is enough for the
  // flash refusal.
  flash->media.removable = true;
  EXPECT_EQ(zero(memory, request(memory, 0, 1024)).status, ZeroStatus::FlashMedia);
  flash->media.removable = false;
  // 1024 sectors from LBA 1 end at 1024, one past the last sector 1023. An empty range gets the
  // same status.
  EXPECT_EQ(zero(memory, request(memory, 1, 1024)).status, ZeroStatus::RangePastDisk);
  EXPECT_EQ(zero(memory, request(memory, 0, 0)).status, ZeroStatus::RangePastDisk);
}

// A range that covers the partition table makes the job ask for one reread. A refusal does not
// spoil the Complete status; it is reported in the outcome and turns into advice in the message.
TEST_F(ZeroTest, AfterTheTableSectorsTheKernelIsAskedToRereadAndTheUserToldWhenItRefuses) {
  testing::MemoryDiskProvider memory;
  auto d = memory.add(0, seededBytes(2048 * 512, 63));
  d->reread = disk::TableReread::Refused;
  questions.answer = true;
  const auto outcome = zero(memory, request(memory, 0, 2048));
  ASSERT_EQ(outcome.status, ZeroStatus::Complete);
  EXPECT_EQ(d->rereads, 1);
  EXPECT_GE(d->flushes, 1);
  const auto message = operations::zeroMessage(outcome, 0, texts::UiLanguage::English);
  EXPECT_NE(message.text.find("Unplug the disk and plug it in again"), std::string::npos) << message.text;
  EXPECT_EQ(message.text.find("RESTART"), std::string::npos) << "no restart is offered";
  // The disk would now agree to a reread, so NotNeeded can only mean that the job did not ask. The
  // range 100 to 1099 stays clear of both ends of the disk.
  d->reread = disk::TableReread::Reread;
  const auto beyond = zero(memory, request(memory, 100, 1000));
  EXPECT_EQ(beyond.table, disk::TableReread::NotNeeded) << "the table sectors were not touched";
}

TEST(ZeroProgressTest, PercentSpeedAndRemainingTimeNeverDivideByZero) {
  EXPECT_EQ(service::zeroPercent(0, 0), 0);
  // The fraction is dropped: 500 of 999 is 50.05 percent.
  EXPECT_EQ(service::zeroPercent(500, 999), 50) << "fewer than 1000 sectors";
  EXPECT_EQ(service::zeroPercent(999, 999), 100);
  EXPECT_EQ(service::zeroPercent(5000, 10000), 50);
  EXPECT_EQ(service::zeroPercent(10000, 10000), 100);
  EXPECT_EQ(service::zeroSpeed(1 << 20, 0), 0u);
  // 102,400,000 bytes in 1000 ms are 102,400 per ms, and divided by 1024 that gives 100. A time of
  // 0 gives 0 instead of a division.
  EXPECT_EQ(service::zeroSpeed(100 * 1024 * 1000, 1000), 100u);
  EXPECT_FALSE(service::zeroRemainingSeconds(0, 100, 0).has_value());
  // 10 sectors in 1000 ms round down to 0 per ms, which cannot be a divisor, so no estimate is
  // given.
  EXPECT_FALSE(service::zeroRemainingSeconds(10, 100, 1000).has_value()) << "below a sector per millisecond";
  // 2000 sectors in 1000 ms are 2 per ms; 4,000,000 sectors then take 2,000,000 ms, or 2000 s. The
  // second argument is thus what remains, not the total.
  EXPECT_EQ(service::zeroRemainingSeconds(2000, 4'000'000, 1000), 2000u);
}

}  // namespace
}  // namespace vartena::service_test
