// extract --out DIR [--all | --path GLOB ...]: the chosen files of the last result written with
// their folders, by the extraction job the browser uses.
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

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / 1'000'000) + " MB"; }

void printProblems(std::ostream& out, const char* heading, const std::vector<recovery::ExtractionProblem>& problems) {
  out << heading << problems.size() << "\n";
  for (const auto& p : problems) out << "  " << p.path << ": " << p.reason << "\n";
}

}  // namespace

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
  tree::TreeTable table(std::move(opened.file));

  recovery::ExtractionProgress progress;
  CliQuestions questions(ctx);
  operations::ExtractionJob job(table, *ctx.app.disks, ctx.app.partitions, std::move(request), progress, questions);
  operations::ExtractionOutcome outcome = job.prepare();
  if (outcome.status == operations::ExtractionStatus::Ready) {
    runWithProgress(ctx, [&] { outcome = job.run(); }, [&] {
      return "extracting: " + megabytes(progress.bytesWritten.load(std::memory_order_relaxed)) + " of " +
             megabytes(progress.totalBytes.load(std::memory_order_relaxed));
    });
  }
  return reportExtraction(ctx, outcome);
}

int reportExtraction(CliContext& ctx, const operations::ExtractionOutcome& outcome) {
  using operations::ExtractionStatus;
  const operations::JobMessage message = operations::extractionMessage(outcome, ctx.app.language);
  switch (outcome.status) {
    case ExtractionStatus::Written:
    case ExtractionStatus::Incomplete:
    case ExtractionStatus::SomeFailed:
    case ExtractionStatus::DiskLost:
      if (outcome.single && outcome.status != ExtractionStatus::Written) return refuse(ctx, message);
      break;
    default:
      return refuse(ctx, message);
  }
  printMessage(ctx.out, message);
  const recovery::ExtractionSummary& s = outcome.summary;
  ctx.out << "files written: " << s.written.size() << "\n";
  ctx.out << "bytes written: " << s.bytesWritten << "\n";
  printProblems(ctx.out, "incomplete:    ", s.incomplete);
  printProblems(ctx.out, "guessed:       ", s.guessed);
  printProblems(ctx.out, "failures:      ", s.failed);
  if (outcome.status == ExtractionStatus::DiskLost || outcome.status == ExtractionStatus::SomeFailed) return kExitRefused;
  return kExitOk;
}

}  // namespace vartena::cli
