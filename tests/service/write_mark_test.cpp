// The write-permission mark on image files and fault-injecting disks: set without a question on
// an empty sector, over data only after OK, never over a partition, the GPT entry array or a
// volume, never after a failed read; cleared only where the whole mark stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "disk/disk_catalogue.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "operations/write_mark_job.h"
#include "sample/mbr_builder.h"
#include "service/write_mark.h"
#include "service_fixture.h"

namespace vartena::service_test {
namespace {

using operations::MarkAction;
using operations::WriteMarkStatus;

// Runs the write-mark job against image files, memory disks and disks with injected faults, then
// compares the outcome with the bytes left behind. Each run identifies disk 0 first, puts that
// identity into the request and hands the job the fixture's machine view and recorded questions.
// The image form of run builds a new provider every time, so successive runs on one path share
// only the file and the question recorder. Where a layout owns the mark's sector, the tests also
// call markSectorUse directly, to tie the job's refusal to its reason.
constexpr std::size_t kDiskBytes = 4096 * 512;

// Opening at the end makes tellg return the file size, and the read then starts again from byte 0.
// The file must exist, because tellg gives -1 after a failed open.
std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Counts in 512-byte units and checks no bounds: lba * 512 + size must not exceed the buffer.
std::vector<std::uint8_t> sector(const std::vector<std::uint8_t>& bytes, std::size_t lba, std::size_t size = 512) {
  return {bytes.begin() + static_cast<long>(lba * 512), bytes.begin() + static_cast<long>(lba * 512 + size)};
}

// The shell's exit status tells whether the tool is found; its output is discarded to keep the
// test log readable.
bool haveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

class WriteMarkTest : public ServiceTest {
 protected:
  operations::WriteMarkOutcome run(const std::string& image, MarkAction action) {
    disk::DiskMap map;
    map[0] = image;
    disk::PathDiskProvider disks(map);
    return run(disks, action);
  }
  // Identification happens just before the job, so the target matches the disk unless something
  // changes in between. A test that needs such a change builds its request by hand.
  operations::WriteMarkOutcome run(disk::DiskProvider& disks, MarkAction action) {
    operations::WriteMarkRequest request;
    request.disk = service::confirmedDisk(0, disk::identifyDisk(disks, 0));
    request.action = action;
    return operations::runWriteMarkJob(request, disks, machine, questions);
  }
};

TEST_F(WriteMarkTest, AnEmptySectorIsMarkedWithoutAQuestionAndClearedAgain) {
  const std::string image = dir.write("disk.img", std::vector<std::uint8_t>(kDiskBytes, 0));
  EXPECT_EQ(run(image, MarkAction::Set).status, WriteMarkStatus::Set);
  // The recorder answers no by default, so an unexpected question would also have ended the run as
  // declined.
  EXPECT_TRUE(questions.asked.empty());
  std::vector<std::uint8_t> expected(512, 0);
  std::copy_n("WRITING ENABLED ", 16, expected.begin());
  auto bytes = readAll(image);
  EXPECT_EQ(sector(bytes, 62), expected);
  EXPECT_EQ(bytes.size(), kDiskBytes);
  EXPECT_EQ(run(image, MarkAction::Set).status, WriteMarkStatus::AlreadySet);

  EXPECT_EQ(run(image, MarkAction::Clear).status, WriteMarkStatus::Cleared);
  // The sector was empty before, so clearing the mark brings back the whole image byte for byte.
  EXPECT_EQ(readAll(image), std::vector<std::uint8_t>(kDiskBytes, 0));
  EXPECT_EQ(run(image, MarkAction::Clear).status, WriteMarkStatus::NotSet);
}

TEST_F(WriteMarkTest, DataInTheSectorIsAskedAboutAndKept) {
  std::vector<std::uint8_t> bytes(kDiskBytes, 0);
  const auto data = seededBytes(512, 62);
  std::copy(data.begin(), data.end(), bytes.begin() + 62 * 512);
  const std::string image = dir.write("disk.img", bytes);

  questions.answer = false;
  EXPECT_EQ(run(image, MarkAction::Set).status, WriteMarkStatus::Declined);
  // Comparing the whole list proves that exactly one question was asked, not merely that this one
  // was among them.
  ASSERT_EQ(questions.asked, std::vector<std::string>{"Possible fatal error!"});
  EXPECT_NE(questions.texts[0].find("disk  is  1  ac-"), std::string::npos) << questions.texts[0];
  EXPECT_EQ(readAll(image), bytes) << "Cancel leaves the disk as it was";

  questions.answer = true;
  EXPECT_EQ(run(image, MarkAction::Set).status, WriteMarkStatus::Set);
  auto after = sector(readAll(image), 62);
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 16, "WRITING ENABLED "));
  EXPECT_TRUE(std::equal(after.begin() + 16, after.end(), data.begin() + 16)) << "bytes 16-511 keep their data";

