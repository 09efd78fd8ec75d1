// extract --out DIR [--all | --path GLOB ...]: the chosen files of the last result written with
// their folders, by the extraction job the browser uses. SIGINT (Ctrl-C) stops it the way the
// progress window's stop does: the file being written is set aside as NAME.partial, the summary
// tells what was written.
#include <signal.h>

#include <atomic>
#include <ostream>

#include "cli/commands.h"
#include "cli/job_reports.h"
#include "cli/job_runner.h"
#include "disk/partition_scan.h"
#include "operations/extraction_job.h"
#include "operations/result_opening.h"
#include "recovery/extraction.h"
#include "tree/tree_table.h"

namespace vartena::cli {
namespace {

// Decimal megabytes, rounded down: 1,999,999 bytes show as "1 MB".
std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / 1'000'000) + " MB"; }

// Prints the count even when it is 0, so the summary has the same headings on every run.
void printProblems(std::ostream& out, const char* heading, const std::vector<recovery::ExtractionProblem>& problems,
                   texts::UiLanguage lang) {
  out << heading << problems.size() << "\n";
  for (const auto& p : problems) out << "  " << p.path << ": " << operations::problemText(p, lang) << "\n";
}

// The stop flag SIGINT sets while an extraction runs (a lock-free atomic: safe in a handler).
std::atomic<std::atomic<bool>*> g_stopFlag{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::atomic<bool>*>::is_always_lock_free);

// Does nothing but atomic loads and stores, because little else is allowed inside a signal
// handler. The null check covers a signal that arrives when no extraction has registered its flag.
extern "C" void stopOnInterrupt(int) {
  if (std::atomic<bool>* flag = g_stopFlag.load()) flag->store(true);
}

}  // namespace

// The flag is published before the handler is installed, so the first signal already finds it.
// There is one global pointer, so two of these objects must not be alive together: the end of one
// would clear the flag of the other.
InterruptStops::InterruptStops(std::atomic<bool>& stop) {
  g_stopFlag.store(&stop);
  struct sigaction action {};
  action.sa_handler = stopOnInterrupt;
  sigemptyset(&action.sa_mask);
  // A second Ctrl-C ends the program at once, as usual.
  action.sa_flags = SA_RESETHAND;
  m_installed = ::sigaction(SIGINT, &action, &m_previous) == 0;
}

// Works in reverse order: the old handler returns first, then the pointer is cleared. The old
// handler is put back even if SA_RESETHAND has already reset the action, but not if the
// installation failed, as m_previous would then hold nothing usable.
InterruptStops::~InterruptStops() {
  if (m_installed) ::sigaction(SIGINT, &m_previous, nullptr);
  g_stopFlag.store(nullptr);
}

int runExtract(CliContext& ctx, const std::vector<std::string>& args) {
  operations::ExtractionRequest request;
  bool all = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      request.outFolder = args[++i];
    } else if (args[i] == "--all") {
      all = true;
    } else if (args[i] == "--path" && i + 1 < args.size()) {
      request.globs.push_back(args[++i]);
    } else {
      ctx.err << "usage: vartena-cli extract --out DIR [--all | --path GLOB ...]\n";
      return kExitUsage;
    }
  }
  // Exactly one way of choosing is required. Both given compares true with true and neither
  // compares false with false, and each ends in the usage text.
  if (request.outFolder.empty() || (all == !request.globs.empty())) {
    ctx.err << "usage: vartena-cli extract --out DIR [--all | --path GLOB ...]\n";
    return kExitUsage;
  }
  request.choice = all ? operations::ExtractionChoice::All : operations::ExtractionChoice::Paths;
  request.makeOutFolder = true;

  ctx.app.partitions = disk::discoverPartitions(*ctx.app.disks);
  operations::ResultOpening opened = operations::openResult(ctx.app.programFolder, ctx.app.partitions);
  if (opened.status != operations::ResultOpenStatus::Opened)
    return refuse(ctx, operations::resultOpenMessage(opened, ctx.app.language));
  request.sourceDisk = opened.sourceDisk;
  // The table takes over the result file, so opened.file must not be used after this line.
  tree::TreeTable table(std::move(opened.file));

  recovery::ExtractionProgress progress;
  CliQuestions questions(ctx);
  operations::ExtractionJob job(table, *ctx.app.disks, ctx.app.partitions, std::move(request), progress, questions);
  // If prepare gives anything but Ready, run is skipped and that outcome goes straight to the
  // report.
  operations::ExtractionOutcome outcome = job.prepare();
  if (outcome.status == operations::ExtractionStatus::Ready) {
    // Lives only for this block, so Ctrl-C gets its previous effect back before the summary is
    // printed.
    const InterruptStops interrupt(progress.stopRequested);
    runWithProgress(ctx, [&] { outcome = job.run(); }, [&] {
      return "extracting: " + megabytes(progress.bytesWritten.load(std::memory_order_relaxed)) + " of " +
             megabytes(progress.totalBytes.load(std::memory_order_relaxed));
    });
  }
  return reportExtraction(ctx, outcome);
}

// Prints the outcome and turns it into the exit code. Statuses that may have written files get the
// full summary; the others give only their message.
int reportExtraction(CliContext& ctx, const operations::ExtractionOutcome& outcome) {
  using operations::ExtractionStatus;
  const operations::JobMessage message = operations::extractionMessage(outcome, ctx.app.language);
  switch (outcome.status) {
    case ExtractionStatus::Written:
    case ExtractionStatus::Incomplete:
    case ExtractionStatus::SomeFailed:
    case ExtractionStatus::Stopped:
    case ExtractionStatus::DiskLost:
      // When a single file was asked for and failed, the message says it all and the summary is
      // left out.
      if (outcome.single && outcome.status == ExtractionStatus::SomeFailed) return refuse(ctx, message);
      break;
    default:
      return refuse(ctx, message);
  }
  printMessage(ctx.out, message);
  const recovery::ExtractionSummary& s = outcome.summary;
  const texts::UiLanguage lang = ctx.app.language;
  ctx.out << "files written: " << s.filesWritten << "\n";
  ctx.out << "bytes written: " << s.bytesWritten << "\n";
  ctx.out << "renamed:       " << s.renamed << "\n";
  printProblems(ctx.out, "incomplete:    ", s.incomplete, lang);
  printProblems(ctx.out, "damaged:       ", s.damaged, lang);
  printProblems(ctx.out, "encrypted:     ", s.encrypted, lang);
  printProblems(ctx.out, "guessed:       ", s.guessed, lang);
  printProblems(ctx.out, "failures:      ", s.failed, lang);
  // "-" means no cut file was kept, and "(removed)" stands for one marked as kept but without a
  // path.
  if (s.stopped) ctx.out << "stopped; cut:  " << (s.partialKept ? (s.partialPath.empty() ? "(removed)" : s.partialPath) : "-") << "\n";
  switch (outcome.status) {
    case ExtractionStatus::Written: return kExitOk;
    case ExtractionStatus::Incomplete: return kExitIncomplete;
    case ExtractionStatus::Stopped: return kExitStopped;
    // Reached by SomeFailed and DiskLost: the summary is printed, yet the command counts as
    // refused.
    default: return kExitRefused;
  }
}

}  // namespace vartena::cli
