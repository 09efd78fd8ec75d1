// How the commands report the outcome of each job: the job's own message (one line on stderr for
// a refusal, the whole message on stdout for a finished job) and the command's exit status.
#pragma once

#include "cli/cli.h"
#include "operations/extraction_job.h"
#include "operations/tree_scan_job.h"

namespace vartena::cli {

// `tree`: the result's message and counters and the records written, or the refusal.
int reportTreeScan(CliContext& ctx, const operations::TreeScanOutcome& outcome, const tree::ScanCounters& counters);

// `extract`: the end message and the counts with the names of the files that came out incomplete
// or not at all, or the refusal. A lost disk or a file not written is exit status 1.
int reportExtraction(CliContext& ctx, const operations::ExtractionOutcome& outcome);

}  // namespace vartena::cli
