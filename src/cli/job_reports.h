// How the commands report the outcome of each job: the job's own message (one line on stderr for
// a refusal, the whole message on stdout for a finished job) and the command's exit status.
#pragma once

#include "cli/cli.h"
#include "operations/tree_scan_job.h"

namespace vartena::cli {

// `tree`: the result's message and counters and the records written, or the refusal.
int reportTreeScan(CliContext& ctx, const operations::TreeScanOutcome& outcome, const tree::ScanCounters& counters);

}  // namespace vartena::cli
