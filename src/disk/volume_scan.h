// The volume scan as it is carried onto Linux: drive letters C, D, ... are given in discovery
// order (disk 0 slot 0, slot 1, ..., then disk 1, ...) to every logical disk whose file system is
// recognised, and each letter's MountedVolume is filled from its slot.
#pragma once

#include "disk/partition_scan.h"

namespace vartena::disk {

// Clears and refills the 24 volume entries and the slots' letters of tables. Where a disk is a
// block device, a volume's device node and mount point are looked up under roots.
void scanVolumes(PartitionTables& tables, const SystemRoots& roots);

}  // namespace vartena::disk
