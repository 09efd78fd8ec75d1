// The virtual disk from MFT chains:
//   chains N [--import-boot LBA | --import-mft LBA | --import-record LBA] [--start LBA] [--spc S]
//          [--range FIRST:END ...] [filter options] [--log]
// An import fills the start, the cluster size and the rows as V_DISK's Apply does; --start, --spc
// and --range given beside it replace what it filled. Leaves the result file that `list` and
// `extract` read.
#include <ostream>

#include "cli/commands.h"
#include "cli/filter_options.h"
#include "cli/job_reports.h"
#include "cli/job_runner.h"
#include "disk/disk_catalogue.h"
#include "disk/number_text.h"
#include "ntfs/tree_messages.h"
#include "operations/chain_scan_job.h"
#include "texts/chain_texts.h"
#include "texts/tree_texts.h"
#include "vdisk/chain_import.h"
#include "vdisk/chain_table.h"

namespace vartena::cli {
namespace {

using texts::UiLanguage;

constexpr const char* kChainsUsage =
    "vartena-cli: usage: chains N [--import-boot LBA | --import-mft LBA | --import-record LBA] [--start LBA] "
    "[--spc S] [--range FIRST:END ...] [filter options] [--log]\n";

// Accepts decimal digits alone, with no sign or blank. Nineteen digits reach at most
// 9,999,999,999,999,999,999, which fits in 64 bits, so the loop can't overflow; leading zeros
// count towards the limit. On a bad character value holds the part read so far, so callers must go
// by the return value.
bool parseNumber(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// Splits at the first colon: "10:20" gives start 10 and end 20. An empty side or a second colon
// fails in parseNumber. Whether the end lies after the start isn't checked here.
bool parseRange(const std::string& text, vdisk::ChainRow& row) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  row.set = true;
  return parseNumber(text.substr(0, colon), row.start) && parseNumber(text.substr(colon + 1), row.end);
}

// The command line as typed, before it touches the application's table. The optionals tell an
// option that was left out from one given as 0, which decides what replaces an imported value.
struct ChainOptions {
  disk::DiskNumber disk = 0;
  std::optional<vdisk::ChainImportKind> importKind;
  disk::Lba importLba = 0;
  std::optional<disk::Lba> start;
  std::optional<std::uint64_t> spc;
  std::vector<vdisk::ChainRow> rows;
};

// Expects the disk as a single digit from 0 to 7, then pairs of name and value. A name without its
// value, an unknown name or a bad number fails the whole line.
bool parseOptions(const std::vector<std::string>& a, ChainOptions& o) {
  if (a.empty() || a[0].size() != 1 || a[0][0] < '0' || a[0][0] > '7') return false;
  o.disk = a[0][0] - '0';
  for (std::size_t i = 1; i < a.size(); i += 2) {
    if (i + 1 >= a.size()) return false;
    const std::string& name = a[i];
    const std::string& value = a[i + 1];
    std::uint64_t n = 0;
    if (name == "--range") {
      vdisk::ChainRow row;
      // One row more than kChainRows is refused here, before runChains copies the rows into the
      // table by index.
      if (!parseRange(value, row) || o.rows.size() == vdisk::kChainRows) return false;
      o.rows.push_back(row);
      continue;
    }
    if (!parseNumber(value, n)) return false;
    // The test for an empty optional sits in the condition, so a second --start or --spc falls
    // through to the final else and is refused. The three import options share one slot, which
    // makes them exclude each other.
    if (name == "--start" && !o.start) {
      o.start = n;
    } else if (name == "--spc" && !o.spc) {
      o.spc = n;
    } else if (!o.importKind && (name == "--import-boot" || name == "--import-mft" || name == "--import-record")) {
      o.importKind = name == "--import-boot" ? vdisk::ChainImportKind::BootSector
                     : name == "--import-mft" ? vdisk::ChainImportKind::MftStart
                                              : vdisk::ChainImportKind::FileRecord;
      o.importLba = n;
    } else {
      return false;
    }
  }
  // An import can supply everything by itself. Without one, the start, the cluster size and at
  // least one range must all be given.
  return o.importKind || (o.start && o.spc && !o.rows.empty());
}

// NoChain leaves the switch for the "not found" text at the end. Imported takes the same way, but
// runChains asks for a message only after another status.
const texts::MessagePair& importMessage(vdisk::ChainImportStatus status) {
  switch (status) {
    case vdisk::ChainImportStatus::Imported:
    case vdisk::ChainImportStatus::NoChain: break;
    case vdisk::ChainImportStatus::Unreadable: return texts::kChainUnreadableMessage;
    case vdisk::ChainImportStatus::NotBootSector: return texts::kChainNotBootMessage;
    case vdisk::ChainImportStatus::NotMft: return texts::kChainNotMftMessage;
    case vdisk::ChainImportStatus::NotFileRecord: return texts::kChainNotRecordMessage;
  }
  return texts::kChainNotFoundMessage;
}

operations::JobMessage messageOf(const texts::MessagePair& pair, UiLanguage lang) {
  return {operations::MessageKind::Error, pair.title.in(lang), pair.text.in(lang)};
}

void printTable(CliContext& ctx, const vdisk::ChainTable& t) {
  const UiLanguage lang = ctx.app.language;
  ctx.out << texts::kChainVirtualStart.in(lang) << ": " << disk::formatDecimal64(t.virtualStart) << "\n";
  ctx.out << texts::kChainClusterSize.in(lang) << ": " << t.sectorsPerCluster << "\n";
  // The number printed is the row's place in the table, not a running count: with rows 1 and 3
  // set, the output shows 1 and 3.
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    if (!t.rows[i].set) continue;
    ctx.out << "  " << (i + 1) << "  " << t.rows[i].start << ":" << t.rows[i].end << "\n";
  }
}

std::string progressLine(const tree::ScanCounters& counters, UiLanguage lang) {
  return std::string(ntfs::stageName(counters.currentStage()).in(lang)) + "  " +
         std::to_string(counters.recordsProcessed.load(std::memory_order_relaxed)) + " / " +
         std::to_string(counters.recordsTotal.load(std::memory_order_relaxed));
}

}  // namespace

