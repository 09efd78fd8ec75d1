// The basic vocabulary of disk access: disk numbers, LBAs, geometry, CHS addresses.
#pragma once

#include <cstdint>

namespace vartena::disk {

using DiskNumber = int;   // 0 to 7; shown to users as 1 to 8
using Lba = std::uint64_t;

constexpr int kMaxDisks = 8;
constexpr std::uint32_t kSectorSize = 512;

constexpr bool validDiskNumber(DiskNumber n) { return n >= 0 && n < kMaxDisks; }
constexpr std::uint64_t lbaToByteOffset(Lba lba) { return lba << 9; }

struct DiskGeometry {
  std::uint32_t cylinders = 0;
  std::uint32_t heads = 0;
  std::uint32_t sectorsPerTrack = 0;
  std::uint64_t totalSectors = 0;
  std::uint32_t bytesPerSector = 0;
};

struct ChsAddress {
  std::uint32_t cylinder = 0;  // from 0
  std::uint32_t head = 0;      // from 0
  std::uint32_t sector = 1;    // from 1
};

}  // namespace vartena::disk
