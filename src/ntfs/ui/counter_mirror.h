// The WAIT window shows state::TreeScanCounters; the scans count in ntfs::ScanCounters. The
// mirror copies the scan's counters and stage into the window's set on the main thread, just
// before the window reads them; the worker's finished flag is the window's own.
#pragma once

#include "ntfs/scan_counters.h"
#include "state/operation.h"

namespace vartena::ntfs::ui {

// Column 0 existing, 1 deleted; records processed and total as done and total; the stage as is
// (the two sets number the stages alike).
void mirrorCounters(const ScanCounters& from, state::TreeScanCounters& to);

}  // namespace vartena::ntfs::ui
