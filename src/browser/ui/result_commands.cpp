#include "browser/ui/result_commands.h"

#include <memory>
#include <utility>

#include "browser/ui/browser_window.h"
#include "tree/result_file.h"
#include "ntfs/tree_messages.h"
#include "widgets/command_ids.h"
#include "widgets/command_table.h"
#include "widgets/message_box.h"
#include "widgets/shell_services.h"
#include "state/termination.h"
#include "texts/tree_texts.h"

namespace vartena::browser::ui {
namespace {

BrowserRunner& runner() {
  static BrowserRunner current;
  return current;
}

widgets::MessageRequest request(widgets::MessageIcon icon, const texts::MessagePair& message, texts::UiLanguage lang) {
  return {icon, message.title.in(lang), message.text.in(lang), false};
}

// The Linux device of the scanned volume, so that the output folder can be refused on it.
std::string volumeDeviceOf(const state::AppState& app, disk::DiskNumber disk, disk::Lba start) {
  for (const disk::MountedVolume& v : app.partitions.volumes)
    if (v.diskNumber == disk && v.startLba == start) return v.deviceNode;
  return {};
}

}  // namespace

BrowserRunner setBrowserRunner(BrowserRunner replacement) { return std::exchange(runner(), std::move(replacement)); }

void openLastResult(widgets::ShellServices& shell, ResultOpening how) {
  state::AppState& app = shell.app();
  const auto lang = app.language;
  auto opened = tree::openResultFile(app.programFolder, *app.disks);
  if (!opened) {
    if (opened.error().status == disk::Status::NotFound) {
      widgets::showMessage(request(widgets::MessageIcon::Error, texts::kResultMissingMessage, lang));
      state::endProcess();
      return;
    }
    // A damaged file is refused; the run goes on without a browser.
    widgets::MessageRequest damaged = request(widgets::MessageIcon::Error, texts::kResultDamagedMessage, lang);
    damaged.text += "\n\n" + opened.error().message;
    widgets::showMessage(damaged);
    return;
  }
  bool viewOnly = false;
  const std::string serial = opened->file.header.serial;
  if (opened->sourceDisk < 0) {
    widgets::MessageRequest question{widgets::MessageIcon::Warning, texts::kDiskNotFoundTitle.in(lang),
                                   ntfs::diskNotFoundText(lang, serial), true};
    if (widgets::showMessage(question) != widgets::MessageAnswer::Yes) {
      state::endProcess();
      return;
    }
    viewOnly = true;
  }

  BrowserSetup setup;
  setup.language = lang;
  setup.viewOnly = viewOnly;
  setup.disks = app.disks.get();
  setup.programFolder = app.programFolder;
  setup.volume.disk = opened->sourceDisk;
  if (opened->sourceDisk >= 0) {
    setup.volume.volumeDevice = volumeDeviceOf(app, opened->sourceDisk, opened->file.header.volumeStart);
    // With these the output folder is also refused on a mount of the very image being read.
    setup.volume.diskPath = app.disks->pathOf(opened->sourceDisk);
    setup.volume.volumeStartLba = opened->file.header.volumeStart;
  }
  if (how == ResultOpening::AfterScan && app.lastScanLetter) {
    setup.driveLetter = app.lastScanLetter;
    setup.title = scanTitle(app.lastScanLetter, lang);
  } else {
    setup.title = loadedTitle(serial, lang);
  }
  BrowserWindow window(shell.mainWindow(), tree::TreeTable(std::move(opened->file)), std::move(setup));
  if (runner()) {
    runner()(window);
  } else {
    window.exec();
  }
}

void registerResultCommands(widgets::ShellServices& shell) {
  // 2108 posts 801 like a scan does; the flag tells 801 which title the browser gets.
  auto reopening = std::make_shared<bool>(false);
  shell.commands().add(widgets::cmd::kLoadResult, [&shell, reopening] {
    shell.greyRecoveryCommands();
    *reopening = true;
    shell.poster().post(widgets::cmd::kOpenNtfsTree);
  });
  shell.commands().add(widgets::cmd::kOpenNtfsTree, [&shell, reopening] {
    const ResultOpening how = *reopening ? ResultOpening::Reopen : ResultOpening::AfterScan;
    *reopening = false;
    openLastResult(shell, how);
  });
  shell.commands().add(widgets::cmd::kOpenFatTree, [&shell] { openLastResult(shell, ResultOpening::AfterScan); });
}

}  // namespace vartena::browser::ui
