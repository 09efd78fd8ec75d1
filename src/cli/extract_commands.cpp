// extract --out DIR [--all | --path GLOB ...]: the chosen files of the last result written with
// their folders, by the same rules as the browser's extraction.
#include <fnmatch.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "tree/entry_path.h"
#include "recovery/extraction.h"
#include "tree/tree_table.h"
#include "cli/commands.h"
#include "disk/partition_scan.h"
#include "tree/result_file.h"

namespace vartena::cli {
namespace {

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / 1'000'000) + " MB"; }

// The device node of the scanned volume, so that the output folder can be refused when it lies
// on that very volume.
std::string volumeDeviceOf(state::AppState& app, disk::DiskNumber diskNumber, disk::Lba start) {
  const disk::PartitionTables tables = disk::discoverPartitions(*app.disks);
  for (const disk::MountedVolume& v : tables.volumes)
    if (v.diskNumber == diskNumber && v.startLba == start) return v.deviceNode;
  return {};
}

}  // namespace

int runExtract(CliContext& ctx, const std::vector<std::string>& args) {
  std::string out;
  bool all = false;
  std::vector<std::string> globs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == "--all") {
      all = true;
    } else if (args[i] == "--path" && i + 1 < args.size()) {
      globs.push_back(args[++i]);
    } else {
      ctx.err << "usage: vartena-cli extract --out DIR [--all | --path GLOB ...]\n";
      return kExitUsage;
    }
  }
  if (out.empty() || (all == !globs.empty())) {
    ctx.err << "usage: vartena-cli extract --out DIR [--all | --path GLOB ...]\n";
    return kExitUsage;
  }

  auto opened = tree::openResultFile(ctx.app.programFolder, *ctx.app.disks);
  if (!opened) {
    ctx.err << "vartena-cli: " << opened.error().message << "\n";
    return kExitRefused;
  }
  if (opened->sourceDisk < 0) {
    ctx.err << "vartena-cli: no disk with serial number " << opened->file.header.serial
            << " is present; the tree can only be viewed\n";
    return kExitRefused;
  }
  recovery::ExtractionVolume volume;
  volume.disk = opened->sourceDisk;
  volume.volumeDevice = volumeDeviceOf(ctx.app, volume.disk, opened->file.header.volumeStart);
  volume.diskPath = ctx.app.disks->pathOf(volume.disk);
  volume.volumeStartLba = opened->file.header.volumeStart;
  // A folder that does not exist yet is made (as mkdir -p would); an existing one is used as it is.
  std::error_code made;
  if (!std::filesystem::exists(out, made)) std::filesystem::create_directories(out, made);
  if (disk::Outcome ok = recovery::checkOutputFolder(out, volume); !ok) {
    ctx.err << "vartena-cli: " << ok.error().message << "\n";
    return kExitRefused;
  }

  tree::TreeTable table(std::move(opened->file));
  tree::EntryPaths paths(table);
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table.isFolder(i) || table.sizeBytes(i) == 0) continue;
    bool take = all;
    if (!take) {
      const std::string p = paths.pathOf(i);
      for (const std::string& g : globs)
        if (::fnmatch(g.c_str(), p.c_str(), 0) == 0) take = true;
    }
    table.setMarked(i, take);
    if (take) ++chosen;
  }
  if (chosen == 0) {
    ctx.err << "vartena-cli: no file of the result matches\n";
    return kExitRefused;
  }

  disk::ReadRecoveryHooks hooks;
  int tries = 0;
  hooks.lostReadiness = [&ctx, &tries](disk::DiskNumber d, disk::Lba lba, int code) {
    // Without a dialog: wait a few seconds for a reconnect, a limited number of times.
    ctx.err << "\nvartena-cli: disk " << d << " lost readiness at LBA " << lba << " (error " << code
            << "); waiting for it to come back\n";
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return ++tries <= 12;
  };
  recovery::ExtractionProgress progress;
  recovery::ExtractionSummary summary;
  std::thread worker([&] { summary = recovery::extractMarked(table, *ctx.app.disks, volume, out, hooks, progress); });
  // Short polls, so that the end of a quick extraction is not held up; the line is redrawn
  // about five times a second.
  for (int tick = 1; !progress.finished.load(std::memory_order_acquire); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ctx.progress && tick % 20 == 0) {
      const auto total = progress.totalBytes.load(std::memory_order_relaxed);
      const auto done = progress.bytesWritten.load(std::memory_order_relaxed);
      ctx.err << "\rextracting: " << megabytes(done) << " of " << megabytes(total) << "   " << std::flush;
    }
  }
  worker.join();
  if (ctx.progress) ctx.err << "\n";

  ctx.out << "files written: " << summary.written.size() << "\n";
  ctx.out << "bytes written: " << summary.bytesWritten << "\n";
  ctx.out << "incomplete:    " << summary.incomplete.size() << "\n";
  for (const auto& p : summary.incomplete) ctx.out << "  " << p.path << ": " << p.reason << "\n";
  ctx.out << "failures:      " << summary.failed.size() << "\n";
  for (const auto& p : summary.failed) ctx.out << "  " << p.path << ": " << p.reason << "\n";
  if (summary.diskLost) {
    ctx.err << "vartena-cli: the source disk stopped answering; the extraction is incomplete\n";
    return kExitRefused;
  }
  return summary.failed.empty() ? kExitOk : kExitRefused;
}

}  // namespace vartena::cli
