// Cleaning a logical disk of old data, on volumes made by mkntfs + ntfs-3g and mkfs.fat + mtools:
// after stage one the deleted files' names and resident contents are gone from the image, every
// live file reads back the same through the tools, ntfsfix -n and fsck.fat -n find nothing wrong
// and new files can still be made; a mounted volume is refused for stage one; stage two fills the
// free space of a mounted volume so that a deleted file's clusters are zeros. The MFT walk across
// runs that split records is checked on a volume written here byte by byte.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "disk/disk_catalogue.h"
#include "fixtures/faulty_disk.h"
#include "fixtures/memory_disk.h"
#include "ntfs/record_builder.h"
#include "operations/clean_job.h"
#include "service/free_space_fill.h"
#include "service/volume_cleaning.h"
#include "service_fixture.h"
#include "tool_support.h"

namespace vartena::service_test {
namespace {

using operations::CleanStatus;
constexpr std::size_t kSector = 512;

// A mount by ntfs-3g that is always undone, also when the test fails.
class NtfsMount {
 public:
  // The result of mkdir is not looked at, because a test may mount at the same point again.
  // Whether the mount worked is told by mounted(), which callers check before they use the folder.
  NtfsMount(const std::string& image, const std::string& point) : m_point(point) {
    ::mkdir(point.c_str(), 0700);
    m_mounted = runTool("ntfs-3g " + shellQuoted(image) + " " + shellQuoted(point)).status == 0;
  }
  ~NtfsMount() { unmount(); }
  bool mounted() const { return m_mounted; }
  // The flag makes a second call do nothing, so a caller can unmount early and leave the
  // destructor to run afterwards. Tests that read the image do so after this, when the driver has
  // written out what it held.
  void unmount() {
    if (!m_mounted) return;
    (void)runTool("sync; fusermount -u " + shellQuoted(m_point));
    m_mounted = false;
  }

 private:
  std::string m_point;
  bool m_mounted = false;
};

std::string fileText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The stream closes when the function returns, so the content has left the program before the next
// step looks at the file.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Names come in the order readdir gives, so callers that compare lists must sort them. A folder
// that cannot be opened gives an empty list, the same as an empty folder.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

class CleaningTest : public ServiceTest {
 protected:
  // Serves the image as disk 0. Each call replaces disks and so destroys the provider that an
  // earlier job was given: finish with one job before asking for the next.
  operations::CleanJob job(const std::string& image, char letter = 'C') {
    map[0] = image;
    disks = std::make_unique<disk::PathDiskProvider>(map);
    operations::CleanRequest request;
    request.letter = letter;
    return operations::CleanJob(request, *disks, machine);
  }
  // Stage one on the image's only volume, to its end.
  operations::CleanOutcome cleanRecords(const std::string& image) {
    // The two prepare steps come before the run, in this order. Each returns an outcome only when
    // it refuses, and an empty optional means go on. The first refusal is handed back as the
    // result, so a test compares one status whichever step ended the job.
    operations::CleanJob j = job(image);
    if (auto refused = j.prepare()) return *refused;
    if (auto refused = j.prepareRecords()) return *refused;
    operations::CleanCounters counters;
    return j.runRecords(counters);
  }
  // The mount table of the fake machine names the image file as mounted (as ntfs-3g's does).
  void mountImageInFakeTable(const std::string& image) {
    // Appended, so that the lines already in the table stay. The mount point is the fifth field,
    // and the source after the dash is the image's path, by which the volume can be recognised as
    // mounted.
    std::ofstream(machine.mountInfo, std::ios::app) << "90 28 0:77 / /media/volume rw,relatime - fuseblk " << image
                                                    << " rw,user_id=0,group_id=0\n";
  }

