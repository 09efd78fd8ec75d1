// Decoding of an NTFS runlist (the mapping pairs of a non-resident attribute).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"

namespace vartena::ntfs {

struct RunListSummary {
  std::uint8_t errorCode = 0;   // 0, or the record error code 8, 10, 11 or 12
  std::uint16_t runCount = 0;   // runs stored (a stored run never has length 0)
  std::uint64_t firstLcn = 0;   // LCN of the first run, kSparseLcn when it is sparse, 0 when none
  std::uint64_t lowestLcn = 0;  // over the non-sparse runs; 0 when there are none
  std::uint64_t highestEnd = 0; // largest LCN + length over the non-sparse runs
};

// Decodes the runlist starting at offset of bytes into runs and ends the list with a run of
// length 0 (runs must have room for at least one entry; at most runs.size() - 1 are stored).
// Every field is read inside bytes: a list that runs past the end, or that has more runs than
// fit, is damage (code 8). A run whose offset value is 0 is sparse and leaves the running LCN
// unchanged; a run of length 0 moves the running LCN but is not stored, so that the stored list
// never looks ended early. Entries of runs after the terminator are left as they were.
RunListSummary decodeRunList(disk::ByteSpan bytes, std::size_t offset, std::span<DataRun> runs);

}  // namespace vartena::ntfs
