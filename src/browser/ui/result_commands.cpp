/*
 * Opens the stored scan result in a modal browser window and binds that to three commands.
 * openLastResult refreshes the disks, reads the file, settles with the user whether to go on
 * without the source disk, and hands the table and a setup to the window. The output folder chosen
 * there flows back into the application state.
 */
#include "browser/ui/result_commands.h"

#include <memory>
#include <utility>

#include "browser/ui/browser_window.h"
#include "operations/result_opening.h"
#include "ntfs/tree_messages.h"
#include "widgets/command_ids.h"
#include "widgets/command_table.h"
#include "widgets/message_box.h"
#include "widgets/shell_services.h"
#include "state/termination.h"
#include "texts/tree_texts.h"
#include "tree/tree_table.h"

namespace vartena::browser::ui {
namespace {

// A function-local static, so the runner is created on first use; while it is empty,
// openLastResult calls exec().
BrowserRunner& runner() {
  static BrowserRunner current;
  return current;
}

}  // namespace

// Hands back the previous runner, so a caller can restore it afterwards.
BrowserRunner setBrowserRunner(BrowserRunner replacement) { return std::exchange(runner(), std::move(replacement)); }

void openLastResult(widgets::ShellServices& shell, ResultOpening how) {
  app::AppState& app = shell.app();
  const auto lang = app.language;
  // The disks as they are now: the source disk is looked up by its serial number among them.
  shell.rebuildCatalogue();
  operations::ResultOpening opened = operations::openResult(app.programFolder, app.partitions);
  if (opened.status != operations::ResultOpenStatus::Opened) {
    // A missing file ends the run; a damaged one is refused and the run goes on without a browser.
    widgets::showMessage(operations::resultOpenMessage(opened, lang));
    if (operations::endsRun(opened.status)) state::endProcess();
    return;
  }
  bool viewOnly = false;
  const std::string serial = opened.file.header.serial;
  if (opened.sourceDisk < 0) {
    widgets::MessageRequest question{widgets::MessageIcon::Warning, texts::kDiskNotFoundTitle.in(lang),
                                     ntfs::diskNotFoundText(lang, serial), true};
    // Anything but Yes ends the run; Yes goes on with sourceDisk still negative and viewOnly set.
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
  setup.outputFolder = app.lastOutputFolder;
  setup.sourceDisk = opened.sourceDisk;
  setup.partitions = &app.partitions;
  // A title set for the scan goes before the drive letter. A scan that left neither is titled by
  // serial number, like a reopened result.
  if (how == ResultOpening::AfterScan && app.scanTitle != nullptr) {
    setup.title = QString::fromUtf8(app.scanTitle->in(lang));
  } else if (how == ResultOpening::AfterScan && app.lastScanLetter) {
    setup.driveLetter = app.lastScanLetter;
    setup.title = scanTitle(app.lastScanLetter, lang);
  } else {
    setup.title = loadedTitle(serial, lang);
  }
  // The file is moved into the table, so whatever is needed from it, such as the serial for the
  // title, has to be read before this.
  BrowserWindow window(shell.mainWindow(), tree::TreeTable(std::move(opened.file)), std::move(setup));
  if (runner()) {
    runner()(window);
  } else {
    window.exec();
  }
  app.lastOutputFolder = window.lastOutputFolder();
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
    // The flag is read and cleared before the browser opens, so one reopen affects one opening and
    // the next scan gets its own title again. Both handlers own it through the shared pointer, as
    // they outlive this function.
    const ResultOpening how = *reopening ? ResultOpening::Reopen : ResultOpening::AfterScan;
    *reopening = false;
    openLastResult(shell, how);
  });
  shell.commands().add(widgets::cmd::kOpenFatTree, [&shell] { openLastResult(shell, ResultOpening::AfterScan); });
}

}  // namespace vartena::browser::ui
