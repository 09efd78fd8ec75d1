// A volume described once: the partition scan's last sector becomes a half-open extent.
#include <gtest/gtest.h>

#include "disk/volume_geometry.h"

namespace vartena::operations_test {
namespace {

TEST(VolumeGeometry, LastSectorOfThePartitionScanIsInsideTheExtent) {
  disk::MountedVolume v;
  v.diskNumber = 2;
  v.startLba = 2048;
  v.endLba = 4095;  // the last sector of a 2048-sector partition
  v.fsKind = disk::FsKind::Fat32;
  v.sectorsPerCluster = 4;
  v.reservedSectors = 32;
  v.fatSectors = 16;
  v.rootCluster = 2;
  // Offset 0x10 of a FAT boot sector holds the number of FAT copies; fatCount is expected to come
  // from this byte.
  v.bootSector[0x10] = 1;
  v.serial = "SERIAL";
  const disk::VolumeGeometry g = disk::volumeGeometryOf(v);
  EXPECT_EQ(g.disk, 2);
  EXPECT_EQ(g.startLba, 2048u);
  // Both ends count: 4095 - 2048 + 1 = 2048 sectors. The exclusive end is then 2048 + 2048 = 4096,
  // the first sector outside.
  EXPECT_EQ(g.sectorCount, 2048u);
  EXPECT_EQ(g.endLba(), 4096u);
  EXPECT_TRUE(g.contains(2048));
  EXPECT_TRUE(g.contains(4095));
  EXPECT_FALSE(g.contains(4096));
  EXPECT_FALSE(g.contains(2047));
  EXPECT_EQ(g.fatCount, 1u);
  EXPECT_EQ(g.reservedSectors, 32u);
  EXPECT_EQ(g.fatSectors, 16u);
  EXPECT_EQ(g.serial, "SERIAL");
}

TEST(VolumeGeometry, OneSectorAndNoSectors) {
  disk::MountedVolume one;
  one.startLba = 63;
  one.endLba = 63;
  EXPECT_EQ(disk::volumeGeometryOf(one).sectorCount, 1u);
  disk::MountedVolume none;
  // An end one below the start is the empty volume: 99 - 100 + 1 = 0 sectors, and not even its own
  // start sector is inside.
  none.startLba = 100;
  none.endLba = 99;
  EXPECT_EQ(disk::volumeGeometryOf(none).sectorCount, 0u);
  EXPECT_FALSE(disk::volumeGeometryOf(none).contains(100));
}

TEST(VolumeGeometry, VolumeAtAStartSector) {
  disk::PartitionTables tables;
  // Both volumes start at sector 2048, so the start alone cannot tell them apart and the disk
  // number must match too. The result is compared by address: it points into tables, not at a
  // copy.
  tables.volumes[0].diskNumber = 0;
  tables.volumes[0].startLba = 2048;
  tables.volumes[1].diskNumber = 1;
  tables.volumes[1].startLba = 2048;
  EXPECT_EQ(disk::mountedVolumeAt(tables, 1, 2048), &tables.volumes[1]);
  EXPECT_EQ(disk::mountedVolumeAt(tables, 0, 2048), &tables.volumes[0]);
  EXPECT_EQ(disk::mountedVolumeAt(tables, 0, 63), nullptr);
}

}  // namespace
}  // namespace vartena::operations_test
