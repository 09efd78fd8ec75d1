// The reconstruction of a virtual disk from MFT chains (command 2107 after V_DISK and FILTV;
// `vartena-cli chains`): the rows checked, then the tree scan that tries every sector of every set
// row as the start of a FILE record, over the virtual volume that starts at the table's start,
// with the chosen disk's serial in the result header. The tree is the tree scan's (its outcome
// and message), browsed and extracted as a virtual disk's.
#pragma once

#include <cstddef>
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
#include "vdisk/chain_table.h"
#include "vdisk/virtual_disk_params.h"

namespace vartena::operations {

struct ChainScanRequest {
  vdisk::VirtualDiskParams params;  // the disk (number, geometry, serial) and its chain table
  filters::FilterSettings filter;
  tree::ScanOutput output;
  bool listing = false;
};

enum class ChainRefusal {
  None,        // the scan may run
  NoDisk,      // no disk chosen
  BadCluster,  // the cluster size is not a power of two from 1 to 128
  NoRows,      // no row is set
  BadRow,      // a set row is not virtual start <= start < end <= disk size
};

struct ChainScanOutcome {
  ChainRefusal refusal = ChainRefusal::None;
  std::size_t badRow = 0;  // BadRow: which row (0 to 7)
  TreeScanOutcome tree;    // the scan's outcome when not refused
  std::uint64_t fragmentsLeftOut = 0;  // fragments of an imported MFT beyond the rows
  bool done() const { return refusal == ChainRefusal::None && tree.status == TreeScanStatus::Done; }
};

// The outcomes after which the run cannot go on (the GUI ends it after the message).
bool endsRun(const ChainScanOutcome& outcome);

// The tree scan's request for the chains of params.
TreeScanRequest treeScanRequestOf(const ChainScanRequest& request);

class ChainScanJob {
 public:
  ChainScanJob(disk::DiskProvider& disks, ChainScanRequest request, tree::ScanCounters& counters,
               JobQuestions& questions);
  ~ChainScanJob();
  ChainScanJob(const ChainScanJob&) = delete;
  ChainScanJob& operator=(const ChainScanJob&) = delete;

  // On the caller's thread: the table checked and the scan prepared. done(): run() may follow.
  [[nodiscard]] ChainScanOutcome prepare();
  // The scan, on a worker, after a prepare() that was done. The counters are marked finished on
  // every way out.
  ChainScanOutcome run();

 private:
  ChainScanOutcome m_prepared;
  std::unique_ptr<TreeScanJob> m_scan;
  tree::ScanCounters& m_counters;
};

// prepare() and run() in one call, on the caller's thread.
ChainScanOutcome runChainScan(disk::DiskProvider& disks, ChainScanRequest request, tree::ScanCounters& counters,
                              JobQuestions& questions);

// The refusal -> message table.
std::span<const StatusText<ChainRefusal>> chainRefusalMessages();

// Refused: why (a bad row named by its number); otherwise the tree scan's message, with the
// fragments the rows left out.
JobMessage chainScanMessage(const ChainScanOutcome& outcome, const tree::ScanCounters& counters,
                            texts::UiLanguage lang);

}  // namespace vartena::operations
