/*
 * Validates the rows of a chain table and turns them into the start-and-length ranges a scan
 * takes. checkTable tests the cluster size first, then runs checkRow over the set rows and stops
 * at the first bad one, so its verdict names a single row. rangesOf looks at neither the disk's
 * end nor the virtual start, so those limits rest on checkTable.
 */
#include "vdisk/chain_table.h"

#include "vdisk/volume_math.h"

namespace vartena::vdisk {

RowCheck checkRow(const ChainRow& row, disk::Lba virtualStart, std::uint64_t diskSectors) {
  if (row.start < virtualStart) return RowCheck::BeforeStart;
  // Tested ahead of the disk's end, so a row 100..100 on a 50-sector disk is reported as Empty,
  // not PastDisk.
  if (row.end <= row.start) return RowCheck::Empty;
  if (row.end > diskSectors) return RowCheck::PastDisk;
  return RowCheck::Valid;
}

ChainTableVerdict checkTable(const ChainTable& table, std::uint64_t diskSectors) {
  ChainTableVerdict v;
  if (!validSectorsPerCluster(table.sectorsPerCluster)) {
    v.check = ChainTableCheck::BadCluster;
    return v;
  }
  bool any = false;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const ChainRow& row = table.rows[i];
    if (!row.set) continue;
    any = true;
    const RowCheck c = checkRow(row, table.virtualStart, diskSectors);
    if (c != RowCheck::Valid) {
      v.check = ChainTableCheck::BadRow;
      v.row = i;
      v.rowCheck = c;
      return v;
    }
  }
  if (!any) v.check = ChainTableCheck::NoRows;
  return v;
}

ntfs::ChainRanges rangesOf(const ChainTable& table) {
  ntfs::ChainRanges ranges{};
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const ChainRow& row = table.rows[i];
    // Each row keeps its own index, so an unset one leaves a zero range in its place. The
    // comparison keeps the difference from wrapping; 2048..2304 becomes start 2048, length 256.
    if (row.set && row.end > row.start) ranges[i] = {row.start, row.end - row.start};
  }
  return ranges;
}

void clearRows(ChainTable& table) {
  table.rows = {};
  table.fragmentsLeftOut = 0;
}

}  // namespace vartena::vdisk
