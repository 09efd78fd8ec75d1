// MftFragment and ChainRange: where MFT records lie on the physical disk, for the scan modes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "disk/disk_types.h"
#include "ntfs/file_record.h"

namespace vartena::ntfs {

// Records first..last (inclusive) lie one after another from lba on, two sectors each.
struct MftFragment {
  std::uint32_t firstRecord = 0;
  std::uint32_t lastRecord = 0;
  disk::Lba lba = 0;
};

// A range of sectors in which records lie one after another, from any sector on.
struct ChainRange {
  disk::Lba startLba = 0;
  std::uint64_t sectorCount = 0;  // 0: the range is skipped
};
constexpr std::size_t kChainRanges = 8;
using ChainRanges = std::array<ChainRange, kChainRanges>;

// Where the records of an MFT may be read: its volume on its disk.
struct MftBounds {
  disk::Lba volumeStart = 0;
  std::uint32_t sectorsPerCluster = 8;
  std::uint64_t maxRecords = 0;         // the records the MFT claims (its $DATA size / 1024)
  disk::Lba endLba = ~disk::Lba{0};     // the first sector past what may be read: the end of the
                                        // volume or of the disk, whichever comes first
};

// The fragment table of an MFT and what its runs could not give.
struct MftLayout {
  std::vector<MftFragment> fragments;
  std::uint64_t records = 0;  // record numbers the runs span, up to maxRecords (holes included)
  std::uint64_t clipped = 0;  // records among them that lie past endLba: they cannot be read
  bool tooLarge = false;      // record numbers beyond 32 bits: the table stops before them
};

// The fragment table of an MFT from the runs of its record 0, in order, every run taken: a
// fragment's first record follows the previous fragment's last; it holds run length x sectors per
// cluster / 2 records; its LBA is run LCN x sectors per cluster + volume start (64-bit, never
// wrapping). A sparse run holds no records (their numbers are skipped). The records stop at
// maxRecords, so that the count is what both the size and the runs give; a run that reaches past
// endLba is cut there and one that starts there is left out, its records counted as clipped.
MftLayout layMftFragments(const FileRecordInfo& record0, const MftBounds& bounds);

// The fragments alone, without bounds on the disk.
std::vector<MftFragment> buildMftFragments(const FileRecordInfo& record0, disk::Lba volumeStart,
                                           std::uint32_t sectorsPerCluster, std::uint64_t maxRecords);

// The LBA of record index i, or 0 when no fragment holds it.
disk::Lba recordLba(const std::vector<MftFragment>& fragments, std::uint64_t index);

}  // namespace vartena::ntfs
