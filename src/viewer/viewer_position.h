// ViewerPosition: where the sector viewer stands. One disk, the first of the two sectors shown,
// the range that navigation stays in and the addressing scope that decides how a typed start
// address becomes an LBA and whether the keys count sectors or MFT records.
#pragma once

#include <cstdint>

#include "disk/disk_types.h"
#include "viewer/mft_run_map.h"

namespace vartena::viewer {

enum class NavScope {
  Physical,
  LogicalSector,
  LogicalCluster,
  MftRecord,
  VirtualMftRecord,
  PartitionSector,
  PartitionCluster,
  VirtualSector,
  VirtualCluster,
};

// The CHS form of an LBA for the physical-disk panel, always for 255 heads and 63 sectors per
// track. Cylinders are 64-bit: an LBA near 2^64 has more than 2^32 cylinders.
struct ViewChs {
  std::uint64_t cylinder = 0;
  std::uint32_t head = 0;
  std::uint32_t sector = 1;
  bool operator==(const ViewChs&) const = default;
};
ViewChs chsOfLba(disk::Lba lba);

struct ViewerPosition {
  disk::DiskNumber disk = 0;
  disk::Lba lba = 0;
  NavScope scope = NavScope::Physical;
  // The part of the disk navigation stays in: rangeStart <= lba < rangeEnd (last + 1). An empty
  // range (rangeEnd <= rangeStart) keeps the position where it is.
  disk::Lba rangeStart = 0;
  disk::Lba rangeEnd = 0;
  ViewChs chs;
  // Record scopes: the current and the highest record number, and where the records lie.
  std::uint64_t record = 0;
  std::uint64_t maxRecord = 0;
  MftRunMap runMap;

  bool operator==(const ViewerPosition&) const = default;
};

// True for the scopes whose keys count MFT records (End counts them in the virtual record scope too).
constexpr bool isRecordScope(NavScope scope) { return scope == NavScope::MftRecord; }

}  // namespace vartena::viewer
