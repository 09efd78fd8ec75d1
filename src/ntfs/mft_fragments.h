// MftFragment and ChainRange: where MFT records lie on the physical disk, for the scan modes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "disk/disk_types.h"
#include "ntfs/file_record.h"

namespace vartena::ntfs {

constexpr std::size_t kMaxMftFragments = 99;

// Records first..last (inclusive) lie one after another from lba on, two sectors each.
struct MftFragment {
  std::uint32_t firstRecord = 0;
  std::uint32_t lastRecord = 0;
  disk::Lba lba = 0;
};

// A range of sectors in which records lie one after another, from any sector on.
struct ChainRange {
  std::uint32_t startLba = 0;
  std::uint32_t sectorCount = 0;  // 0: the range is skipped
};
constexpr std::size_t kChainRanges = 8;
using ChainRanges = std::array<ChainRange, kChainRanges>;

// The fragment table of an MFT from the runs of its record 0, in order: a fragment's first record
// follows the previous fragment's last; it holds run length x sectors per cluster / 2 records; its
// LBA is run LCN x sectors per cluster + volume start. Sparse runs and runs past the 99th are not
// taken. Fragments lying wholly past maxRecords are dropped, the last one is cut to it.
std::vector<MftFragment> buildMftFragments(const FileRecordInfo& record0, disk::Lba volumeStart,
                                           std::uint32_t sectorsPerCluster, std::uint64_t maxRecords);

// The LBA of record index i, or 0 when no fragment holds it.
disk::Lba recordLba(const std::vector<MftFragment>& fragments, std::uint64_t index);

}  // namespace vartena::ntfs
