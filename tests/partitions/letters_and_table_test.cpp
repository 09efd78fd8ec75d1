/*
 * Checks which volumes get drive letters, how a disk's three table lines are laid out column by
 * column, and how device nodes and mount points are looked up. The letter and table cases run
 * discovery on hand-built memory images and compare the resulting tables or text. The lookup cases
 * use a small imitation of the sysfs and mountinfo files in a temporary directory. The last case
 * joins both: the start sectors 2048 and 3100 in that tree match partitions of the shared two-disk
 * setup, so they must change together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "disk/mount_info.h"
#include "disk/partition_scan.h"
#include "disk/volume_scan.h"
#include "disktexts/disk_table.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "partitions/disk_image.h"

namespace vartena::partitions_test {
namespace {

using disk::FsKind;

// Disk 0: NTFS, an unrecognised partition, FAT-32. Disk 2: a FAT-16 superfloppy.
disk::PartitionTables twoDisks() {
  testing::MemoryDiskProvider provider;
  DiskImage d0(4000);
  // The entry keeps its default count of 1,000 sectors while the boot sector claims 976,757, far
  // more than the image holds. The capacity of 0,50 expected in the table can only come from the
  // boot sector.
  d0.entry(0, 0, 0x07, 2048).ntfs(2048, 976757813 / 1000);
  // The table entry signs only sector 0, so sector 3000 gets its own signature. Type 0x07 with an
  // unknown name at offset 3 must not pass for NTFS.
  d0.entry(0, 1, 0x07, 3000).text(3000, 3, "XFS").signature(3000);
  d0.entry(0, 2, 0x0C, 3100).fat32(3100, 800);
  provider.add(0, d0.bytes());
  provider.add(2, DiskImage(600).fat16(0, 600, 0).bytes());
  // Paths that do not exist keep the block devices and mounts of the machine running the test out
  // of the result.
  return disk::discoverPartitions(provider, {"/nonexistent/sys", "/nonexistent/mountinfo"});
}

TEST(Letters, GivenInDiscoveryOrderToRecognisedSlots) {
  const disk::PartitionTables t = twoDisks();
  EXPECT_EQ(t.disks[0].slots[0].driveLetter, 'C');
  // Zero means no letter. The unrecognised slot does not use one up, so slot 2 gets D, and the
  // missing disk 1 leaves no gap before E.
  EXPECT_EQ(t.disks[0].slots[1].driveLetter, 0);
  EXPECT_EQ(t.disks[0].slots[2].driveLetter, 'D');
  EXPECT_EQ(t.disks[2].slots[0].driveLetter, 'E');
  EXPECT_EQ(t.volumeOf('F'), nullptr);
  EXPECT_EQ(t.volumeOf('A'), nullptr);
  // C, D and E fill the first three volume records; the next one is unused and keeps -1 as its
  // disk number.
  EXPECT_EQ(t.volumes[3].diskNumber, -1);

  const disk::MountedVolume* c = t.volumeOf('c');
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->diskNumber, 0);
  EXPECT_EQ(c->slot, 0);
  EXPECT_EQ(c->fsKind, FsKind::Ntfs);
  EXPECT_EQ(c->startLba, 2048u);
  EXPECT_EQ(c->endLba, t.disks[0].slots[0].endLba);
  EXPECT_EQ(c->mftLcn, 4u);
  EXPECT_EQ(c->bootSector, t.disks[0].slots[0].bootSector);
  EXPECT_EQ(c->serial, t.disks[0].record.serial.substr(0, 20));
  EXPECT_EQ(c->kind, disk::VolumeKind::FixedWithSerial);
  EXPECT_TRUE(c->deviceNode.empty());  // images have no device node

  const disk::MountedVolume* d = t.volumeOf('D');
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->slot, 2);
  EXPECT_EQ(d->fatSectors, 100u);
  EXPECT_EQ(d->rootCluster, 2u);
  EXPECT_EQ(d->reservedSectors, 32);

  const disk::MountedVolume* e = t.volumeOf('E');
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->diskNumber, 2);
  EXPECT_EQ(e->startLba, 0u);
  EXPECT_EQ(e->endLba, 599u);
  EXPECT_EQ(e->rootEntries, 512);

  const disk::LogicalDisk* slot = t.logicalDiskOf(0, 2);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->startLba, 3100u);
  // A free slot, a disk number without a disk and a negative number must all give null.
  EXPECT_EQ(t.logicalDiskOf(0, 3), nullptr);
  EXPECT_EQ(t.logicalDiskOf(8, 0), nullptr);
  EXPECT_EQ(t.logicalDiskOf(-1, 0), nullptr);
}

TEST(Letters, RunOutAfterZ) {
  testing::MemoryDiskProvider provider;
  for (int n = 0; n < 5; ++n) {
    DiskImage img(2000);
    for (int k = 0; k < 3; ++k) img.entry(0, k, 0x06, 100 + 200 * k).fat16(100 + 200 * k, 0, 3000000);
    img.entry(0, 3, 0x05, 1000);
    img.entry(1000, 0, 0x06, 10).fat16(1010, 0, 3000000).entry(1000, 1, 0x05, 200);
    // The link in each EBR counts from the extended partition at 1000, not from the EBR that holds
    // it: 200 leads to 1200 and 400 to 1400. The logical partition counts from its own EBR, so
    // 1200 + 10 puts the boot sector at 1210.
    img.entry(1200, 0, 0x06, 10).fat16(1210, 0, 3000000).entry(1200, 1, 0x05, 400);
    img.entry(1400, 0, 0x06, 10).fat16(1410, 0, 3000000);
    provider.add(n, img.bytes());
  }
  const disk::PartitionTables t = disk::discoverPartitions(provider);
  // 5 disks × 6 slots; C to Z covers the first 24 in discovery order.
  ASSERT_EQ(t.disks[3].slotCount, 6);
  // Slot 5 of disk 3 is number 3 × 6 + 5 = 23 counted from zero, and C plus 23 is Z. The extended
  // entry takes no slot.
  EXPECT_EQ(t.disks[3].slots[5].driveLetter, 'Z');
  EXPECT_EQ(t.disks[4].slots[0].driveLetter, 0);
  const disk::MountedVolume* z = t.volumeOf('Z');
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->diskNumber, 3);
  EXPECT_EQ(z->slot, 5);
  // An unlettered FAT-16 shows its slot number and its capacity in units of 1,000,000 bytes.
  const std::string letters = disktexts::diskTableLines(t.disks[4], 4, texts::UiLanguage::English)[1];
  // 3,000,000 sectors are 1,536,000,000 bytes.
  EXPECT_EQ(letters.substr(47, 11), "1     1,536");
  // Slot columns start at 47 and are 13 apart, so slot 5 starts at 112. A lettered volume counts
  // in units of 10,000,000 bytes: 153.6 is cut to 153 and shown as 1,53, not rounded up.
  EXPECT_EQ(disktexts::diskTableLines(t.disks[3], 3, texts::UiLanguage::English)[1].substr(47 + 13 * 5, 11), "Z:     1,53");
}

TEST(TableText, ColumnsOfEachLine) {
  const disk::PartitionTables t = twoDisks();
  const disk::DiskPartitions& d = t.disks[0];
  const disktexts::DiskTableLines lines = disktexts::diskTableLines(d, 0, texts::UiLanguage::English);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 124u);

  EXPECT_EQ(lines[0].substr(0, 37), " " + d.record.connectionText.substr(0, 36));
  EXPECT_EQ(lines[0].substr(37, 9), "    " " MBR ");
  // Three fields of 13 columns, each with five leading blanks before the file system name.
  EXPECT_EQ(lines[0].substr(47, 39), "     NTFS         ??????       FAT-32  ");
  EXPECT_EQ(lines[1].substr(0, 5), "   1 ");
  EXPECT_EQ(lines[1].substr(5, 8), d.record.capacityText);
  EXPECT_EQ(lines[1].substr(13, 2), "  ");
  EXPECT_EQ(lines[1].substr(15, 20), d.record.serial.substr(0, 20));
  // 976,757 sectors × 512 = 500,099,584 bytes: 50 units of 10,000,000 bytes.
  EXPECT_EQ(lines[1].substr(47, 39), "C:     0,50  2  ????????  D:     0,00  ");
  EXPECT_EQ(lines[2].substr(5, 40), d.record.model.substr(0, 40));
  EXPECT_EQ(lines[2].substr(45, 41), "        2 048        3 000        3 100  ");
  // The three used slots end at column 47 + 39 = 86, and the free ones are blanks up to the full
  // width of 124.
  EXPECT_EQ(lines[2].substr(86), std::string(38, ' '));

  const disktexts::DiskTableLines floppy = disktexts::diskTableLines(t.disks[2], 2, texts::UiLanguage::English);
  EXPECT_EQ(floppy[1].substr(47, 11), "E:     0,00");
  EXPECT_EQ(floppy[2].substr(47, 11), "          0");
  EXPECT_EQ(floppy[0].substr(42, 4), "    ");
  EXPECT_EQ(disktexts::diskTableLines(t.disks[1], 1, texts::UiLanguage::English)[0], std::string(124, ' '));
}

TEST(TableText, HiddenStateOverwritesTheConnectionText) {
  testing::MemoryDiskProvider provider;
  DiskImage img(200);
  // Sector 0 gets only this text, without entries or signature. The one partition table is in
  // sector 58, so the MBR expected below has to be found there.
  img.text(0, 0, "VarTena ").entry(58, 0, 0x07, 100).ntfs(100, 50);
  provider.add(0, img.bytes());
  const disk::PartitionTables t = disk::discoverPartitions(provider);
  EXPECT_EQ(disktexts::diskTableLines(t.disks[0], 0, texts::UiLanguage::English)[0].substr(37, 9), "OFF  MBR ");
}

class SysfsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty temporary path the root would be empty too, and the files would be written
    // relative to the working directory.
    ASSERT_FALSE(m_temp.path().empty());
    write("block/sdb/dev", "8:16\n");
    write("block/sdb/sdb1/start", "2048\n");
    write("block/sdb/sdb1/dev", "8:17\n");
    write("block/sdb/sdb2/start", "3100\n");
    write("block/sdb/sdb2/dev", "8:18\n");
    // A directory beside the partitions without a start file, as a real sysfs tree has.
    write("block/sdb/queue/rotational", "1\n");
    write("mountinfo",
          "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
          "40 22 8:18 / /media/my\\040stick rw shared:2 - vfat /dev/sdb2 rw\n");
  }
  void write(const std::string& rel, const std::string& text) {
    const auto p = m_root / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  disk::SystemRoots roots() const { return {(m_root / "block").string(), (m_root / "mountinfo").string()}; }
  vartena::testing::TempDir m_temp;
  // Initialised from m_temp, so it must stay declared after it.
  std::filesystem::path m_root{m_temp.path()};
};

TEST_F(SysfsFixture, PartitionNodeByStartAndItsMountPoint) {
  const auto r = roots();
  auto node = disk::findPartitionNode(r.sysBlockDir, "sdb", 3100, false);
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(node->name, "sdb2");
  EXPECT_EQ(node->majorMinor, "8:18");
  // Mountinfo writes a space in a path as the octal escape \040, which has to come back as a
  // space. The lookup goes by the device number in the third field, and 8:17 has no line there.
  EXPECT_EQ(disk::mountPointOf(r.mountInfoPath, "8:18"), "/media/my stick");
  EXPECT_EQ(disk::mountPointOf(r.mountInfoPath, "8:17"), "");
  EXPECT_FALSE(disk::findPartitionNode(r.sysBlockDir, "sdb", 4096, false).has_value());
  // This path would lead back to the existing sdb directory, so only a check of the name itself
  // can make the lookup fail.
  EXPECT_FALSE(disk::findPartitionNode(r.sysBlockDir, "../block/sdb", 2048, false).has_value());
  // For a whole disk the node is the disk's own, 8:16, even though no partition starts at 0.
  auto whole = disk::findPartitionNode(r.sysBlockDir, "sdb", 0, true);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->majorMinor, "8:16");
}

TEST_F(SysfsFixture, VolumeScanRecordsNodesOfBlockDevicesOnly) {
  disk::PartitionTables t = twoDisks();
  t.disks[0].blockDevice = true;
  t.disks[0].devicePath = "/nonexistent/dev/sdb";
  // Discovery ran before the disk was marked as a block device, so the volumes have to be scanned
  // again. The expected nodes are /dev plus the sysfs name; the directory part of devicePath does
  // not show up in them.
  disk::scanVolumes(t, roots());
  const disk::MountedVolume* c = t.volumeOf('C');
  const disk::MountedVolume* d = t.volumeOf('D');
  ASSERT_NE(c, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(c->deviceNode, "/dev/sdb1");
  EXPECT_EQ(c->mountPoint, "");
  EXPECT_EQ(d->deviceNode, "/dev/sdb2");
  EXPECT_EQ(d->mountPoint, "/media/my stick");
  EXPECT_EQ(t.volumeOf('E')->deviceNode, "");  // an image
}

}  // namespace
}  // namespace vartena::partitions_test
