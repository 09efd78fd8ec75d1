// VirtualDiskParams: the parameters of a volume whose partition table or boot sector is lost, as
// the virtual-disk dialogs derive them from one structure the user points to (a boot sector, the
// $MFT record, a FILE record), kept for the whole run so that a dialog opened again shows the last
// values. RUN RECONSTRUCTION adds the MFT's record count and fragment table (fragment_table.h);
// the reconstruction reads the MFT through them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_catalogue.h"
#include "disk/disk_types.h"
#include "disk/volume_geometry.h"
#include "ntfs/mft_fragments.h"
#include "vdisk/chain_table.h"

namespace vartena::vdisk {

// Which structure the parameters came from; decides which computation a dialog repeats.
enum class ParamsSource : char { None = 0, BootSector = 'L', MftRecord = 'T', FileRecord = 'R' };

// The file system a boot sector names: 'M' NTFS, '2' FAT32, '6' FAT16.
enum class FsType : char { None = 0, Ntfs = 'M', Fat32 = '2', Fat16 = '6' };

// The FAT values a boot sector shows (never used for a reconstruction).
struct FatValues {
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t reservedSectors = 0;
  std::uint32_t fatSectors = 0;
  std::uint32_t rootClusterOrEntries = 0;  // FAT32: the root cluster; FAT16: the root entries
};

struct VirtualDiskParams {
  ParamsSource mode = ParamsSource::None;
  disk::Lba volumeStart = 0;            // first sector of the virtual volume on the physical disk
  disk::Lba mftStart = 0;               // sector of MFT record 0
  FsType fsType = FsType::None;
  std::uint32_t sectorsPerCluster = 0;
  std::uint64_t mftCluster = 0;         // first cluster of the MFT
  std::uint64_t mftMirrCluster = 0;     // first cluster of its mirror (a boot sector gives it)
  std::uint64_t volumeSectors = 0;      // the boot sector's sector count; 0 where it is not known
  FatValues fat32;
  FatValues fat16;
  // The chosen physical disk (none: '?'), its catalogue geometry and serial number.
  std::optional<disk::DiskNumber> disk;
  disk::DiskGeometry geometry;
  std::string serial;
  // The volume's start and cluster size are known: the sector viewer can count in the volume.
  bool placed = false;
  // True while the computation shown is consistent: RUN RECONSTRUCTION may build the table.
  bool consistent = false;
  // Set by RUN RECONSTRUCTION.
  std::uint64_t mftRecordCount = 0;     // allocated size of $MFT's data / 1024
  std::vector<ntfs::MftFragment> fragments;  // every run of the $MFT, in order
  std::uint64_t recordsLeftOut = 0;     // records of the MFT the fragment table could not hold
  // The input LBAs the dialogs show again.
  disk::Lba bootLba = 0;
  disk::Lba mftLba = 0;
  disk::Lba recordLba = 0;
  // V_DISK's chains of the MFT on the same disk.
  ChainTable chains;
};

// Records a chosen disk: its number, geometry and serial. The computed values are cleared.
void chooseDisk(VirtualDiskParams& params, disk::DiskNumber n, const disk::DiskRecord& record);

// The last sector of a disk of `sectors` sectors replaces an input LBA at or beyond it (0 for an
// empty disk).
disk::Lba clampToDisk(disk::Lba input, std::uint64_t sectors);

// Clears every computed value (the fragment table included), keeping the disk and the inputs.
void clearComputed(VirtualDiskParams& params);

// The virtual volume as every operation is handed a volume: its disk, start, size (what a boot
// sector gave; else up to the disk's end), file system, cluster size, MFT clusters and serial.
disk::VolumeGeometry volumeOf(const VirtualDiskParams& params);

}  // namespace vartena::vdisk
