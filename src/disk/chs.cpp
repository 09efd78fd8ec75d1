/*
 * Converts between cylinder/head/sector addresses and linear sector numbers, pulling out-of-range
 * input back onto the disk.
 */
#include "disk/chs.h"

namespace vartena::disk {

Lba chsToLba(const ChsAddress& typed, const DiskGeometry& g) {
  if (g.cylinders == 0 || g.heads == 0 || g.sectorsPerTrack == 0) return 0;
  std::uint64_t cylinder = typed.cylinder;
  std::uint64_t head = typed.head;
  std::uint64_t sector = typed.sector;
  // The largest unit out of range decides: a cylinder too high gives the disk's last sector, a
  // head too high the cylinder's last.
  if (cylinder >= g.cylinders) {
    cylinder = g.cylinders - 1;
    head = g.heads - 1;
    sector = g.sectorsPerTrack;
  } else if (head >= g.heads) {
    head = g.heads - 1;
    sector = g.sectorsPerTrack;
  } else if (sector == 0) {
    sector = 1;
  } else if (sector > g.sectorsPerTrack) {
    sector = g.sectorsPerTrack;
  }
  // Sectors count from 1, hence the -1. With 255 heads and 63 sectors, 1/0/1 gives 16065.
  return (cylinder * g.heads + head) * g.sectorsPerTrack + sector - 1;
}

LbaChs lbaToChs(Lba lba, const DiskGeometry& g) {
  LbaChs out;
  if (g.heads == 0 || g.sectorsPerTrack == 0) return out;
  // Handled apart because totalSectors - 1 would wrap around at 0.
  if (g.totalSectors == 0) {
    lba = 0;
  } else if (lba >= g.totalSectors) {
    lba = g.totalSectors - 1;
  }
  out.lba = lba;
  const std::uint64_t track = lba / g.sectorsPerTrack;
  out.chs.sector = static_cast<std::uint32_t>(lba % g.sectorsPerTrack + 1);
  out.chs.head = static_cast<std::uint32_t>(track % g.heads);
  out.chs.cylinder = static_cast<std::uint32_t>(track / g.heads);
  return out;
}

}  // namespace vartena::disk
