// How the commands report the outcome of each job: the job's own message (one line on stderr for
// a refusal, the whole message on stdout for a finished job) and the command's exit status.
#pragma once

#include <signal.h>

#include <atomic>

#include "cli/cli.h"
#include "operations/extraction_job.h"
#include "operations/tree_scan_job.h"

namespace vartena::cli {

// `tree`: the result's message and counters and the records written, or the refusal.
int reportTreeScan(CliContext& ctx, const operations::TreeScanOutcome& outcome, const tree::ScanCounters& counters);

// `extract`: the end message and the counts with the names of the files that came out incomplete,
// damaged, encrypted, guessed or not at all, or the refusal. Exit status 0 when every file was
// written whole, 3 (kExitIncomplete) when some came out incomplete, damaged, encrypted or guessed,
// 1 for a lost disk or a file not written, 130 (kExitStopped) after SIGINT.
int reportExtraction(CliContext& ctx, const operations::ExtractionOutcome& outcome);

// While it lives, SIGINT sets stop instead of ending the program (a second one ends it).
class InterruptStops {
 public:
  explicit InterruptStops(std::atomic<bool>& stop);
  ~InterruptStops();
  InterruptStops(const InterruptStops&) = delete;
  InterruptStops& operator=(const InterruptStops&) = delete;

 private:
  struct sigaction m_previous {};
  bool m_installed = false;
};

}  // namespace vartena::cli
