/*
 * Turns the extents of an MFT into record ranges with disk addresses and searches them both ways.
 * The ranges are built in ascending record order without overlap, so recordLba can stop at the
 * first one that reaches the record. Addresses follow no such order, so recordAt tests run after
 * run.
 */
#include "viewer/mft_run_map.h"

#include <limits>

namespace vartena::viewer {

std::optional<disk::Lba> MftRunMap::recordLba(std::uint64_t record) const {
  for (const MftRun& run : runs) {
    if (run.lastRecord < record) continue;
    if (record < run.firstRecord) return std::nullopt;
    return run.startLba + (record - run.firstRecord) * 2;
  }
  return std::nullopt;
}

std::optional<MftRunMap::RecordAt> MftRunMap::recordAt(disk::Lba lba) const {
  for (const MftRun& run : runs) {
    if (lba < run.startLba) continue;
    const std::uint64_t offset = lba - run.startLba;
    const std::uint64_t records = run.lastRecord - run.firstRecord + 1;
    if (offset / 2 >= records) continue;
    return RecordAt{run.firstRecord + offset / 2, static_cast<unsigned>(offset % 2)};
  }
  return std::nullopt;
}

MftRunMap buildMftRunMap(std::span<const ntfs::ExtentRun> runs, disk::Lba volumeStart, std::uint32_t sectorsPerCluster) {
  MftRunMap map;
  if (sectorsPerCluster == 0) return map;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t spc = sectorsPerCluster;
  std::uint64_t nextVcn = 0;
  for (const ntfs::ExtentRun& run : runs) {
    if (run.lcn == ntfs::kSparseLcn || run.vcn != nextVcn || run.length == 0) break;
    // Dividing the limit first keeps the three products below from wrapping.
    if (run.length > kMax / spc || run.vcn > kMax / spc || run.lcn > (kMax - volumeStart) / spc) break;
    const std::uint64_t firstSector = run.vcn * spc;
    const std::uint64_t sectors = run.length * spc;
    if (sectors > kMax - firstSector) break;
    const disk::Lba runLba = run.lcn * spc + volumeStart;
    if (sectors - 1 > kMax - runLba) break;
    nextVcn = run.vcn + run.length;
    const std::uint64_t first = (firstSector + 1) / 2;
    const std::uint64_t last = (firstSector + sectors - 1) / 2;
    if (first > last) continue;  // a one-sector run in which no record begins
    // With one sector per cluster, a run of 4 sectors at VCN 3 covers data sectors 3 to 6. Sector
    // 3 is the second half of record 1, so first is 2, last is 3 and startLba lies one sector into
    // the run.
    map.runs.push_back(MftRun{first, last, runLba + (2 * first - firstSector)});
  }
  return map;
}

}  // namespace vartena::viewer
