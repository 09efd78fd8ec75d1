/*
 * Holds the small steps that the disk service commands chain together. Argument text becomes a
 * number or a disk number, the disk number becomes an identified disk, and a job's message becomes
 * output plus an exit status. Nothing is kept between calls.
 */
#include "cli/service_support.h"

#include <charconv>
#include <ostream>

#include "disk/disk_catalogue.h"

namespace vartena::cli {

bool parseNumber(const std::string& text, std::uint64_t& value) {
  // from_chars reports overflow in ec, and the comparison of end rejects trailing characters. On
  // false the value may still have changed: "12x" leaves 12 in it.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

bool diskNumber(const std::string& text, disk::DiskNumber& n) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '7') return false;
  n = text[0] - '0';
  return true;
}

service::MachineView machineOf(const CliContext& ctx) {
  service::MachineView m;
  m.programFolder = ctx.app.programFolder;
  return m;
}

std::optional<service::ConfirmedDisk> confirmed(CliContext& ctx, disk::DiskNumber n) {
  const disk::DiskRecord r = disk::identifyDisk(*ctx.app.disks, n);
  if (!r.present) {
    const std::string path = ctx.app.disks->pathOf(n);
    ctx.err << "vartena-cli: disk " << n << (path.empty() ? " is not given" : " (" + path + ") cannot be opened") << "\n";
    return std::nullopt;
  }
  return service::confirmedDisk(n, r);
}

int report(CliContext& ctx, const operations::JobMessage& message, bool ok) {
  if (!ok) return refuse(ctx, message);
  printMessage(ctx.out, message);
  return kExitOk;
}

int needYes(CliContext& ctx, const std::string& what) {
  ctx.err << "vartena-cli: " << what << " was not answered; nothing was written (answer with --yes)\n";
  return kExitRefused;
}

std::function<std::string()> progressLine(const state::OperationCounters& op, const char* verb) {
  // The closure keeps a reference to op and the bare pointer verb, so both must outlive it.
  return [&op, verb] {
    return std::string(verb) + ": LBA " + std::to_string(op.position.load(std::memory_order_relaxed)) + ", " +
           std::to_string(op.done.load(std::memory_order_relaxed)) + " of " +
           std::to_string(op.total.load(std::memory_order_relaxed)) + " sectors";
  };
}

}  // namespace vartena::cli