  // Clearing writes zeros over the 16 mark bytes. The data that stood there before the mark is not
  // restored, while bytes 16-511 survive both steps.
  EXPECT_EQ(run(image, MarkAction::Clear).status, WriteMarkStatus::Cleared);
  after = sector(readAll(image), 62);
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + 16, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(after.begin() + 16, after.end(), data.begin() + 16));
}

TEST_F(WriteMarkTest, OnlyTheWholeMarkCounts) {
  std::vector<std::uint8_t> bytes(kDiskBytes, 0);
  // Byte 15 of the sector stays zero where the mark has a space, so 15 of 16 bytes match and
  // clearing must write nothing.
  std::copy_n("WRITING ENABLED", 15, bytes.begin() + 62 * 512);  // no trailing space
  const std::string image = dir.write("disk.img", bytes);
  EXPECT_EQ(run(image, MarkAction::Clear).status, WriteMarkStatus::NotSet);
  EXPECT_EQ(readAll(image), bytes);
  questions.answer = false;
  // Declined can only come from a question, so the partial mark was treated as data to ask about.
  EXPECT_EQ(run(image, MarkAction::Set).status, WriteMarkStatus::Declined) << "the bytes are data, not a mark";
}

TEST_F(WriteMarkTest, SectorsOwnedByPartitionsOrVolumesAreRefused) {
  struct Case {
    const char* name;
    std::uint32_t start;
    service::MarkSectorUse use;
  };
  // The mark lies in LBA 62. A partition from 32 reaches across it, one from 62 begins on it, and
  // one from 63 begins just past it and leaves it free.
  for (const Case c : {Case{"starts at 32", 32, service::MarkSectorUse::Partition},
                       Case{"starts at 62", 62, service::MarkSectorUse::Partition},
                       Case{"starts at 63", 63, service::MarkSectorUse::Free}}) {
    sample::ImageBytes image(kDiskBytes, 0);
    sample::MbrLayout layout;
    layout.primaries.push_back({sample::kTypeNtfs, c.start, 2048, false});
    ASSERT_TRUE(sample::writeMbr(image, layout).ok());
    const std::string path = dir.write(std::string("mbr-") + std::to_string(c.start) + ".img", image);
    // The first 63 sectors are LBA 0-62, or 32256 bytes, so the sector in question is the last one
    // passed in.
    EXPECT_EQ(service::markSectorUse(std::vector<std::uint8_t>(image.begin(), image.begin() + 63 * 512), 512),
              c.use)
        << c.name;
    const auto outcome = run(path, MarkAction::Set);
    EXPECT_EQ(outcome.status, c.use == service::MarkSectorUse::Free ? WriteMarkStatus::Set : WriteMarkStatus::SectorInUse)
        << c.name;
    // A refusal must leave the image untouched, partition table included.
    if (c.use != service::MarkSectorUse::Free) {
      EXPECT_EQ(readAll(path), image) << c.name;
    }
  }
}

TEST_F(WriteMarkTest, GptLayoutsMadeBySgdisk) {
  if (!haveTool("sgdisk")) GTEST_SKIP() << "sgdisk (gdisk) is not installed";
  struct Case {
    const char* name;
    const char* arguments;
    service::MarkSectorUse use;
  };
  // An entry takes 128 bytes, so the usual 128 entries fill 32 sectors, LBA 2-33, and sector 62 is
  // free. With 512 entries the array fills 128 sectors, LBA 2-129, and covers it. An alignment of
  // 1 lets a partition start at 34, right behind the usual array, and run over 62.
  for (const Case c : {Case{"aligned partition", "-n 1:2048:3900", service::MarkSectorUse::Free},
                       Case{"partition from 34", "-a 1 -n 1:34:3900", service::MarkSectorUse::GptPartition},
                       Case{"512-entry array", "--resize-table=512 -n 1:2048:3900", service::MarkSectorUse::GptEntryArray}}) {
    // Every case starts again from an all-zero image under the same name, so no earlier partition
    // table remains.
    const std::string path = dir.write("gpt.img", std::vector<std::uint8_t>(kDiskBytes, 0));
    const std::string command = std::string("sgdisk ") + c.arguments + " " + path + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto before = readAll(path);
    EXPECT_EQ(service::markSectorUse(std::vector<std::uint8_t>(before.begin(), before.begin() + 63 * 512), 512), c.use)
        << c.name;
    const auto outcome = run(path, MarkAction::Set);
    if (c.use == service::MarkSectorUse::Free) {
      EXPECT_EQ(outcome.status, WriteMarkStatus::Set) << c.name;
    } else {
      EXPECT_EQ(outcome.status, WriteMarkStatus::SectorInUse) << c.name;
      EXPECT_EQ(readAll(path), before) << c.name;
    }
  }
}

