// The tree commands: `tree LETTER [filter options] [--log]` and `list [--deleted] [--paths]`.
#include <chrono>
#include <ostream>
#include <thread>

#include "tree/entry_path.h"
#include "tree/tree_table.h"
#include "cli/commands.h"
#include "cli/filter_options.h"
#include "disk/partition_scan.h"
#include "fat/fat32_tree.h"
#include "ntfs/mft_scan.h"
#include "tree/result_file.h"
#include "ntfs/tree_messages.h"
#include "texts/cp1251.h"
#include "texts/text_pairs.h"
#include "texts/tree_texts.h"

namespace vartena::cli {
namespace {

using texts::TextPair;

// A message pair as one line: title, then the text with its line breaks and runs of spaces folded.
std::string oneLine(std::string_view title, std::string_view text) {
  std::string out(title);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += ": ";
  bool space = false;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\r' || c == '\n';
    if (blank) {
      space = true;
      continue;
    }
    if (space && out.back() != ' ') out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string oneLine(const texts::MessagePair& m, texts::UiLanguage lang) { return oneLine(m.title.in(lang), m.text.in(lang)); }

void printCounters(CliContext& ctx, const tree::ScanCounters& c) {
  const texts::UiLanguage lang = ctx.app.language;
  auto row = [&](const TextPair& label, std::uint64_t existing, std::uint64_t deleted) {
    ctx.out << label.in(lang) << "\t" << texts::kWaitExisting.in(lang) << " " << existing << "\t"
            << texts::kWaitDeleted.in(lang) << " "
            << deleted << "\n";
  };
  constexpr auto r = std::memory_order_relaxed;
  row(texts::kWaitFilesFound, c.existingFound.load(r), c.deletedFound.load(r));
  row(texts::kWaitFilesSelected, c.existingSelected.load(r), c.deletedSelected.load(r));
  row(texts::kWaitFolders, c.existingFolders.load(r), c.deletedFolders.load(r));
  row(texts::kWaitTotalSize, c.existingFoundBytes.load(r) / 1000000, c.deletedFoundBytes.load(r) / 1000000);
  row(texts::kWaitSelectedSize, c.existingSelectedBytes.load(r) / 1000000, c.deletedSelectedBytes.load(r) / 1000000);
  if (const std::uint64_t lost = c.unreadableRecords.load(r); lost != 0)
    ctx.out << texts::kWaitUnreadableRecords.in(lang) << "\t" << lost << "\n";
}

// Runs work on a worker thread while the main thread prints the progress line, as the progress
// window would poll the counters.
template <typename Work>
void runWithProgress(CliContext& ctx, tree::ScanCounters& counters, Work work) {
  if (!ctx.progress) {
    work();
    return;
  }
  std::thread worker(work);
  // The line is refreshed every half second; the end is noticed within 20 ms.
  for (int tick = 0; !counters.isFinished(); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (tick % 25 != 24) continue;
    ctx.err << "\r" << ntfs::stageName(counters.currentStage()).in(ctx.app.language) << "  "
            << counters.recordsProcessed.load(std::memory_order_relaxed) << " / "
            << counters.recordsTotal.load(std::memory_order_relaxed) << "   " << std::flush;
  }
  worker.join();
  ctx.err << "\n";
}

int reportNtfs(CliContext& ctx, const ntfs::ScanReport& report, const tree::ScanCounters& counters) {
  const texts::UiLanguage lang = ctx.app.language;
  // A scan that could not read every MFT record says so, and how many, whatever its end.
  const std::string lost =
      report.unreadableRecords == 0
          ? std::string()
          : oneLine(texts::kRecordsLostTitle.in(lang), ntfs::recordsLostText(lang, report.unreadableRecords));
  if (report.status == ntfs::ScanStatus::Done) {
    printCounters(ctx, counters);
    ctx.out << report.resultPath << "\t" << report.recordsWritten << " records\t" << report.lostFolders
            << " lost folders\n";
    if (lost.empty()) return kExitOk;
    ctx.err << "vartena-cli: " << lost << "\n";
    return kExitIncomplete;
  }
  if (const texts::MessagePair* m = ntfs::scanMessage(report.status)) {
    ctx.err << "vartena-cli: " << oneLine(*m, lang) << "\n";
    if (!lost.empty()) ctx.err << "vartena-cli: " << lost << "\n";
  } else {
    ctx.err << "vartena-cli: " << report.detail << "\n";
  }
  return kExitRefused;
}

int reportFat(CliContext& ctx, const fat::Fat32ScanReport& report, const tree::ScanCounters& counters) {
  if (report.status == fat::Fat32ScanStatus::Done) {
    printCounters(ctx, counters);
    ctx.out << report.resultPath << "\t" << report.recordsWritten << " records\t" << report.lostFolders
            << " lost folders\n";
    return kExitOk;
  }
  if (report.status == fat::Fat32ScanStatus::NoFileSelected) {
    ctx.err << "vartena-cli: " << oneLine(texts::kNoFileMessage, ctx.app.language) << "\n";
  } else {
    ctx.err << "vartena-cli: " << report.detail << "\n";
  }
  return kExitRefused;
}

}  // namespace

int runTree(CliContext& ctx, const std::vector<std::string>& args) {
  filters::FilterSettings filter;
  auto rest = parseFilterOptions(args, filter);
  if (!rest) {
    ctx.err << "vartena-cli: " << rest.error().message << "\n";
    return kExitUsage;
  }
  if (rest->size() != 1 || rest->front().size() != 1) {
    ctx.err << "vartena-cli: usage: tree LETTER [filter options] [--log]\n";
    return kExitUsage;
  }
  ctx.app.partitions = disk::discoverPartitions(*ctx.app.disks);
  const disk::MountedVolume* volume = ctx.app.partitions.volumeOf(rest->front()[0]);
  if (volume == nullptr || (volume->fsKind != disk::FsKind::Ntfs && volume->fsKind != disk::FsKind::Fat32)) {
    ctx.err << "vartena-cli: the drive " << rest->front() << " is missing or is neither NTFS nor FAT-32\n";
    return kExitRefused;
  }
  ctx.app.filter = filter;
  tree::ScanCounters counters;
  const tree::ScanOutput output{ctx.app.programFolder, ctx.app.language};
  if (volume->fsKind == disk::FsKind::Fat32) {
    fat::Fat32VolumeParams params;
    params.disk = volume->diskNumber;
    params.volumeStart = volume->startLba;
    params.sectorsPerCluster = volume->sectorsPerCluster;
    params.reservedSectors = volume->reservedSectors;
    params.sectorsPerFat = volume->fatSectors;
    params.rootCluster = volume->rootCluster;
    params.volumeSectors = volume->endLba > volume->startLba ? volume->endLba - volume->startLba : 0;
    params.serial = volume->serial;
    fat::Fat32ScanReport report;
    runWithProgress(ctx, counters, [&] { report = fat::scanFat32(*ctx.app.disks, params, filter, counters, output); });
    return reportFat(ctx, report, counters);
  }
  ntfs::NtfsVolumeParams params;
  params.disk = volume->diskNumber;
  params.volumeStart = volume->startLba;
  params.sectorsPerCluster = volume->sectorsPerCluster;
  params.mftLcn = volume->mftLcn;
  params.volumeSectors = volume->endLba > volume->startLba ? volume->endLba - volume->startLba : 0;
  params.serial = volume->serial;
  ntfs::ScanReport report;
  runWithProgress(ctx, counters, [&] { report = ntfs::scanLogicalDisk(*ctx.app.disks, params, filter, counters, output); });
  return reportNtfs(ctx, report, counters);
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
  auto read = tree::readResultFile(tree::programFilePath(ctx.app.programFolder, tree::kResultFileName));
  if (!read) {
    const texts::MessagePair& m =
        read.error().status == disk::Status::NotFound ? texts::kResultMissingMessage : texts::kResultDamagedMessage;
    ctx.err << "vartena-cli: " << oneLine(m, ctx.app.language);
    if (read.error().status != disk::Status::NotFound) ctx.err << " (" << read.error().message << ")";
    ctx.err << "\n";
    return kExitRefused;
  }
  tree::TreeTable table(std::move(read.value()));
  tree::EntryPaths paths(table);
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table.isRoot(i)) continue;  // the volume root itself
    const bool deleted = table.isDeleted(i);
    const bool folder = table.isFolder(i);
    if (deletedOnly && !deleted) continue;
    const std::string path = paths.pathOf(i);
    const std::uint64_t size = table.sizeBytes(i);
    if (withPaths) {
      ctx.out << (deleted ? "deleted" : "existing") << '\t' << (folder ? "folder" : "file") << '\t' << size << '\t'
              << path << '\n';
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "%13llu", static_cast<unsigned long long>(size));
      ctx.out << (deleted ? "deleted " : "existing") << ' ' << (folder ? "       <folder>" : text) << "  /" << path
              << '\n';
    }
  }
  return kExitOk;
}

}  // namespace vartena::cli
