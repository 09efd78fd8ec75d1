// MftRunMap: where the records of an MFT lie on the physical disk, one entry per run of the
// $MFT's data, in the order of its runlist. Record numbers and LBAs are 64-bit and every run is
// kept; records are 1024 bytes, two sectors.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/disk_types.h"
#include "ntfs/data_extents.h"

namespace vartena::viewer {

struct MftRun {
  std::uint64_t firstRecord = 0;
  std::uint64_t lastRecord = 0;  // inclusive
  disk::Lba startLba = 0;        // LBA of firstRecord
  bool operator==(const MftRun&) const = default;
};

struct MftRunMap {
  std::vector<MftRun> runs;
  bool operator==(const MftRunMap&) const = default;

  bool empty() const { return runs.empty(); }
  // The last record the map covers (only meaningful when not empty).
  std::uint64_t lastRecord() const { return runs.empty() ? 0 : runs.back().lastRecord; }
  // The LBA of a record: the first run whose last record is not below it; nullopt past the map.
  std::optional<disk::Lba> recordLba(std::uint64_t record) const;
  // The record whose first or second sector lba is, with the sector (0 or 1) within it.
  struct RecordAt {
    std::uint64_t record = 0;
    unsigned half = 0;
  };
  std::optional<RecordAt> recordAt(disk::Lba lba) const;
};

// The map of an MFT from the runs of its $DATA (in VCN order, as the runlist or the gathered
// extents give them). Record r begins at sector 2r of the data; a run holds the records that
// begin inside it, from run LCN x sectorsPerCluster + volumeStart on. A sparse run, a gap in the
// VCNs or a run that would wrap the 64-bit LBA range ends the map: the records after it have no
// place on the disk.
MftRunMap buildMftRunMap(std::span<const ntfs::ExtentRun> runs, disk::Lba volumeStart, std::uint32_t sectorsPerCluster);

}  // namespace vartena::viewer
