// The imports of V_DISK (and `vartena-cli chains --import-...`): the virtual volume's start, its
// cluster size and the MFT's fragments, from one structure the user points to.
//  - a boot sector or its copy in the volume's last sector: its own fields are checked (512 bytes
//    per sector, a cluster of 1 to 128 sectors, 1024-byte records, the MFT and its mirror inside
//    the volume); the $MFT record (or its copy at the mirror) is looked for from the sector taken
//    as the volume's first, then as its last;
//  - the $MFT record at the start of the MFT or of its mirror: the MFT's first cluster and the
//    mirror's (record 1, 2 sectors on) give two possible volume starts, and the one from which the
//    other copy holds a $MFT record too is taken; where one copy is damaged, record 4 ($AttrDef)
//    8 sectors on says the MFT itself, else the mirror;
//  - a FILE record of the MFT's first fragment: its own record number places the MFT's start, and
//    the $MFT record found there gives the MFT's first cluster.
// The cluster size is always the one the $MFT record's allocated size and runs agree on. The rows
// come from the $MFT's runs in order (start = LCN x spc + volume start, end = start + clusters x
// spc, cut at the disk's end); fragments beyond the eighth row are counted, not dropped silently.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/sector_device.h"
#include "vdisk/chain_table.h"

namespace vartena::vdisk {

enum class ChainImportKind { BootSector, MftStart, FileRecord };

enum class ChainImportStatus {
  Imported,
  Unreadable,     // a sector the import needs could not be read
  NotBootSector,  // the sector is not an NTFS boot sector this system can read (or the LBA is 0)
  NotMft,         // no $MFT record at the sector (or the LBA is 0)
  NotFileRecord,  // no usable FILE record at the sector (or the LBA is 0)
  NoChain,        // the structure is sound, but no $MFT record was found from it
};

struct ChainImport {
  ChainImportKind kind = ChainImportKind::BootSector;
  ChainImportStatus status = ChainImportStatus::NotBootSector;
  disk::Lba inputLba = 0;  // after clamping to the disk
  disk::Lba virtualStart = 0;
  std::uint32_t sectorsPerCluster = 0;
  disk::Lba mftLba = 0;                // where the $MFT record (or its copy) that gave the runs lies
  std::vector<ChainRow> fragments;     // every fragment of the $MFT, in order
};

ChainImport importChains(disk::SectorDevice& device, ChainImportKind kind, disk::Lba inputLba,
                         std::uint64_t diskSectors);

// The import into the table: every row emptied first; when imported, the start, the cluster size
// and the first eight fragments set, the rest counted in fragmentsLeftOut.
void storeImport(const ChainImport& import, ChainTable& table);

}  // namespace vartena::vdisk
