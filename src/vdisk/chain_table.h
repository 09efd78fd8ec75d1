// The MFT chains of a virtual disk (V_DISK, `vartena-cli chains`): where the virtual volume
// starts, its cluster size, and up to eight ranges of sectors that hold the MFT's fragments in
// order, typed in or filled by an import (chain_import.h). Every LBA is 64-bit. The chain scan
// tries every sector of every set row as the start of a record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "disk/disk_types.h"
#include "ntfs/mft_fragments.h"

namespace vartena::vdisk {

inline constexpr std::size_t kChainRows = ntfs::kChainRanges;

// One fragment row: its box and the sectors start..end (end exclusive).
struct ChainRow {
  bool set = false;
  disk::Lba start = 0;
  disk::Lba end = 0;
  bool operator==(const ChainRow&) const = default;
};

struct ChainTable {
  disk::Lba virtualStart = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::array<ChainRow, kChainRows> rows{};
  // Fragments of the imported MFT that did not fit the rows (they are not scanned): the user is told.
  std::uint64_t fragmentsLeftOut = 0;
};

enum class RowCheck {
  Valid,
  BeforeStart,  // the row starts before the virtual volume
  Empty,        // the row does not end after its start
  PastDisk,     // the row ends past the disk's last sector
};

// A row as its box is set: virtual start <= start < end <= the disk's sector count.
RowCheck checkRow(const ChainRow& row, disk::Lba virtualStart, std::uint64_t diskSectors);

enum class ChainTableCheck {
  Ready,
  BadCluster,  // the cluster size is not a power of two from 1 to 128
  NoRows,      // no row is set
  BadRow,      // a set row fails checkRow
};

struct ChainTableVerdict {
  ChainTableCheck check = ChainTableCheck::Ready;
  std::size_t row = 0;  // BadRow: which (0 to 7)
  RowCheck rowCheck = RowCheck::Valid;
};

ChainTableVerdict checkTable(const ChainTable& table, std::uint64_t diskSectors);

// The set rows in order, as the chain scan takes them (start and length); unset rows count 0.
ntfs::ChainRanges rangesOf(const ChainTable& table);

// Every row emptied and its box cleared; the start and the cluster size are kept.
void clearRows(ChainTable& table);

}  // namespace vartena::vdisk
