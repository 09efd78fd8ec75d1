// The address arithmetic of a virtual disk, in 64 bits and never wrapping: a place that would lie
// before the disk's first sector, or past the last 64-bit LBA, is no place at all.
#pragma once

#include <cstdint>
#include <optional>

#include "disk/disk_types.h"
#include "ntfs/file_record.h"

namespace vartena::vdisk {

// start + lcn x spc.
std::optional<disk::Lba> clusterLba(disk::Lba start, std::uint64_t lcn, std::uint32_t spc);

// at - clusters x spc, compared before subtracting: nothing when it would be negative.
std::optional<disk::Lba> startBefore(disk::Lba at, std::uint64_t clusters, std::uint32_t spc);

// at - records x 2 (records are two sectors), nothing when it would be negative.
std::optional<disk::Lba> recordsBefore(disk::Lba at, std::uint64_t records);

// The sectors per cluster that the allocated size of a non-resident attribute and the clusters of
// its runs agree on: allocated = clusters x spc x 512 exactly, spc a power of two from 1 to 128.
// Nothing when the runs hold no cluster, are all sparse, or the sizes do not agree.
std::optional<std::uint32_t> checkedSectorsPerCluster(const ntfs::FileRecordInfo& record);

// A power of two from 1 to 128: the cluster sizes this system reads.
bool validSectorsPerCluster(std::uint64_t spc);

}  // namespace vartena::vdisk
