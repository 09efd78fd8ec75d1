/*
 * Runs system commands to restart or power off the machine, hands URLs to the desktop and joins
 * help page addresses.
 */
#include "shell/platform_actions.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>

namespace vartena::shell {
namespace {

bool runs(const QString& program, const QStringList& arguments) {
  // execute waits for the program to end. It returns a negative code when the program cannot start
  // or crashes, so that also counts as failure and leads to the fallback.
  return QProcess::execute(program, arguments) == 0;
}

class SystemPowerControl final : public PowerControl {
 public:
  void restart() override {
    if (!runs("systemctl", {"reboot"})) runs("shutdown", {"-r", "now"});
  }
  void powerOff() override {
    if (!runs("systemctl", {"poweroff"})) runs("shutdown", {"-h", "now"});
  }
};

}  // namespace

std::unique_ptr<PowerControl> makeSystemPowerControl() { return std::make_unique<SystemPowerControl>(); }

UrlOpener systemUrlOpener() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QUrl helpPageUrl(const QString& site, const QString& pagePath) {
  QString base = site;
  while (base.endsWith('/')) base.chop(1);
  // The page path brings its own leading '/', since none is added here.
  return QUrl(base + pagePath);
}

}  // namespace vartena::shell