TEST_F(WriteMarkTest, AVolumeThatFillsTheDiskOwnsTheSector) {
  if (!haveTool("mkfs.fat")) GTEST_SKIP() << "mkfs.fat (dosfstools) is not installed";
  const std::string path = dir.write("fat.img", std::vector<std::uint8_t>(kDiskBytes, 0));
  // The volume is made on the bare image without a partition table, so it begins at LBA 0 and
  // sector 62 belongs to it.
  ASSERT_EQ(std::system(("mkfs.fat -F 12 " + path + " >/dev/null 2>&1").c_str()), 0);
  const auto before = readAll(path);
  const auto outcome = run(path, MarkAction::Set);
  EXPECT_EQ(outcome.status, WriteMarkStatus::SectorInUse);
  EXPECT_EQ(outcome.use, service::MarkSectorUse::WholeDiskVolume);
  EXPECT_EQ(readAll(path), before);
}

TEST_F(WriteMarkTest, AFailedReadOrWriteNeverBecomesAWrongSector) {
  auto data = seededBytes(kDiskBytes, 7);
  // An empty sector 62 needs no confirmation. Without this the default answer would decline the
  // run before the write fault could show.
  std::fill(data.begin() + 62 * 512, data.begin() + 63 * 512, std::uint8_t{0});
  {
    testing::FaultyDiskProvider faulty(0, data);
    faulty.plan().unreadable = {62};
    EXPECT_EQ(run(faulty, MarkAction::Set).status, WriteMarkStatus::SectorUnreadable);
    EXPECT_EQ(faulty.bytes(), data);
    // The image alone could not prove this: a write of identical bytes would leave it equal, so
    // the write count is checked too.
    EXPECT_EQ(faulty.plan().writes, 0);
  }
  {
    testing::FaultyDiskProvider faulty(0, data);
    faulty.plan().unwritable = {62};
    const auto outcome = run(faulty, MarkAction::Set);
    EXPECT_EQ(outcome.status, WriteMarkStatus::WriteFailed);
    // The outcome names the failing sector and the system error, and the message below has to
    // carry the same LBA to the user.
    EXPECT_EQ(outcome.failure.lba, 62u);
    EXPECT_EQ(outcome.failure.systemCode, EIO);
    EXPECT_EQ(faulty.bytes(), data);
    const auto message = operations::writeMarkMessage(outcome, 0, texts::UiLanguage::English);
    EXPECT_EQ(message.title, "ERROR LOW-LEVEL DISK WRITE");
    EXPECT_NE(message.text.find("LBA 62"), std::string::npos);
  }
}

TEST_F(WriteMarkTest, TheMarkOfADiskWith4096ByteSectorsLiesAtByte62Times4096) {
  testing::MemoryDiskProvider memory;
  auto d = memory.add(0, std::vector<std::uint8_t>(kDiskBytes, 0));
  // The same 2 MiB now make 512 sectors of 4096 bytes, and the mark belongs at byte 62 * 4096 =
  // 253952.
  d->media.bytesPerSector = 4096;
  EXPECT_EQ(run(memory, MarkAction::Set).status, WriteMarkStatus::Set);
  EXPECT_TRUE(std::equal(d->bytes.begin() + 62 * 4096, d->bytes.begin() + 62 * 4096 + 16, "WRITING ENABLED "));
  // Everything before the mark must stay zero, which includes byte 62 * 512 = 31744, where a fixed
  // 512-byte sector size would have put it.
  EXPECT_TRUE(std::all_of(d->bytes.begin(), d->bytes.begin() + 62 * 4096, [](std::uint8_t b) { return b == 0; }));
  // Identification has to look at the same scaled position, or a marked disk would not be reported
  // as writable.
  EXPECT_TRUE(disk::identifyDisk(memory, 0).writeAllowed);
}

TEST_F(WriteMarkTest, ClearingADiskThatDoesNotOpenEndsTheRunWithItsMessage) {
  testing::MemoryDiskProvider memory;
  auto d = memory.add(0, std::vector<std::uint8_t>(kDiskBytes, 0));
  operations::WriteMarkRequest request;
  request.disk = service::confirmedDisk(0, disk::identifyDisk(memory, 0));
  request.action = MarkAction::Clear;
  // The disk is closed off only after it was identified, so the request is valid and the failure
  // arises inside the job.
  d->openable = false;
  const auto outcome = operations::runWriteMarkJob(request, memory, machine, questions);
  EXPECT_EQ(outcome.status, WriteMarkStatus::DiskProblem);
  EXPECT_TRUE(operations::writeMarkEndsRun(outcome));
  // The number in the text comes from the argument 3, not from the request, which used disk 0.
  EXPECT_EQ(operations::writeMarkMessage(outcome, 3, texts::UiLanguage::Russian).text,
            "При работе с диском HD3 возникла проблема.\r\nДальнейшая работа программы невозможна!");
}

}  // namespace
}  // namespace vartena::service_test
