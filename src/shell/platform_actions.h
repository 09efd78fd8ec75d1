// The actions of the shell that leave the program: restarting or powering off the machine and
// opening a help page in the browser. Both sit behind interfaces so that tests substitute them;
// nothing in the tests can reboot the machine.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace vartena::shell {

class PowerControl {
 public:
  virtual ~PowerControl() = default;
  virtual void restart() = 0;
  virtual void powerOff() = 0;
};

// systemctl reboot / poweroff, falling back to shutdown -r now / -h now when systemctl fails.
std::unique_ptr<PowerControl> makeSystemPowerControl();

// Opens a URL in the desktop's browser (QDesktopServices::openUrl in the program).
using UrlOpener = std::function<bool(const QUrl& url)>;
UrlOpener systemUrlOpener();

// The help page address: the site (its trailing '/' dropped) followed by the page path.
QUrl helpPageUrl(const QString& site, const QString& pagePath);

}  // namespace vartena::shell