  disk::DiskMap map;
  std::unique_ptr<disk::PathDiskProvider> disks;
};

// ---- NTFS ----

struct NtfsFiles {
  std::map<std::string, std::string> live;  // path in the volume -> content
  std::vector<std::string> deletedNames;    // of files deleted from the root (their names live only in their records)
  // Both marks are searched for in the raw bytes of the whole image, so their text must not occur
  // in any live file.
  std::string residentMark = "RESIDENT-DELETED-MARK-7Q";
  std::string bigMark = "CLUSTERS-OF-A-DELETED-FILE-9Z";
};

// Fills a fresh volume through ntfs-3g: live files in the root and a folder, deleted ones (small
// files whose contents sit in their records, a big one in clusters, a crowd that grows the MFT).
bool populateNtfs(const std::string& image, const std::string& point, NtfsFiles& files) {
  // A failed mount returns false, which the tests turn into a skip, since it says nothing about
  // the cleaning.
  NtfsMount mount(image, point);
  if (!mount.mounted()) return false;
  ::mkdir((point + "/folder").c_str(), 0755);
  const auto seeded = seededBytes(70000, 5);
  files.live["/live_small.txt"] = "a small live file";
  files.live["/live_big.bin"] = fileText(seeded);
  files.live["/folder/inside.txt"] = "inside a folder";
  for (const auto& [path, content] : files.live) writeFile(point + path, content);
  std::string resident;
  // Eight marks of 24 characters make 192 bytes, small enough to stay inside a record of 1 KiB.
  for (int i = 0; i < 8; ++i) resident += files.residentMark;
  // The mark is 29 characters long, far shorter than the smallest cluster used here, 512 bytes.
  // One cluster left over would therefore still show a whole mark.
  std::string big;
  while (big.size() < 200000) big += files.bigMark;
  files.deletedNames = {"gone_resident_QZ1.txt", "gone_big_QZ2.bin"};
  writeFile(point + "/gone_resident_QZ1.txt", resident);
  writeFile(point + "/gone_big_QZ2.bin", big);
  for (int i = 0; i < 300; ++i) writeFile(point + "/folder/crowd" + std::to_string(i) + ".txt", "crowd " + std::to_string(i));
  (void)runTool("sync");
  // Deletion comes after the sync, so that names and contents have reached the image first.
  // Otherwise the driver could drop them unwritten, and the tests would have no remains to look
  // for.
  for (const std::string& name : files.deletedNames) ::unlink((point + "/" + name).c_str());
  for (int i = 0; i < 300; ++i) ::unlink((point + "/folder/crowd" + std::to_string(i) + ".txt").c_str());
  mount.unmount();
  return true;
}

// With -n ntfsfix only reports and writes nothing, so the check can be repeated on the same image.
// Both the exit status and the closing message must agree.
void expectNtfsSound(const std::string& image) {
  const ToolRun fix = runTool("ntfsfix -n " + shellQuoted(image));
  EXPECT_EQ(fix.status, 0) << fix.output;
  EXPECT_NE(fix.output.find("processed successfully"), std::string::npos) << fix.output;
}

void expectLiveFiles(const std::string& image, const NtfsFiles& files) {
  for (const auto& [path, content] : files.live) {
    // Error output is dropped inside the braces, so that only the file's own bytes are compared.
    const ToolRun cat = runTool("{ ntfscat " + shellQuoted(image) + " " + shellQuoted(path) + " 2>/dev/null; }");
    EXPECT_EQ(cat.status, 0) << path;
    // Compared inside EXPECT_TRUE so that a difference does not print 70000 bytes of binary
    // content.
    EXPECT_TRUE(cat.output == content) << path << " differs after cleaning";
  }
}

TEST_F(CleaningTest, StageOneOnNtfsZeroesTheRecordsNotInUseAndNothingElse) {
  for (const char* tool : {"mkntfs", "ntfs-3g", "ntfsfix", "ntfscat", "fusermount"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "/dev/fuse cannot be used here";
  struct Case {
    const char* name;
    const char* options;
  };
  const std::vector<Case> cases = {
      {"records of 1 KiB, clusters of 4 KiB", ""},
      {"records of 4 KiB on 4 KiB sectors", "-s 4096"},
      {"clusters of 512 bytes, two per record", "-c 512"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = dir.file("ntfs.img");
    // Each case uses the same file name, so the former image is removed first. Otherwise truncate
    // would keep its old contents, and marks from one case could turn up in the next.
    ASSERT_EQ(runTool("rm -f " + shellQuoted(image) + "; truncate -s 48M " + shellQuoted(image) + " && mkntfs -q -F -f " + c.options +
                      " " + shellQuoted(image))
                  .status,
              0);
    NtfsFiles files;
    if (!populateNtfs(image, dir.file("mnt"), files)) GTEST_SKIP() << "ntfs-3g cannot mount here";
    const auto before = readFile(image);
    // The remains must be there before the cleaning, or their absence afterwards would prove
    // nothing.
    for (const std::string& name : files.deletedNames) ASSERT_TRUE(contains(before, utf16le(name))) << name;
    ASSERT_TRUE(contains(before, files.residentMark));

    const auto o = cleanRecords(image);
    ASSERT_EQ(o.status, CleanStatus::RecordsCleaned) << operations::oneLine(operations::cleanMessage(o, texts::UiLanguage::English));
    // A lower bound, 2 + 300, because the volume may hold other records that are not in use.
    EXPECT_GE(o.cleaned, 302u) << "the two deleted files and the crowd";
    const auto after = readFile(image);
    for (const std::string& name : files.deletedNames) EXPECT_FALSE(contains(after, utf16le(name))) << name;
    EXPECT_FALSE(contains(after, files.residentMark)) << "a deleted resident file's contents";
    EXPECT_TRUE(contains(after, files.bigMark)) << "free clusters are stage two's";
    expectNtfsSound(image);
    expectLiveFiles(image, files);

    // A new file can still be made, and the volume stays sound.
    {
      // The inner scope ends the mount before the image is checked from outside.
      NtfsMount mount(image, dir.file("mnt"));
      ASSERT_TRUE(mount.mounted());
      writeFile(dir.file("mnt") + "/new_after_cleaning.txt", "made after the cleaning");
    }
    expectNtfsSound(image);
    EXPECT_EQ(runTool("{ ntfscat " + shellQuoted(image) + " /new_after_cleaning.txt 2>/dev/null; }").output, "made after the cleaning");
  }
}

TEST_F(CleaningTest, AMountedVolumeIsRefusedForStageOneAndOfferedStageTwo) {
  if (!haveTool("mkntfs")) GTEST_SKIP() << "mkntfs is not installed";
  const std::string image = dir.file("ntfs.img");
  ASSERT_EQ(runTool("truncate -s 16M " + shellQuoted(image) + " && mkntfs -q -F -f " + shellQuoted(image)).status, 0);
  const auto before = readFile(image);
  // The table is changed before the job is made, so the job meets the volume as already mounted.
  mountImageInFakeTable(image);
  operations::CleanJob j = job(image);
  // Being mounted is no reason for prepare to refuse. Only prepareRecords does, which leaves the
  // job usable for the free space that the message then offers.
  ASSERT_FALSE(j.prepare().has_value());
  EXPECT_TRUE(j.mounted());
  const auto refused = j.prepareRecords();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->status, CleanStatus::MountedForRecords);
  // The detail is the mount point from the fake table's line, not the image's path.
  EXPECT_EQ(refused->detail, "/media/volume");
  EXPECT_EQ(readFile(image), before);
  EXPECT_NE(operations::freeSpaceOffer(*refused, texts::UiLanguage::English).message.text.find("Zero the free space now?"),
            std::string::npos);

  // The write guard itself refuses the mounted image as well, whoever asks.
  service::GuardRequest guard;
  // The target is the volume that the job itself confirmed, so the refusal comes from the mount
  // and not from a mismatch of disks.
  guard.target = j.volume().confirmed;
  EXPECT_EQ(service::openForWriting(*disks, guard, machine).refusal, service::WriteRefusal::MountedPartition);
}

TEST_F(CleaningTest, APartitionOfAMountedBlockDeviceIsRefusedForStageOne) {
  if (!haveTool("mkfs.fat")) GTEST_SKIP() << "mkfs.fat is not installed";
  // A disk with one FAT-32 partition at 2048, served as the block device sdq of the fake machine.
  const std::string volume = dir.file("part.img");
  ASSERT_EQ(runTool("mkfs.fat -F 32 -C " + shellQuoted(volume) + " 40960").status, 0);
  // The MBR and the gap after it fill sectors 0 to 2047, so the volume appended below starts at
  // sector 2048.
  std::vector<std::uint8_t> bytes(2048 * kSector, 0);
  bytes[510] = 0x55;
  bytes[511] = 0xAA;
  const std::uint8_t entry[16] = {0, 0, 0, 0, 0x0C, 0, 0, 0, 0x00, 0x08, 0, 0, 0x00, 0xA0, 0x01, 0};  // 2048, 81920 sectors
  std::copy(std::begin(entry), std::end(entry), bytes.begin() + 446);
  const auto part = readFile(volume);
  bytes.insert(bytes.end(), part.begin(), part.end());
  testing::MemoryDiskProvider memory;
  auto disk0 = memory.add(0, bytes);
  // The identity makes the disk in memory count as sdq. The mount is then recorded under the
  // partition's device numbers, 65:1, not under a file path as in the test above.
  disk0->identity = sysfs.addDisk("sdq", 65, 0);
  sysfs.addPartition("sdq", "sdq1", 65, 1);
  // The same start as in the partition table, so that the volume and sdq1 can be matched.
  std::ofstream(sysfs.sysRoot() + "/block/sdq/sdq1/start") << "2048\n";
  sysfs.mount(65, 1, "/media/usb");
  operations::CleanRequest request;
  // A lower-case letter is accepted as well.
  request.letter = 'c';
  operations::CleanJob j(request, memory, machine);
  ASSERT_FALSE(j.prepare().has_value());
  const auto refused = j.prepareRecords();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->status, CleanStatus::MountedForRecords);
  EXPECT_EQ(disk0->bytes, bytes);
}

// A volume written here: 512-byte clusters, 1 KiB records, the MFT in three runs of 49, 8 and 7
// clusters, so that records 24 and 28 each lie half in one run and half in the next. Records 1-23
// are reserved and not in use; 25 and 29 are in use; 24, 26, 28 and 31 are free with bytes in
// them; 27 and 30 are all zeros.
struct SplitMftVolume {
  static constexpr std::uint64_t kSectors = 400;
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSectors * kSector, 0);
  // Where half h of record r lies: runs at LCN 20 (49 clusters), 100 (8) and 200 (7).
  static std::uint64_t halfAt(std::uint64_t r, std::uint64_t h) {
    // A record is two clusters long, so half h of record r is VCN 2r + h. Record 24 has VCNs 48
    // and 49, at LCNs 68 and 100. Record 28 has 56 and 57, at LCNs 107 and 200.
    const std::uint64_t vcn = 2 * r + h;
    const std::uint64_t lcn = vcn < 49 ? 20 + vcn : vcn < 57 ? 100 + (vcn - 49) : 200 + (vcn - 57);
    return lcn * kSector;
  }
  void putRecord(std::uint64_t r, const std::vector<std::uint8_t>& record) {
    for (std::uint64_t h = 0; h < 2; ++h)
      std::copy_n(record.begin() + static_cast<long>(h * kSector), kSector, bytes.begin() + static_cast<long>(halfAt(r, h)));
  }
  // Only the signature and the flags make this a record; it has no attributes. Flag 1 means in
  // use, 3 a directory in use and 0 free. The mark stands in both halves, so a half that was
  // missed or wrongly zeroed shows up in the comparison.
  static std::vector<std::uint8_t> plain(std::uint16_t flags, const std::string& mark) {
    std::vector<std::uint8_t> r(1024, 0);
    std::copy_n("FILE", 4, r.begin());
    disk::put16(r, 0x16, flags);
    std::copy(mark.begin(), mark.end(), r.begin() + 100);  // in the first half
    std::copy(mark.begin(), mark.end(), r.begin() + 600);  // and in the second
    return r;
  }
  SplitMftVolume() {
    // Only the boot sector fields that describe the layout are filled in: 512 bytes per sector,
    // one sector per cluster, the sector count and the place and size of the records.
    std::copy_n("NTFS    ", 8, bytes.begin() + 3);
    disk::put16(bytes, 0x0B, 512);
    bytes[0x0D] = 1;
    disk::put64(bytes, 0x28, kSectors - 1);
    disk::put64(bytes, 0x30, 20);  // the MFT's first cluster
    // Read as a signed byte this is -10, and a negative value gives the record size as a power of
    // two.
    bytes[0x40] = 0xF6;            // records of 2^10 bytes
    bytes[510] = 0x55;
    bytes[511] = 0xAA;
    ntfs::test::RecordBuilder mft;
    // Each run's start is relative to the one before: 20, then 20 + 80 = 100, then 100 + 100 =
    // 200. The lengths add up to 64 clusters, which is 32 KiB or 32 records.
    mft.recordNumber(0).nonResidentData(32 * 1024, 32 * 1024, ntfs::test::encodeRuns({{49, 20}, {8, 80}, {7, 100}}));
    std::vector<std::uint8_t> record0 = mft.build();
    disk::put64(record0, mft.attributeOffset(0) + 0x18, 63);  // the highest VCN
    putRecord(0, record0);
    // These have the flag of a free record but must survive: a walk that went by the flag alone
    // would erase them.
    for (std::uint64_t r = 1; r < 24; ++r) putRecord(r, plain(0, "SYSTEM-RESERVED"));
    // Records 27 and 30 are left out here and so keep the zeros of the fresh volume.
    const std::map<std::uint64_t, std::pair<std::uint16_t, std::string>> user = {
        {24, {0, "FREE-SPLIT-24"}}, {25, {1, "LIVE-25"}}, {26, {0, "FREE-26"}}, {28, {0, "FREE-SPLIT-28"}},
        {29, {3, "LIVE-DIR-29"}},   {31, {0, "FREE-31"}}};
    for (const auto& [r, rec] : user) putRecord(r, plain(rec.first, rec.second));
  }
  // The volume with both halves of these records zeroed.
  std::vector<std::uint8_t> withZeroed(const std::vector<std::uint64_t>& records) const {
    // Works on a copy, so the original stays at hand. The tests compare the result with the whole
    // disk, which also catches a write outside the MFT.
    std::vector<std::uint8_t> out = bytes;
    for (const std::uint64_t r : records)
      for (std::uint64_t h = 0; h < 2; ++h) std::fill_n(out.begin() + static_cast<long>(halfAt(r, h)), kSector, 0);
    return out;
  }
};

// Goes the way a real cleaning does: the guard opens the disk, the layout comes from the boot
// sector and the walk follows. The volume starts at sector 0, as there is no partition table. A
// failed step is reported by EXPECT and gives a default result, because ASSERT cannot be used in a
// function that returns a value.
service::CleanResult cleanSplitMft(disk::DiskProvider& disks, const service::MachineView& machine,
                                   const std::vector<std::uint8_t>& bytes, service::CleanProgress& progress) {
  service::GuardRequest guard;
  guard.target = service::confirmedDisk(0, disk::identifyDisk(disks, 0));
  auto opened = service::openForWriting(disks, guard, machine);
  EXPECT_TRUE(opened.disk);
  const auto layout = service::ntfsCleanLayout(disk::ByteSpan(bytes.data(), kSector), 0);
  EXPECT_TRUE(layout.has_value());
  if (!opened.disk || !layout) return {};
  EXPECT_EQ(layout->recordBytes, 1024u);
  return service::cleanMftRecords(*opened.disk, *layout, progress);
}

TEST_F(CleaningTest, TheMftIsWalkedAsOneStreamAcrossRunsThatSplitRecords) {
  const SplitMftVolume volume;
  testing::MemoryDiskProvider memory;
  auto disk0 = memory.add(0, volume.bytes);
  service::CleanProgress progress;
  const service::CleanResult result = cleanSplitMft(memory, machine, volume.bytes, progress);
  ASSERT_EQ(result.end, service::CleanEnd::Complete);
  EXPECT_EQ(result.examined, 32u);
  // The four are 24, 26, 28 and 31. Records 27 and 30 are free too, but they are zeros already and
  // are not counted.
  EXPECT_EQ(result.cleaned, 4u);
  // Progress counts sectors here, two for each of the 32 records.
  EXPECT_EQ(progress.operation.done.load(), 64u);
  EXPECT_TRUE(disk0->bytes == volume.withZeroed({24, 26, 28, 31})) << "exactly both halves of the four free records";
}

TEST_F(CleaningTest, ARecordWithAnUnreadableSectorIsNeverWritten) {
  const SplitMftVolume volume;
  testing::FaultyDiskProvider faulty(0, volume.bytes);
  // VCN 57 is the first cluster of the third run, so this is sector 200.
  faulty.plan().unreadable = {SplitMftVolume::halfAt(28, 1) / kSector};  // the second half of a split record
  service::CleanProgress progress;
  const service::CleanResult result = cleanSplitMft(faulty, machine, volume.bytes, progress);
  ASSERT_EQ(result.end, service::CleanEnd::Complete);
  // One bad sector does not stop the walk: it still ends as Complete, and the record is counted as
  // unreadable instead of cleaned. Its readable first half must keep its bytes too, since half a
  // record zeroed would be worse than none.
  EXPECT_EQ(result.unreadable, 1u);
  EXPECT_EQ(result.cleaned, 3u);
  EXPECT_TRUE(faulty.bytes() == volume.withZeroed({24, 26, 31})) << "record 28 is kept whole";
}

TEST_F(CleaningTest, AFailedWriteStopsTheStageAtItsLba) {
  const SplitMftVolume volume;
  testing::FaultyDiskProvider faulty(0, volume.bytes);
  // VCN 52 lies in the second run, at LCN 100 + 3, so the failure must be reported at sector 103
  // of the disk and not at a position within the MFT.
  faulty.plan().unwritable = {SplitMftVolume::halfAt(26, 0) / kSector};
  service::CleanProgress progress;
  const service::CleanResult result = cleanSplitMft(faulty, machine, volume.bytes, progress);
  EXPECT_EQ(result.end, service::CleanEnd::WriteFailed);
  EXPECT_EQ(result.failure.lba, SplitMftVolume::halfAt(26, 0) / kSector);
}

// ---- FAT-32 ----

TEST_F(CleaningTest, StageOneOnFat32ErasesDeletedEntriesInTheWholeTree) {
  for (const char* tool : {"mkfs.fat", "fsck.fat", "mcopy", "mmd", "mdel", "mtype"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  const std::string tools = "MTOOLS_SKIP_CHECK=1 ";
  // The cleaning has to work both with the usual two FATs and with a single one.
  for (const char* fats : {"-f 2", "-f 1"}) {
    SCOPED_TRACE(fats);
    const std::string image = dir.file("fat.img");
    // With -C mkfs.fat creates the file itself, so the image of the former case is removed first.
    // The size is in blocks of 1 KiB, which makes 64 MiB.
    ASSERT_EQ(runTool("rm -f " + shellQuoted(image) + "; mkfs.fat -F 32 " + std::string(fats) + " -C " + shellQuoted(image) + " 65536").status, 0);
    const std::string img = " -i " + shellQuoted(image) + " ";
    const std::map<std::string, std::string> live = {
        {"/live.txt", "LIVE-FAT-CONTENT"}, {"/a/b/c/kept_in_the_deepest_folder.txt", fileText(seededBytes(9000, 2))}};
    ASSERT_EQ(runTool(tools + "mmd" + img + "::/a ::/a/b ::/a/b/c").status, 0);
    for (const auto& [path, content] : live) {
      writeFile(dir.file("src"), content);
      ASSERT_EQ(runTool(tools + "mcopy" + img + shellQuoted(dir.file("src")) + " ::" + path).status, 0);
    }
    std::string deleted;
    while (deleted.size() < 5000) deleted += "DELETED-FAT-MARK";
    writeFile(dir.file("src"), deleted);
    // One file in the root, one three folders deep and one whose name fits a short entry, so the
    // walk must reach each level and erase both kinds of entry.
    for (const char* path : {"::/Deleted_In_The_Root_QZA.txt", "::/a/b/c/Deleted_Three_Deep_QZB.txt", "::/a/short.txt"})
      ASSERT_EQ(runTool(tools + "mcopy" + img + shellQuoted(dir.file("src")) + " " + path).status, 0);
    ASSERT_EQ(runTool(tools + "mdel" + img + "::/Deleted_In_The_Root_QZA.txt ::/a/b/c/Deleted_Three_Deep_QZB.txt ::/a/short.txt").status, 0);
    const auto before = readFile(image);
    // Pieces of the long names as their entries hold them (5, 6 and 2 characters at a time).
    const std::vector<std::string> pieces = {"Delet", "t_QZA.", "_QZB.t"};
    for (const std::string& piece : pieces) ASSERT_TRUE(contains(before, utf16le(piece))) << piece;
    ASSERT_TRUE(contains(before, "HORT   TXT"));  // the short entry of short.txt, its first byte now E5
    ASSERT_TRUE(contains(before, "ELETE~1TXT"));   // those of the long names

    const auto o = cleanRecords(image);
    // A FAT-32 volume has no records, so success has its own status here.
    ASSERT_EQ(o.status, CleanStatus::DirectoriesCleaned) << operations::oneLine(operations::cleanMessage(o, texts::UiLanguage::English));
    const auto after = readFile(image);
    for (const std::string& piece : pieces) EXPECT_FALSE(contains(after, utf16le(piece))) << piece;
    EXPECT_FALSE(contains(after, "HORT   TXT"));
    EXPECT_FALSE(contains(after, "ELETE~1TXT"));
    const ToolRun fsck = runTool("fsck.fat -n " + shellQuoted(image));
    EXPECT_EQ(fsck.status, 0) << fsck.output;
    for (const auto& [path, content] : live) EXPECT_TRUE(runTool(tools + "mtype" + img + "::" + path).output == content) << path;
    // New files still go in, and the volume stays sound.
    ASSERT_EQ(runTool(tools + "mcopy" + img + shellQuoted(dir.file("src")) + " ::/a/b/new_after.txt").status, 0);
    EXPECT_EQ(runTool("fsck.fat -n " + shellQuoted(image)).status, 0);
  }
}

TEST_F(CleaningTest, ADirectoryChainThatLoopsEndsTheWalk) {
  for (const char* tool : {"mkfs.fat", "mmd", "mcopy", "mdel", "mshowfat"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  const std::string image = dir.file("fat.img");
  ASSERT_EQ(runTool("mkfs.fat -F 32 -C " + shellQuoted(image) + " 65536").status, 0);
  const std::string cmd = "MTOOLS_SKIP_CHECK=1 ";
  const std::string img = " -i " + shellQuoted(image) + " ";
  writeFile(dir.file("src"), "x");
  ASSERT_EQ(runTool(cmd + "mmd" + img + "::/loop").status, 0);
  ASSERT_EQ(runTool(cmd + "mcopy" + img + shellQuoted(dir.file("src")) + " ::/loop/gone_QZL.txt").status, 0);
  ASSERT_EQ(runTool(cmd + "mdel" + img + "::/loop/gone_QZL.txt").status, 0);
  const std::string shown = runTool(cmd + "mshowfat" + img + "::/loop").output;  // "::/loop <3>"
  // The first number after the bracket is the folder's first cluster; stoul stops at the first
  // character that is not a digit.
  const std::uint32_t cluster = static_cast<std::uint32_t>(std::stoul(shown.substr(shown.find('<') + 1)));
  // The folder's FAT entry (in both FATs) names the folder itself.
  const auto bytes = readFile(image);
  const std::uint32_t reserved = disk::le16(bytes, 0x0E);
  const std::uint32_t perFat = disk::le32(bytes, 0x24);
  std::vector<std::uint8_t> self(4);
  disk::put32(self, 0, cluster);
  // A FAT-32 entry has four bytes, so cluster 3 is at byte 12 of each FAT. The second FAT begins
  // perFat sectors after the first. Both copies are changed alike, so the loop is met whichever
  // one is read.
  for (std::uint32_t f = 0; f < 2; ++f) writeFileAt(image, (reserved + f * perFat) * kSector + cluster * 4, self);
  const auto o = cleanRecords(image);
  // A walk that followed the chain blindly would never return. The loop is not treated as an
  // error: the folder's own cluster is still cleaned, and the deleted name is gone.
  ASSERT_EQ(o.status, CleanStatus::DirectoriesCleaned);
  EXPECT_FALSE(contains(readFile(image), utf16le("gone_QZL")));
}

TEST_F(CleaningTest, OnlyNtfsAndFat32VolumesAreTaken) {
  if (!haveTool("mkfs.fat")) GTEST_SKIP() << "mkfs.fat is not installed";
  const std::string image = dir.file("fat16.img");
  ASSERT_EQ(runTool("mkfs.fat -F 16 -C " + shellQuoted(image) + " 32768").status, 0);
  const auto before = readFile(image);
  operations::CleanJob j = job(image);
  const auto refused = j.prepare();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->status, CleanStatus::NotSupported);
  EXPECT_EQ(readFile(image), before);
  // A and B are refused in either case, and so is a character that is not a letter. The image
  // plays no part in this.
  for (const char letter : {'A', 'b', '1'}) {
    operations::CleanJob other = job(image, letter);
    EXPECT_EQ(other.prepare()->status, CleanStatus::InvalidLetter) << letter;
  }
  // Q is a valid letter, but the image holds no volume for it, so the status differs from that of
  // an invalid one.
  EXPECT_EQ(job(image, 'Q').prepare()->status, CleanStatus::NoSuchVolume);
}

// ---- stage two ----

TEST_F(CleaningTest, StageTwoFillsTheFreeSpaceOfAMountedVolumeAndLeavesNoFile) {
  for (const char* tool : {"mkntfs", "ntfs-3g", "ntfsfix", "ntfscat", "fusermount"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "/dev/fuse cannot be used here";
  const std::string image = dir.file("ntfs.img");
  ASSERT_EQ(runTool("truncate -s 24M " + shellQuoted(image) + " && mkntfs -q -F -f " + shellQuoted(image)).status, 0);
  NtfsFiles files;
  if (!populateNtfs(image, dir.file("mnt"), files)) GTEST_SKIP() << "ntfs-3g cannot mount here";
  // The big file's clusters must still hold their old bytes, or the check after the fill would
  // prove nothing.
  ASSERT_TRUE(contains(readFile(image), files.bigMark));
  {
    NtfsMount mount(image, dir.file("mnt"));
    ASSERT_TRUE(mount.mounted());
    machine.mountInfo = "/proc/self/mountinfo";  // the real mount, so that it is found
    operations::CleanJob j = job(image);
    ASSERT_FALSE(j.prepare().has_value());
    ASSERT_TRUE(j.mounted());
    EXPECT_EQ(j.prepareRecords()->status, CleanStatus::MountedForRecords);

    // The same machine, except that the program's folder lies on the volume to be filled. Stage
    // two must refuse that volume, although prepare accepts it.
    service::MachineView programThere = machine;
    programThere.programFolder = dir.file("mnt");
    // Made directly on *disks and not through job(), which would replace the provider that j was
    // given and still needs.
    operations::CleanJob refused(operations::CleanRequest{'C', texts::UiLanguage::English}, *disks, programThere);
    ASSERT_FALSE(refused.prepare().has_value());
    EXPECT_EQ(refused.prepareFreeSpace()->status, CleanStatus::ProgramVolume);

    ASSERT_FALSE(j.prepareFreeSpace().has_value());
    operations::CleanCounters counters;
    const auto o = j.runFreeSpace(counters);
    ASSERT_EQ(o.status, CleanStatus::FreeSpaceFilled) << operations::oneLine(operations::cleanMessage(o, texts::UiLanguage::English));
    // The clusters of the deleted big file alone are more than 200000 bytes of the free space.
    EXPECT_GT(o.bytesWritten, 200000u);
    EXPECT_EQ(counters.bytesWritten.load(), o.bytesWritten);
    // The folder is listed while still mounted, right after the fill. Sorting makes up for the
    // order in which readdir gives the names.
    std::vector<std::string> left = entriesOf(dir.file("mnt"));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder", "live_big.bin", "live_small.txt"})) << "no temporary file stays";
  }
  // Read after the scope above has unmounted the volume, so the zeros have reached the image.
  EXPECT_FALSE(contains(readFile(image), files.bigMark)) << "the deleted file's clusters are zeros now";
  expectNtfsSound(image);
  expectLiveFiles(image, files);
}

// A file system whose writes fail as the test says, over real unlinked files in a folder.
class ScriptedFiles final : public service::FillFiles {
 public:
  std::uint64_t capacity = 0;     // bytes that fit
  int failure = ENOSPC;           // what a write past it gets
  std::uint64_t perFile = ~std::uint64_t{0};  // EFBIG past this many bytes of one file
  std::uint64_t written = 0;
  int creates = 0, closes = 0, syncs = 0;
  // Taken at once after each create, because a look at the end of the fill could not tell whether
  // a file had a name in the meantime.
  std::vector<std::vector<std::string>> namesAfterCreate;  // the folder right after each create
  std::string folder;
  // Bytes per open descriptor. The system reuses descriptor numbers after a close, so create sets
  // the count back to zero.
  std::map<int, std::uint64_t> sizes;

  int create(int folderFd, unsigned number) override {
    ++creates;
    const int fd = service::systemFillFiles().create(folderFd, number);
    namesAfterCreate.push_back(entriesOf(folder));
    if (fd >= 0) sizes[fd] = 0;
    return fd;
  }
  // Nothing goes into the real file; bytes are only counted. A write fits whole or fails whole,
  // never in part, so the last few sectors can be filled only by smaller writes. The limit of one
  // file is checked before the capacity, so EFBIG wins when both are passed.
  long write(int fd, const std::uint8_t*, std::size_t size) override {
    if (sizes[fd] + size > perFile) {
      errno = EFBIG;
      return -1;
    }
    if (written + size > capacity) {
      errno = failure;
      return -1;
    }
    written += size;
    sizes[fd] += size;
    return static_cast<long>(size);
  }
  // Flushes are only counted, to be compared with the number of files made.
  int sync(int) override {
    ++syncs;
    return 0;
  }
  // The descriptor is a real one from create, so it is really closed as well as counted.
  int close(int fd) override {
    ++closes;
    return service::systemFillFiles().close(fd);
  }
};

TEST_F(CleaningTest, TheFillTellsAFullVolumeFromAFailingOne) {
  // The capacity, failure and two size limits set the scene; end, written and files are what the
  // fill must report.
  struct Case {
    const char* name;
    std::uint64_t capacity;
    int failure;
    std::uint64_t perFile;
    std::uint64_t fileBytes;
    service::FillEnd end;
    std::uint64_t written;
    int files;
  };
  const std::uint64_t piece = service::kFillPieceBytes;
  // In the first case three pieces fit, the fourth fails, and three single sectors fill the rest.
  // In the second, a file may hold two pieces, so the third file takes the last sector. In the
  // third, EFBIG moves the fill on after two pieces, giving files of 2, 2 and 1. In the last, EIO
  // ends it at once, with the two pieces still counted.
  const std::vector<Case> cases = {
      {"full after pieces and single sectors", 3 * piece + 3 * kSector, ENOSPC, ~0ull, 100 * piece, service::FillEnd::Full,
       3 * piece + 3 * kSector, 1},
      {"two files of two pieces, then full", 4 * piece + kSector, ENOSPC, ~0ull, 2 * piece, service::FillEnd::Full,
       4 * piece + kSector, 3},
      {"a file that can grow no further: the next one", 5 * piece, ENOSPC, 2 * piece, 100 * piece, service::FillEnd::Full,
       5 * piece, 3},
      {"an I/O error is an error", 2 * piece, EIO, ~0ull, 100 * piece, service::FillEnd::WriteFailed, 2 * piece, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's index is its distance from the start of the vector, which works because c is a
    // reference and not a copy. Each case gets a folder of its own.
    const std::string folder = dir.file(std::string("fill") + std::to_string(&c - cases.data()));
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ScriptedFiles files;
    files.capacity = c.capacity;
    files.failure = c.failure;
    files.perFile = c.perFile;
    files.folder = folder;
    service::CleanProgress progress;
    const service::FillResult r = service::fillFreeSpace(folder, progress, files, c.fileBytes);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.bytesWritten, c.written);
    EXPECT_EQ(progress.bytesWritten.load(), c.written);
    EXPECT_EQ(static_cast<int>(r.files), c.files);
    // This holds for the failed fill too, so no descriptor stays open after an error.
    EXPECT_EQ(files.closes, files.creates);
    EXPECT_EQ(files.syncs, files.creates) << "every file is flushed";
    // The system code is checked only here, because a full volume is a normal end and not an error
    // to report.
    if (c.end == service::FillEnd::WriteFailed) {
      EXPECT_EQ(r.systemCode, EIO);
    }
    for (const auto& names : files.namesAfterCreate) EXPECT_TRUE(names.empty()) << "a file was left with a name";
    EXPECT_TRUE(entriesOf(folder).empty());
  }
}

}  // namespace
}  // namespace vartena::service_test
