#include "cli/service_support.h"

#include <charconv>

#include "disk/disk_catalogue.h"

namespace vartena::cli {

bool CliQuestions::retryLostDisk(disk::DiskNumber d, disk::Lba lba, int code) {
  m_err << "\nvartena-cli: disk " << d << " lost readiness at LBA " << lba << " (error " << code
        << "); waiting for it to come back\n";
  std::this_thread::sleep_for(std::chrono::seconds(5));
  return ++m_tries <= 12;
}

bool parseNumber(const std::string& text, std::uint64_t& value) {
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
  const disk::DiskRecord r = disk::identifyDisk(*ctx.app.disks, n, ctx.app.language);
  if (!r.present) {
    const std::string path = ctx.app.disks->pathOf(n);
    ctx.err << "vartena-cli: disk " << n << (path.empty() ? " is not given" : " (" + path + ") cannot be opened") << "\n";
    return std::nullopt;
  }
  return service::confirmedDisk(n, r);
}

int report(CliContext& ctx, const operations::JobMessage& message, bool ok) {
  if (ok) {
    ctx.out << operations::oneLine(message) << "\n";
    return kExitOk;
  }
  ctx.err << "vartena-cli: " << operations::oneLine(message) << "\n";
  return kExitRefused;
}

int needYes(CliContext& ctx, const std::string& what) {
  ctx.err << "vartena-cli: " << what << " was not answered; nothing was written (answer with --yes)\n";
  return kExitRefused;
}

}  // namespace vartena::cli
