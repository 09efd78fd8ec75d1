// RUN RECONSTRUCTION: the MFT's record count and fragment table of a virtual disk, from the $MFT
// record at MFT cluster x sectors per cluster + volume start. The table is the scans' own
// (ntfs::layMftFragments): every run of the $MFT in order, 64-bit LBAs, cut where the disk (or
// the volume's known size) ends. What it cannot hold is counted in recordsLeftOut, so that the
// user is told. The chain dialog builds on the same parameters and table.
#pragma once

#include "disk/sector_device.h"
#include "vdisk/virtual_disk_params.h"

namespace vartena::vdisk {

enum class FragmentTableStatus {
  Built,              // mftRecordCount and fragments are set
  NotConsistent,      // the parameters are not those of a consistent computation
  NoMft,              // no $MFT record at the computed place
  AttributeListInMft, // the $MFT's runs continue in other records: the table would be partial
  EmptyMft,           // the $MFT describes no record
};

// Builds the table into params (cleared first). Reads through device, which holds params.disk.
FragmentTableStatus buildFragmentTable(disk::SectorDevice& device, VirtualDiskParams& params);

}  // namespace vartena::vdisk
