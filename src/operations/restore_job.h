// Making a hidden disk visible again: the copy at 58-61 goes back to sectors 0-3 only when they
// are still exactly what hiding left and the copy's sector 0 ends in 55 AA; then the copy is
// zeroed and the kernel re-reads the table. The outcome and its message are those of hiding.
#pragma once

#include "operations/hide_job.h"

namespace vartena::operations {

HidingOutcome runRestoreJob(const HidingRequest& request, disk::DiskProvider& disks, const service::MachineView& machine);

}  // namespace vartena::operations
