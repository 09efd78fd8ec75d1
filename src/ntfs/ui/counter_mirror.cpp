/*
 * Copies the scan's counters one by one into the set the window reads, existing files to index 0
 * and deleted ones to index 1.
 */
#include "ntfs/ui/counter_mirror.h"

namespace vartena::ntfs::ui {

void mirrorCounters(const ScanCounters& from, state::TreeScanCounters& to) {
  // Relaxed order makes each value whole but not the set: during a scan, a count and its bytes may
  // come from slightly different moments. No other data may be taken as ready because of these
  // values.
  constexpr auto r = std::memory_order_relaxed;
  to.filesFound[0].store(from.existingFound.load(r), r);
  to.filesFound[1].store(from.deletedFound.load(r), r);
  to.filesSelected[0].store(from.existingSelected.load(r), r);
  to.filesSelected[1].store(from.deletedSelected.load(r), r);
  to.folders[0].store(from.existingFolders.load(r), r);
  to.folders[1].store(from.deletedFolders.load(r), r);
  to.bytesFound[0].store(from.existingFoundBytes.load(r), r);
  to.bytesFound[1].store(from.deletedFoundBytes.load(r), r);
  to.bytesSelected[0].store(from.existingSelectedBytes.load(r), r);
  to.bytesSelected[1].store(from.deletedSelectedBytes.load(r), r);
  to.done.store(from.recordsProcessed.load(r), r);
  to.total.store(from.recordsTotal.load(r), r);
  to.stage.store(static_cast<std::uint32_t>(from.stage.load(r)), r);
}

}  // namespace vartena::ntfs::ui
