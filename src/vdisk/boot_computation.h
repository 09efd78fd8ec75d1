// V_BOOT: the virtual disk from a boot sector (or its copy). An NTFS boot sector gives the cluster
// size and the MFT's cluster; the volume starts at the sector itself, or, when the MFT is not
// found from there and the sector may be the copy at the volume's last sector, its sector count
// earlier. The values are checked before they are used: 512 bytes per sector, a cluster of 1 to
// 128 sectors (a power of two), an MFT inside the volume and on the disk. A FAT32 or FAT16 boot
// sector shows its values and never starts a reconstruction.
#pragma once

#include <cstdint>

#include "disk/sector_device.h"
#include "vdisk/compliance.h"
#include "vdisk/virtual_disk_params.h"

namespace vartena::vdisk {

// The fields of the sector, as shown.
struct BootValues {
  FsType fsType = FsType::None;
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerCluster = 0;  // byte 13 as stored
  std::uint64_t totalSectors = 0;       // NTFS 0x28
  std::uint64_t mftCluster = 0;         // NTFS 0x30
  std::uint64_t mftMirrCluster = 0;     // NTFS 0x38
  FatValues fat;                        // FAT32 or FAT16
};

struct BootComputation {
  disk::Lba inputLba = 0;  // after clamping to the disk
  BootValues values;
  bool copyAtEnd = false;  // the sector was taken as the copy at the volume's last sector
  disk::Lba volumeStart = 0;
  disk::Lba mftStart = 0;  // CALCULATED POSITION OF BEGINNING OF MFT (when the values allow one)
  bool mftPlaced = false;  // mftStart was computed
  Compliance compliance = Compliance::Empty;
  bool canRun() const { return compliance == Compliance::Mft; }
};

// Reads 4096 bytes at the input LBA (clamped to the disk's last sector) and computes.
BootComputation computeFromBoot(disk::SectorDevice& device, disk::Lba inputLba, std::uint64_t diskSectors);

// Stores the computation into the parameters (mode 'L'); the fragment table is cleared.
void storeBoot(const BootComputation& c, VirtualDiskParams& params);

}  // namespace vartena::vdisk
