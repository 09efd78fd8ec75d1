// The counters of one diagnostic scan, written by its worker (relaxed atomics) and read by the
// SCAN window on its timer and by the CLI at the end. All 64-bit.
#pragma once

#include <atomic>
#include <cstdint>

namespace vartena::diagnostics {

using Counter = std::atomic<std::uint64_t>;

// Total, in use, deleted.
struct StateCounts {
  Counter total{0};
  Counter inUse{0};
  Counter deleted{0};
  void reset();
  void count(bool deleted);
};

// Total, child of the root, subdirectory, fragment.
struct TableCounts {
  Counter total{0};
  Counter rootChild{0};
  Counter subdirectory{0};
  Counter fragment{0};
  void reset();
};

struct DiagnosticCounters {
  StateCounts fileRecords;
  StateCounts ntfsFiles;
  StateCounts ntfsFolders;
  StateCounts fatEntries;
  StateCounts fatFiles;
  StateCounts fatFolders;
  TableCounts directoryTables;
  TableCounts directorySectors;
  Counter bootSectors{0};
  Counter fatTableStarts{0};
  Counter mftRecords{0};        // $MFT records (MFT starts)
  Counter attrDefInChain{0};    // $AttrDef records found inside an MFT chain
  Counter userLines{0};
  Counter maxiLines{0};
  Counter miniLines{0};
  Counter chainsWritten{0};
  Counter sectorsRead{0};
  Counter readFailures{0};

  // Zero at the start of every scan.
  void reset();
};

inline std::uint64_t load(const Counter& c) { return c.load(std::memory_order_relaxed); }
inline void add(Counter& c, std::uint64_t n = 1) { c.fetch_add(n, std::memory_order_relaxed); }

}  // namespace vartena::diagnostics
