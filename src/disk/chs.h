// Cylinder/head/sector addresses of typed values, relative to one disk's geometry. CHS exists
// only for display and typing; all addressing is by LBA.
#pragma once

#include "disk/disk_types.h"

namespace vartena::disk {

// LBA of a typed CHS address, clamped in this order: a cylinder not below the cylinder count
// gives the disk's last sector; a head not below the head count gives the last sector of that
// cylinder; sector 0 becomes 1 and a sector above sectors-per-track becomes sectors-per-track.
// A geometry without cylinders, heads or sectors per track gives LBA 0.
Lba chsToLba(const ChsAddress& chs, const DiskGeometry& geometry);

struct LbaChs {
  Lba lba = 0;        // the typed LBA, clamped to the last sector
  ChsAddress chs;
};

// CHS of a typed LBA; an LBA not below the total sector count becomes total − 1, and the
// clamped LBA is returned with the address so that both forms agree on screen.
LbaChs lbaToChs(Lba lba, const DiskGeometry& geometry);

}  // namespace vartena::disk