// Parses, fills the shared chain table, prints it, then prepares and runs the scan. Wrong usage
// returns before the disk is looked at, and a missing disk before the application's state is
// changed.
int runChains(CliContext& ctx, const std::vector<std::string>& args) {
  filters::FilterSettings filter;
  // The filter options are taken out first; parseOptions gets what remains and refuses names it
  // doesn't know.
  auto rest = parseFilterOptions(args, filter);
  if (!rest) {
    ctx.err << "vartena-cli: " << rest.error().message << "\n";
    return kExitUsage;
  }
  ChainOptions o;
  if (!parseOptions(rest.value(), o)) {
    ctx.err << kChainsUsage;
    return kExitUsage;
  }
  const UiLanguage lang = ctx.app.language;
  const disk::DiskRecord record = disk::identifyDisk(*ctx.app.disks, o.disk);
  if (!record.present) {
    ctx.err << "vartena-cli: disk " << o.disk << " is missing\n";
    return kExitRefused;
  }
  // A reference into the application state, so the disk and chains chosen here stay there after
  // the command.
  vdisk::VirtualDiskParams& params = ctx.app.virtualDisk;
  vdisk::chooseDisk(params, o.disk, record);
  vdisk::ChainTable& table = params.chains;
  if (o.importKind) {
    auto opened = ctx.app.disks->open(o.disk, disk::OpenMode::Read);
    if (!opened) return refuse(ctx, messageOf(texts::kChainUnreadableMessage, lang));
    const vdisk::ChainImport imported =
        vdisk::importChains(*opened.value(), *o.importKind, o.importLba, params.geometry.totalSectors);
    // Stored before the status is tested, so storeImport sees failed imports too.
    vdisk::storeImport(imported, table);
    if (imported.status != vdisk::ChainImportStatus::Imported)
      return refuse(ctx, messageOf(importMessage(imported.status), lang));
  }
  // The overrides come after the import, or the import would overwrite them.
  if (o.start) table.virtualStart = *o.start;
  // A number beyond 32 bits becomes 0 instead of being cut to a plausible size: 4,294,967,304
  // would otherwise turn into 8.
  if (o.spc) table.sectorsPerCluster = *o.spc > 0xFFFFFFFFULL ? 0 : static_cast<std::uint32_t>(*o.spc);
  if (!o.rows.empty()) {
    // Given ranges replace the imported rows as a whole. The loop writes just the first places, so
    // with five imported rows and two ranges, rows 3 to 5 would remain without the clearing.
    vdisk::clearRows(table);
    for (std::size_t i = 0; i < o.rows.size(); ++i) table.rows[i] = o.rows[i];
  }
  printTable(ctx, table);
  if (table.fragmentsLeftOut != 0)
    ctx.err << "vartena-cli: " << texts::kChainFragmentsLeftOutLead.in(lang) << table.fragmentsLeftOut << "\n";

  ctx.app.filter = filter;
  operations::ChainScanRequest request;
  // Taken after the import and the overrides, so the job gets the finished table.
  request.params = params;
  request.filter = filter;
  request.output = tree::ScanOutput{ctx.app.programFolder, lang};
  request.listing = filter.analyticTextFile;
  tree::ScanCounters counters;
  CliQuestions questions(ctx);
  operations::ChainScanJob job(*ctx.app.disks, std::move(request), counters, questions);
  operations::ChainScanOutcome outcome = job.prepare();
  // run() follows only when prepare() reports done, and its outcome replaces the earlier one. The
  // refusal test below thus covers both stages.
  if (outcome.done()) runWithProgress(ctx, [&] { outcome = job.run(); }, [&] { return progressLine(counters, lang); });
  if (outcome.refusal != operations::ChainRefusal::None)
    return refuse(ctx, operations::chainScanMessage(outcome, counters, lang));
  const int status = reportTreeScan(ctx, outcome.tree, counters);
  // A failing status from the report goes first. A scan that went well but had to leave fragments
  // out still ends as incomplete, so a script can tell it from a full one.
  if (status != kExitOk || outcome.fragmentsLeftOut == 0) return status;
  return kExitIncomplete;
}

}  // namespace vartena::cli
