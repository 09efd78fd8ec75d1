/*
 * Returns the counters shared by worker and readers to their start values, field by field, so a
 * concurrent reader can see old and new values mixed.
 */
#include "tree/scan_counters.h"

namespace vartena::tree {

void ScanCounters::reset() {
  constexpr auto r = std::memory_order_relaxed;
  existingFound.store(0, r);
  deletedFound.store(0, r);
  existingSelected.store(0, r);
  deletedSelected.store(0, r);
  existingFolders.store(0, r);
  deletedFolders.store(0, r);
  existingFoundBytes.store(0, r);
  deletedFoundBytes.store(0, r);
  existingSelectedBytes.store(0, r);
  deletedSelectedBytes.store(0, r);
  recordsProcessed.store(0, r);
  recordsTotal.store(0, r);
  // Starts at the largest 32-bit value so that a minimum can be taken from it.
  lowestLcn.store(0xFFFFFFFFu, r);
  highestLcn.store(0, r);
  mftGenerations.store(0, r);
  unreadableRecords.store(0, r);
  sectorsRead.store(0, r);
  stage.store(static_cast<int>(ScanStage::Idle), r);
  finished.store(false, std::memory_order_release);
}

}  // namespace vartena::tree
