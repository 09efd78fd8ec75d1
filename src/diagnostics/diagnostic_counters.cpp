/*
 * Resets and updates the scan's counters one by one with relaxed atomics, so a reader on another
 * thread may see some already changed and others not yet.
 */
#include "diagnostics/diagnostic_counters.h"

namespace vartena::diagnostics {

void StateCounts::reset() {
  total.store(0, std::memory_order_relaxed);
  inUse.store(0, std::memory_order_relaxed);
  deleted.store(0, std::memory_order_relaxed);
}

void StateCounts::count(bool isDeleted) {
  add(total);
  // Each call raises exactly one of the two, so total equals their sum between calls.
  add(isDeleted ? deleted : inUse);
}

void TableCounts::reset() {
  total.store(0, std::memory_order_relaxed);
  rootChild.store(0, std::memory_order_relaxed);
  subdirectory.store(0, std::memory_order_relaxed);
  fragment.store(0, std::memory_order_relaxed);
}

void DiagnosticCounters::reset() {
  // A counter added to the struct must also be listed here.
  for (StateCounts* s : {&fileRecords, &ntfsFiles, &ntfsFolders, &fatEntries, &fatFiles, &fatFolders}) s->reset();
  directoryTables.reset();
  directorySectors.reset();
  for (Counter* c : {&bootSectors, &fatTableStarts, &mftRecords, &attrDefInChain, &userLines, &maxiLines, &miniLines,
                     &chainsWritten, &sectorsRead, &readFailures})
    c->store(0, std::memory_order_relaxed);
}

}  // namespace vartena::diagnostics
