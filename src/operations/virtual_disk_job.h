// The reconstruction of a virtual disk (command 2207 after V_BOOT, V_MFT or V_FR; `vartena-cli
// vdisk`): the MFT scan over the fragment table of the VirtualDiskParams, in the NTFS mode, with
// the chosen disk's serial in the result header. The result is browsed and extracted as a tree
// scan's; since the volume has no drive letter, extraction compares none.
#pragma once

#include <span>
#include <string>

#include "disk/disk_provider.h"
#include "filters/filter_settings.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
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

enum class VirtualDiskStatus {
  Done,              // the result file is written
  NotReady,          // no disk, no consistent computation or no fragment table: nothing to scan
  NoFileSelected,    // not a single file kept: no tree
  MftTooLarge,       // the MFT's records cannot be addressed
  DiskUnavailable,   // the disk cannot be opened
  ResultNotWritten,  // the result file cannot be created
};

struct VirtualDiskOutcome {
  VirtualDiskStatus status = VirtualDiskStatus::Done;
  std::string resultPath;
  std::size_t recordsWritten = 0;
  std::size_t lostFolders = 0;
  std::uint64_t recordsLeftOut = 0;  // MFT records the fragment table could not hold
  std::string detail;
};

// The statuses after which the run cannot go on (the GUI ends it after the message).
bool endsRun(VirtualDiskStatus status);

class VirtualDiskJob {
 public:
  VirtualDiskJob(disk::DiskProvider& disks, VirtualDiskRequest request, tree::ScanCounters& counters,
                 JobQuestions& questions);

  // On the caller's thread: the request checked. Done: run() may follow.
  [[nodiscard]] VirtualDiskOutcome prepare();
  // The scan, on a worker, after a prepare() that returned Done. The counters are marked
  // finished on every way out.
  VirtualDiskOutcome run();

 private:
  disk::DiskProvider& m_disks;
  VirtualDiskRequest m_request;
  tree::ScanCounters& m_counters;
  [[maybe_unused]] JobQuestions& m_questions;
  bool m_ready = false;
};

// prepare() and run() in one call, on the caller's thread.
VirtualDiskOutcome runVirtualDisk(disk::DiskProvider& disks, VirtualDiskRequest request, tree::ScanCounters& counters,
                                  JobQuestions& questions);

std::span<const StatusText<VirtualDiskStatus>> virtualDiskMessages();

// Done: the result file and the counters of the WAIT window (and the records the table left out);
// every other status its row.
JobMessage virtualDiskMessage(const VirtualDiskOutcome& outcome, const tree::ScanCounters& counters,
                              texts::UiLanguage lang);

// The counter rows of a finished tree reconstruction, as the WAIT window shows them.
std::string treeCounterRows(const tree::ScanCounters& counters, texts::UiLanguage lang);

}  // namespace vartena::operations
