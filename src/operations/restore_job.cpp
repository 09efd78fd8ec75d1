/*
 * Restoring is the shared disk-hiding job run with the Restore action; no logic of its own lives
 * here.
 */
#include "operations/restore_job.h"

namespace vartena::operations {

HidingOutcome runRestoreJob(const HidingRequest& request, disk::DiskProvider& disks, const service::MachineView& machine) {
  return runDiskHidingJob(HidingAction::Restore, request, disks, machine);
}

}  // namespace vartena::operations
