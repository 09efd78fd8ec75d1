// The reconstruction of a virtual disk (command 2207 after V_BOOT, V_MFT or V_FR; `vartena-cli
// vdisk`): the tree scan of the virtual volume, its MFT read through the fragment table of the
// VirtualDiskParams, with the chosen disk's serial in the result header. The tree is the tree
// scan's (the same job, outcome and message), browsed and extracted as a logical disk's; since
// the volume has no drive letter, extraction compares none.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "disk/disk_provider.h"
#include "filters/filter_settings.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "operations/tree_scan_job.h"
#include "tree/scan_counters.h"
#include "tree/scan_output.h"
#include "vdisk/virtual_disk_params.h"

namespace vartena::operations {

struct VirtualDiskRequest {
  vdisk::VirtualDiskParams params;  // after RUN RECONSTRUCTION: the fragment table built
  filters::FilterSettings filter;
  tree::ScanOutput output;
  bool listing = false;
};

struct VirtualDiskOutcome {
  // False: no disk, no consistent computation or no fragment table; nothing was scanned.
  bool ready = true;
  TreeScanOutcome tree;              // the scan's outcome when ready
  std::uint64_t recordsLeftOut = 0;  // MFT records the fragment table could not hold
  bool done() const { return ready && tree.status == TreeScanStatus::Done; }
};

// The outcomes after which the run cannot go on (the GUI ends it after the message).
bool endsRun(const VirtualDiskOutcome& outcome);

// The tree scan's request for the virtual volume of params.
TreeScanRequest treeScanRequestOf(const VirtualDiskRequest& request);

class VirtualDiskJob {
 public:
  VirtualDiskJob(disk::DiskProvider& disks, VirtualDiskRequest request, tree::ScanCounters& counters,
                 JobQuestions& questions);
  ~VirtualDiskJob();
  VirtualDiskJob(const VirtualDiskJob&) = delete;
  VirtualDiskJob& operator=(const VirtualDiskJob&) = delete;

  // On the caller's thread: the parameters checked and the scan prepared. done(): run() may follow.
  [[nodiscard]] VirtualDiskOutcome prepare();
  // The scan, on a worker, after a prepare() that was done. The counters are marked finished on
  // every way out.
  VirtualDiskOutcome run();

 private:
  VirtualDiskOutcome m_prepared;
  std::unique_ptr<TreeScanJob> m_scan;
  tree::ScanCounters& m_counters;
};

// prepare() and run() in one call, on the caller's thread.
VirtualDiskOutcome runVirtualDisk(disk::DiskProvider& disks, VirtualDiskRequest request, tree::ScanCounters& counters,
                                  JobQuestions& questions);

// Not ready: why; otherwise the tree scan's message, with the records the table left out.
JobMessage virtualDiskMessage(const VirtualDiskOutcome& outcome, const tree::ScanCounters& counters,
                              texts::UiLanguage lang);

}  // namespace vartena::operations
