/*
 * Converts a scanned volume, whose end is its last sector, into a geometry with a sector count,
 * and finds a scanned volume by its disk and first sector.
 */
#include "disk/volume_geometry.h"

#include "disk/le_bytes.h"

namespace vartena::disk {
namespace {

constexpr std::size_t kFatCountOffset = 0x10;

}  // namespace

VolumeGeometry volumeGeometryOf(const MountedVolume& volume) {
  VolumeGeometry g;
  g.disk = volume.diskNumber;
  g.startLba = volume.startLba;
  // The partition scan names the last sector, not the one after it.
  g.sectorCount = volume.endLba >= volume.startLba ? volume.endLba - volume.startLba + 1 : 0;
  g.fsKind = volume.fsKind;
  g.sectorsPerCluster = volume.sectorsPerCluster;
  g.mftLcn = volume.mftLcn;
  g.mftMirrLcn = volume.mftMirrLcn;
  g.reservedSectors = volume.reservedSectors;
  g.fatSectors = volume.fatSectors;
  // Other file systems use this byte differently, so their fatCount stays 0.
  if (volume.fsKind == FsKind::Fat32 || volume.fsKind == FsKind::Fat16) {
    g.fatCount = le8(volume.bootSector, kFatCountOffset);
  }
  g.rootCluster = volume.rootCluster;
  g.serial = volume.serial;
  return g;
}

// The first match wins. The pointer leads into tables.volumes: it must not outlive tables, and a
// new scan overwrites what it points to.
const MountedVolume* mountedVolumeAt(const PartitionTables& tables, DiskNumber disk, Lba start) {
  for (const MountedVolume& v : tables.volumes)
    if (v.diskNumber == disk && v.startLba == start) return &v;
  return nullptr;
}

}  // namespace vartena::disk
