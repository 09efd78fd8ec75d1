// The tree commands: `tree LETTER [filter options] [--log]` and `list [--deleted] [--paths]`.
#include <ostream>

#include "tree/entry_path.h"
#include "tree/tree_table.h"
#include "cli/commands.h"
#include "cli/filter_options.h"
#include "cli/job_reports.h"
#include "cli/job_runner.h"
#include "disk/partition_scan.h"
#include "ntfs/tree_messages.h"
#include "operations/result_opening.h"
#include "operations/tree_scan_job.h"

namespace vartena::cli {
namespace {

// Relaxed loads are enough because the figures are only displayed; the two numbers may come from
// slightly different moments.
std::string progressLine(const tree::ScanCounters& counters, texts::UiLanguage lang) {
  return std::string(ntfs::stageName(counters.currentStage()).in(lang)) + "  " +
         std::to_string(counters.recordsProcessed.load(std::memory_order_relaxed)) + " / " +
         std::to_string(counters.recordsTotal.load(std::memory_order_relaxed));
}

}  // namespace

// Splits the filter options from the volume letter, finds the partitions, and lets the job prepare
// and then scan. Success and refusal both end in reportTreeScan, which chooses the exit status.
int runTree(CliContext& ctx, const std::vector<std::string>& args) {
  operations::TreeScanRequest request;
  auto rest = parseFilterOptions(args, request.filter);
  if (!rest) {
    ctx.err << "vartena-cli: " << rest.error().message << "\n";
    return kExitUsage;
  }
  // Exactly one word of one character must be left. Which character it is does not matter here; it
  // goes to the job as it stands.
  if (rest->size() != 1 || rest->front().size() != 1) {
    ctx.err << "vartena-cli: usage: tree LETTER [filter options] [--log]\n";
    return kExitUsage;
  }
  ctx.app.partitions = disk::discoverPartitions(*ctx.app.disks);
  ctx.app.filter = request.filter;
  request.letter = rest->front()[0];
  request.output = tree::ScanOutput{ctx.app.programFolder, ctx.app.language};
  request.listing = request.filter.analyticTextFile;

  tree::ScanCounters counters;
  CliQuestions questions(ctx);
  // The request is moved into the job and must not be read afterwards, which is why the filter was
  // copied into the application state above.
  operations::TreeScanJob job(*ctx.app.disks, ctx.app.partitions, std::move(request), counters, questions);
  // Done at this point means only that the scan may start; run then replaces the outcome with its
  // own. With another status the scan is skipped and the refusal is reported.
  operations::TreeScanOutcome outcome = job.prepare();
  if (outcome.status == operations::TreeScanStatus::Done) {
    runWithProgress(ctx, [&] { outcome = job.run(); }, [&] { return progressLine(counters, ctx.app.language); });
  }
  return reportTreeScan(ctx, outcome, counters);
}

// Also used by the vdisk command, so both trees are reported alike. A status other than Done is a
// refusal. Unreadable directory sectors are printed but leave the status alone, whereas a single
// unreadable MFT record turns it into kExitIncomplete.
int reportTreeScan(CliContext& ctx, const operations::TreeScanOutcome& outcome, const tree::ScanCounters& counters) {
  const operations::JobMessage message = operations::treeScanMessage(outcome, counters, ctx.app.language);
  if (outcome.status != operations::TreeScanStatus::Done) return refuse(ctx, message);
  printMessage(ctx.out, message);
  ctx.out << "records written: " << outcome.recordsWritten << "\tlost folders: " << outcome.lostFolders;
  if (outcome.unreadableSectors != 0) ctx.out << "\t" << outcome.unreadableSectors << " unreadable directory sectors left out";
  if (outcome.unreadableRecords != 0) ctx.out << "\tunreadable MFT records: " << outcome.unreadableRecords;
  ctx.out << "\n";
  // A tree that lacks what MFT records could not give is done, but not whole: said so on stderr too.
  if (outcome.unreadableRecords == 0) return kExitOk;
  ctx.err << "vartena-cli: " << operations::oneLine(operations::recordsLostMessage(outcome, ctx.app.language)) << "\n";
  return kExitIncomplete;
}

int runList(CliContext& ctx, const std::vector<std::string>& args) {
  bool deletedOnly = false;
  bool withPaths = false;
  for (const std::string& a : args) {
    if (a == "--deleted") {
      deletedOnly = true;
    } else if (a == "--paths") {
      withPaths = true;
    } else {
      ctx.err << "vartena-cli: usage: list [--deleted] [--paths]\n";
      return kExitUsage;
    }
  }
  // The listing needs no disk: the source disk is not looked up.
  operations::ResultOpening opened = operations::openResult(ctx.app.programFolder, disk::PartitionTables{});
  if (opened.status != operations::ResultOpenStatus::Opened)
    return refuse(ctx, operations::resultOpenMessage(opened, ctx.app.language));
  // The opened file moves into the table, which must stay alive through the loop because both the
  // rows and the paths are read from it.
  tree::TreeTable table(std::move(opened.file));
  tree::EntryPaths paths(table);
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table.isRoot(i)) continue;  // the volume root itself
    const bool deleted = table.isDeleted(i);
    const bool folder = table.isFolder(i);
    // Tested before pathOf, so no path is built for a row that is not printed.
    if (deletedOnly && !deleted) continue;
    const std::string path = paths.pathOf(i);
    const std::uint64_t size = table.sizeBytes(i);
    if (withPaths) {
      ctx.out << (deleted ? "deleted" : "existing") << '\t' << (folder ? "folder" : "file") << '\t' << size << '\t'
              << path << '\n';
    } else {
      char text[32];
      // A 64-bit size has at most 20 digits, so 32 bytes hold the number and its terminator even
      // when it outgrows the 13 columns.
      std::snprintf(text, sizeof text, "%13llu", static_cast<unsigned long long>(size));
      ctx.out << (deleted ? "deleted " : "existing") << ' ' << (folder ? "       <folder>" : text) << "  /" << path
              << '\n';
    }
  }
  return kExitOk;
}

}  // namespace vartena::cli
