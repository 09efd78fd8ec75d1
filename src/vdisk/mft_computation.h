// V_MFT: the virtual disk from the $MFT record (MFT record 0). Its runs and the allocated size of
// its data give the cluster size, when they agree on one; its first run gives the MFT's cluster,
// and the volume starts that many clusters before the record. A start that would lie before the
// disk's first sector leaves the reconstruction disabled.
#pragma once

#include <cstdint>

#include "disk/sector_device.h"
#include "vdisk/compliance.h"
#include "vdisk/virtual_disk_params.h"

namespace vartena::vdisk {

struct MftComputation {
  disk::Lba inputLba = 0;  // the MFT start, after clamping to the disk
  bool isMft = false;      // the record there decodes and is named "$MFT"
  std::uint32_t sectorsPerCluster = 0;  // 0 when the sizes do not give one
  std::uint64_t mftCluster = 0;
  bool startPlaced = false;  // volumeStart was computed (else shown as "? ??? ??? ???")
  disk::Lba volumeStart = 0;
  Compliance compliance = Compliance::Empty;
  bool canRun() const { return compliance == Compliance::Mft; }
};

MftComputation computeFromMft(disk::SectorDevice& device, disk::Lba inputLba, std::uint64_t diskSectors);

// Stores the computation into the parameters (mode 'T'); the fragment table is cleared.
void storeMft(const MftComputation& c, VirtualDiskParams& params);

}  // namespace vartena::vdisk
