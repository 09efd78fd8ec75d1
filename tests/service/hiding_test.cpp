// Hiding a disk and making it visible again, on images partitioned by sfdisk and sgdisk: the
// bytes hiding leaves, the round trip back to the very same image, what is refused (hidden
// already, sectors 58-61 in use or holding data, a layout changed since, a mounted partition), and
// a failed write of the copy that leaves sectors 0-3 as they were.
#include <gtest/gtest.h>

#include "disk/disk_catalogue.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "operations/hide_job.h"
#include "operations/restore_job.h"
#include "service/disk_hiding.h"
#include "service_fixture.h"
#include "tool_support.h"

namespace vartena::service_test {
namespace {

using operations::HidingStatus;

// Leaves room behind the largest partition used here, which starts at 2048 with 8192 sectors and
// so ends before sector 10240, for the backup GPT in the last sectors.
constexpr std::size_t kImageSectors = 16384;  // 8 MiB
constexpr std::size_t kSector = 512;

// The protective table, byte by byte: not active, CHS 00 02 00, type EE, CHS FF FF FF, first LBA 1,
// 0xFFFFFFFF sectors, then three empty entries.
std::vector<std::uint8_t> protectiveTable() {
  // Four entries of 16 bytes, of which only the first is filled. Its numbers are little-endian: 01
  // 00 00 00 is LBA 1.
  std::vector<std::uint8_t> t(64, 0);
  const std::uint8_t first[16] = {0x00, 0x00, 0x02, 0x00, 0xEE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(std::begin(first), std::end(first), t.begin());
  return t;
}

// Builds partitioned images with the real tools and runs the hiding job on them as disk 0. The two
// tool helpers return an empty path when their tool is missing, which a test has to check before
// it uses the image.
class HidingTest : public ServiceTest {
 protected:
  // Starts from zeros, so whatever else the image holds was put there by the partitioning tool or
  // by the test itself.
  std::string image(const std::string& name) {
    const std::string path = dir.write(name, std::vector<std::uint8_t>(kImageSectors * kSector, 0));
    return path;
  }
  std::string sfdiskImage(const std::string& layout) {
    if (!haveTool("sfdisk")) return {};
    const std::string path = image("mbr.img");
    // The layout passes through the shell's printf, which turns the two characters \n into a line
    // end; that is why the callers write a double backslash. A single quote or a percent sign in a
    // layout would break the command.
    const ToolRun run = runTool("printf '" + layout + "' | sfdisk --no-reread --no-tell-kernel " + shellQuoted(path));
    EXPECT_EQ(run.status, 0) << run.output;
    return path;
  }
  // Fixed GUIDs, so that the image is the same at every run.
  std::string sgdiskImage(const std::string& partitions) {
    if (!haveTool("sgdisk")) return {};
    const std::string path = image("gpt.img");
    // The partition options go in unquoted because the shell has to split them into separate
    // arguments; only the path is quoted.
    const ToolRun run = runTool("sgdisk -U 6E2C7A41-3D1B-4C55-9A0E-0F5C8A1B2C3D " + partitions + " " + shellQuoted(path));
    EXPECT_EQ(run.status, 0) << run.output;
    return path;
  }
  // Identifies the disk anew on each call, so the request describes the disk as it is at that
  // moment, even after an earlier run has changed its first sectors.
  operations::HidingOutcome run(disk::DiskProvider& disks, operations::HidingAction action) {
    operations::HidingRequest request;
    request.disk = service::confirmedDisk(0, disk::identifyDisk(disks, 0));
    return operations::runDiskHidingJob(action, request, disks, machine);
  }
  // Makes a new provider for each run, so that a restore has to find what it needs in the image
  // file and not in a provider left over from hiding.
  operations::HidingOutcome run(const std::string& path, operations::HidingAction action) {
    disk::DiskMap map;
    map[0] = path;
    disk::PathDiskProvider disks(map);
    return run(disks, action);
  }
};

// The bytes of a hidden disk against the image as the tool left it.
void expectHiddenLayout(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
  // Ends this helper only, not the calling test, and keeps the slices below from running past a
  // shortened image.
  ASSERT_EQ(after.size(), before.size());
  // In bytes, 2048 from 29696 on, which end where sector 62 begins.
  EXPECT_EQ(slice(after, 58 * kSector, 4 * kSector), slice(before, 0, 4 * kSector)) << "the copy at 58-61";
  EXPECT_EQ(std::string(after.begin(), after.begin() + 8), "VarTena ");
  // The mark takes bytes 0-7 and the partition table starts at 446, so these 438 bytes are the
  // boot code between them.
  EXPECT_EQ(slice(after, 8, 438), slice(before, 8, 438)) << "bytes 8-445 stay";
  EXPECT_EQ(slice(after, 446, 64), protectiveTable());
  EXPECT_EQ(after[510], 0x55);
  EXPECT_EQ(after[511], 0xAA);
  // On a GPT disk these sectors hold the primary header and the first eight entries of the usual
  // 128 bytes, so clearing them takes the primary GPT away from partitioning tools.
  EXPECT_EQ(slice(after, kSector, 3 * kSector), std::vector<std::uint8_t>(3 * kSector, 0)) << "sectors 1-3";
  EXPECT_EQ(slice(after, 62 * kSector, after.size() - 62 * kSector), slice(before, 62 * kSector, before.size() - 62 * kSector))
      << "nothing from sector 62 on is touched";
}

TEST_F(HidingTest, AnMbrDiskIsHiddenOnceAndRestoredToTheSameBytes) {
  const std::string path = sfdiskImage("label: dos\\nstart=2048, size=8192, type=7\\n");
  if (path.empty()) GTEST_SKIP() << "sfdisk (fdisk) is not installed";
  // Taken before the first run, as hiding changes the file in place.
  const std::vector<std::uint8_t> original = readFile(path);

  const auto hidden = run(path, operations::HidingAction::Hide);
  // Fatal, since the later steps make sense only on a disk that was hidden.
  ASSERT_EQ(hidden.status, HidingStatus::Hidden) << operations::oneLine(operations::hidingMessage(hidden, 0, texts::UiLanguage::English));
  const std::vector<std::uint8_t> afterHide = readFile(path);
  expectHiddenLayout(original, afterHide);
  // sfdisk sees the protective entry alone, no longer the partition at 2048.
  const ToolRun dumped = runTool("sfdisk -d " + shellQuoted(path));
  EXPECT_NE(dumped.output.find("type=ee"), std::string::npos) << dumped.output;
  EXPECT_EQ(dumped.output.find("2048"), std::string::npos) << dumped.output;

  EXPECT_EQ(run(path, operations::HidingAction::Hide).status, HidingStatus::AlreadyHidden);
  EXPECT_EQ(readFile(path), afterHide) << "hiding twice writes nothing";

  ASSERT_EQ(run(path, operations::HidingAction::Restore).status, HidingStatus::Restored);
  EXPECT_EQ(readFile(path), original) << "the round trip gives back the very same image";
  // Restoring put the original sector 0 back and the mark went with it, so a second restore finds
  // nothing to undo.
  EXPECT_EQ(run(path, operations::HidingAction::Restore).status, HidingStatus::NotHidden);
  EXPECT_EQ(run(path, operations::HidingAction::Hide).status, HidingStatus::Hidden) << "hidden again after restoring";
}

TEST_F(HidingTest, AGptDiskKeepsItsBackupTableWhichToolsStillRead) {
  // The disk GUID comes from the helper and the partition's GUID from -u, which sgdisk would
  // otherwise choose at random.
  const std::string path = sgdiskImage("-n 1:2048:+2M -u 1:0B7E2C11-5E6A-4F2B-8C3D-112233445566 -t 1:0700");
  if (path.empty()) GTEST_SKIP() << "sgdisk (gdisk) is not installed";
  const std::vector<std::uint8_t> original = readFile(path);

  ASSERT_EQ(run(path, operations::HidingAction::Hide).status, HidingStatus::Hidden);
  expectHiddenLayout(original, readFile(path));
  // What the dialog warns about: the backup GPT at the end still names the partition.
  const ToolRun listed = runTool("sgdisk -p " + shellQuoted(path));
  // The start sector can no longer come from the cleared primary header; sgdisk falls back to the
  // backup in the last sectors, which hiding leaves alone.
  EXPECT_NE(listed.output.find("2048"), std::string::npos) << listed.output;

  ASSERT_EQ(run(path, operations::HidingAction::Restore).status, HidingStatus::Restored);
  EXPECT_EQ(readFile(path), original);
}

TEST_F(HidingTest, SectorsFiftyEightToSixtyOneInUseOrHoldingDataAreNeverWritten) {
  // The tool selects the helper that builds the image, and CopyAreaData as the expected status
  // also makes the loop plant data in the copy area.
  struct Case {
    const char* name;
    const char* tool;
    std::string layout;
    HidingStatus expected;
  };
  // The first two partitions cover LBA 58-61 themselves. In the third case the partition is far
  // away, but 128 entries of 128 bytes fill 32 sectors, 50-81. The option -a 1 keeps sgdisk from
  // moving a start at 34 up to its usual alignment.
  const std::vector<Case> cases = {
      {"gpt partition at LBA 34", "sgdisk", "-a 1 -n 1:34:+1M", HidingStatus::CopyAreaInUse},
      {"mbr partition at LBA 40", "sfdisk", "label: dos\\nstart=40, size=4096, type=83\\n", HidingStatus::CopyAreaInUse},
      {"gpt entry array at LBA 50", "sgdisk", "-j 50 -n 1:2048:+1M", HidingStatus::CopyAreaInUse},
      {"boot loader bytes in 58-61", "sfdisk", "label: dos\\nstart=2048, size=4096, type=83\\n", HidingStatus::CopyAreaData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A skip leaves the whole test, so the cases after a missing tool do not run either.
    if (!haveTool(c.tool)) GTEST_SKIP() << c.tool << " is not installed";
    const std::string path = std::string(c.tool) == "sgdisk" ? sgdiskImage(c.layout) : sfdiskImage(c.layout);
    // Byte 30308, inside sector 59. No partition covers it, so only a look at the contents of the
    // area can reveal it.
    if (c.expected == HidingStatus::CopyAreaData) writeFileAt(path, 59 * kSector + 100, seededBytes(64, 59));
    // Read after the planting, so that the comparison covers the planted bytes too.
    const std::vector<std::uint8_t> before = readFile(path);
    EXPECT_EQ(run(path, operations::HidingAction::Hide).status, c.expected);
    EXPECT_EQ(readFile(path), before);
  }
}

TEST_F(HidingTest, AFailedWriteOfTheCopyLeavesSectorsZeroToThreeUntouched) {
  // Asked before the image is built, because its path goes straight into readFile here.
  if (!haveTool("sfdisk")) GTEST_SKIP() << "sfdisk (fdisk) is not installed";
  const std::vector<std::uint8_t> original = readFile(sfdiskImage("label: dos\\nstart=2048, size=8192, type=7\\n"));
  testing::FaultyDiskProvider disks(0, original);
  // The first sector of the copy fails. Had sector 0 been rewritten before the copy was complete,
  // such a failure would leave a disk with neither its old table nor a full copy of it.
  disks.plan().unwritable = {58};
  const auto o = run(disks, operations::HidingAction::Hide);
  EXPECT_EQ(o.status, HidingStatus::CopyWriteFailed);
  EXPECT_EQ(o.failure.lba, 58u);
  // Compares the whole disk, so sectors 59-61 must be unchanged as well.
  EXPECT_EQ(disks.bytes(), original);
  const auto message = operations::hidingMessage(o, 0, texts::UiLanguage::English);
  EXPECT_NE(message.text.find("The write stopped at LBA 58"), std::string::npos) << message.text;
}

TEST_F(HidingTest, RestoringRefusesALayoutWrittenOverOrADamagedCopy) {
  if (!haveTool("sfdisk")) GTEST_SKIP() << "sfdisk (fdisk) is not installed";
  const std::string path = sfdiskImage("label: dos\\nstart=2048, size=8192, type=7\\n");
  ASSERT_EQ(run(path, operations::HidingAction::Hide).status, HidingStatus::Hidden);
  const std::vector<std::uint8_t> hidden = readFile(path);

  struct Case {
    const char* name;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    HidingStatus expected;
  };
  // Each case damages one thing that restoring checks: the cleared sector 1, the boot code at
  // bytes 8-445, the 55 AA of the copied sector 0 at byte 30206, and the first letter of the mark.
  // In the first two, putting the copy back would wipe out what was written since.
  const std::vector<Case> cases = {
      {"a GPT header written to sector 1", kSector, {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'}, HidingStatus::LayoutChanged},
      {"boot code in sector 0 changed", 100, {0x90, 0x90}, HidingStatus::LayoutChanged},
      {"the copy without 55 AA", 58 * kSector + 510, {0, 0}, HidingStatus::CopyDamaged},
      {"the mark gone", 0, {'X'}, HidingStatus::NotHidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the hidden image back first, so that each case has its own damage alone and not that of
    // the cases before it.
    writeFileAt(path, 0, hidden);
    writeFileAt(path, c.offset, c.bytes);
    const std::vector<std::uint8_t> before = readFile(path);
    EXPECT_EQ(run(path, operations::HidingAction::Restore).status, c.expected);
    // A refusal must leave the changed disk exactly as it was found.
    EXPECT_EQ(readFile(path), before);
  }
}

TEST_F(HidingTest, ADiskWithAMountedPartitionIsRefusedAndTheTableIsReReadAfterHiding) {
  std::vector<std::uint8_t> bytes(kImageSectors * kSector, 0);
  bytes[510] = 0x55;
  // The entry goes to the first slot of the table, at byte 446; its start 00 08 00 00 is 0x800, or
  // 2048.
  bytes[511] = 0xAA;
  const std::uint8_t entry[16] = {0, 0, 0, 0, 0x83, 0, 0, 0, 0x00, 0x08, 0, 0, 0x00, 0x10, 0, 0};  // LBA 2048, 4096 sectors
  std::copy(std::begin(entry), std::end(entry), bytes.begin() + 446);
  testing::MemoryDiskProvider disks;
  auto memory = disks.add(0, bytes);
  // The fake disk and its partition need matching sysfs entries, since the mount below names the
  // partition only by its device number 65:1.
  memory->identity = sysfs.addDisk("sdq", 65, 0);
  sysfs.addPartition("sdq", "sdq1", 65, 1);
  // What the memory disk answers when the job asks for the partition table to be re-read.
  memory->reread = disk::TableReread::Reread;

  sysfs.mount(65, 1, "/media/data");
  auto o = run(disks, operations::HidingAction::Hide);
  EXPECT_EQ(o.status, HidingStatus::Refused);
  EXPECT_EQ(o.refusal, service::WriteRefusal::MountedPartition);
  EXPECT_EQ(memory->bytes, bytes);

  // An empty mount table takes the place of the one with 65:1, so the same request now goes
  // through.
  machine.mountInfo = dir.write("unmounted", {});
  o = run(disks, operations::HidingAction::Hide);
  EXPECT_EQ(o.status, HidingStatus::Hidden);
  // The count covers both runs, so the refused one must not have asked for a re-read.
  EXPECT_EQ(memory->rereads, 1);
  EXPECT_EQ(o.table, disk::TableReread::Reread);
  const auto message = operations::hidingMessage(o, 0, texts::UiLanguage::English);
  EXPECT_NE(message.text.find("re-read the partition table"), std::string::npos) << message.text;
}

TEST(HidingEligibility, TheDialogOffersEachDiskInTheRightRole) {
  disk::DiskRecord hard;
  hard.present = true;
  std::vector<std::uint8_t> plain(512, 0);
  plain[510] = 0x55;
  plain[511] = 0xAA;
  std::vector<std::uint8_t> hidden = plain;
  std::copy_n("VarTena ", 8, hidden.begin());
  // Byte 4 of the first table entry is its type, here the protective EE.
  hidden[446 + 4] = 0xEE;
  std::vector<std::uint8_t> older = hidden;
  older[3] = 't';  // "Vart": the older mark counts too
  std::vector<std::uint8_t> unsigned0(512, 0);
  disk::DiskRecord flash = hard;
  flash.mediaKind = disk::MediaKind::Flash;
  // Left as constructed, without `present` being set.
  disk::DiskRecord absent;

  // Points at the records and sectors above, which must outlive the table of cases.
  struct Case {
    const char* name;
    const disk::DiskRecord* record;
    const std::vector<std::uint8_t>* head;
    bool systemDisk;
    bool hide;
    bool restore;
  };
  // No disk is offered for both actions. The mark decides between them, while a missing 55 AA,
  // flash media or an absent disk rules out both.
  const std::vector<Case> cases = {
      {"a plain disk", &hard, &plain, false, true, false},
      {"the system disk", &hard, &plain, true, false, false},
      {"a hidden disk", &hard, &hidden, false, false, true},
      {"an older hidden disk", &hard, &older, false, false, true},
      {"no 55 AA", &hard, &unsigned0, false, false, false},
      {"flash media", &flash, &plain, false, false, false},
      {"an absent disk", &absent, &plain, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asks the eligibility functions directly with a record and its first sector; no job runs and
    // nothing is written.
    EXPECT_EQ(service::canHideDisk(*c.record, *c.head, c.systemDisk, false), c.hide);
    EXPECT_EQ(service::canRestoreDisk(*c.record, *c.head), c.restore);
  }
}

}  // namespace
}  // namespace vartena::service_test
