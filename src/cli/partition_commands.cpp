// The disk table: `disks`.
#include <ostream>

#include "cli/commands.h"
#include "disk/partition_scan.h"
#include "disktexts/disk_table.h"
#include "texts/cp1251.h"

namespace vartena::cli {
namespace {

const char* fsWord(disk::FsKind kind) {
  switch (kind) {
    case disk::FsKind::Ntfs: return "NTFS";
    case disk::FsKind::Fat32: return "FAT-32";
    case disk::FsKind::Fat16: return "FAT-16";
    // The placeholder has six characters, the same width as "FAT-32".
    default: return "??????";
  }
}

}  // namespace

int runDisks(CliContext& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    ctx.err << "vartena-cli: disks takes no arguments\n";
    return kExitUsage;
  }
  // The fresh scan is stored in the context, and both the table and the list of letters below are
  // drawn from it.
  ctx.app.partitions = disk::discoverPartitions(*ctx.app.disks);
  for (const std::string& line : disktexts::diskTableHeading(ctx.app.language)) ctx.out << texts::cp1251ToUtf8(line) << "\n";
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskPartitions& d = ctx.app.partitions.disks[static_cast<std::size_t>(n)];
    for (const std::string& line : disktexts::diskTableLines(d, n, ctx.app.language)) ctx.out << texts::cp1251ToUtf8(line) << "\n";
  }
  // The table has no room for the Linux side of a letter; it follows the table, one line per letter.
  bool first = true;
  for (std::size_t i = 0; i < ctx.app.partitions.volumes.size(); ++i) {
    const disk::MountedVolume& v = ctx.app.partitions.volumes[i];
    // The index in volumes decides the letter: 0 is C, 2 is E. Entries without a disk are skipped
    // but keep their index, so the letters after them do not shift.
    if (v.diskNumber < 0) continue;
    // The blank line is printed once, and only if at least one letter follows.
    if (first) ctx.out << "\n";
    first = false;
    // Disk and slot are stored from 0 and shown from 1.
    ctx.out << static_cast<char>('C' + i) << ":  disk " << (v.diskNumber + 1) << "  slot " << (v.slot + 1) << "  "
            << fsWord(v.fsKind) << "  LBA " << v.startLba << "-" << v.endLba;
    if (!v.deviceNode.empty()) ctx.out << "  " << v.deviceNode;
    if (!v.mountPoint.empty()) ctx.out << " on " << v.mountPoint;
    ctx.out << "\n";
  }
  return kExitOk;
}

}  // namespace vartena::cli
