/*
 * Runs the chain scan command from its dialogs to the running job. start shows the chain dialog,
 * then the filter dialog, and gives up if either is not accepted; only then does it build a
 * request from the application state and hand the job to m_run. prepare has to succeed before run
 * is called. The chain dialog is shown through a replaceable runner, which lets a caller drive it
 * without the modal loop.
 */
#include "vdisk/ui/chain_command.h"

#include <QDialog>
#include <utility>

#include "filters/ui/filtr_dialog.h"
#include "texts/chain_texts.h"
#include "vdisk/ui/virtual_disk_command.h"
#include "widgets/command_ids.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::vdisk::ui {
namespace {

// A function-local static is built on first use, so the runner can be set during static
// initialisation elsewhere.
ChainDialogRunner& dialogRunner() {
  static ChainDialogRunner runner;
  return runner;
}

}  // namespace

// Returns the previous runner so that the caller can put it back.
ChainDialogRunner setChainDialogRunner(ChainDialogRunner runner) {
  return std::exchange(dialogRunner(), std::move(runner));
}

ChainCommand::ChainCommand(widgets::ShellServices& shell)
    : QObject(shell.mainWindow()),
      m_shell(shell),
      m_run(*this, shell,
            {operations::chainScanMessage,
             [](const operations::ChainScanOutcome& o) { return o.fragmentsLeftOut != 0; },
             [](const operations::ChainScanOutcome& o) { return operations::endsRun(o); }}) {
  setObjectName(QStringLiteral("vartenaChainCommand"));
}

void ChainCommand::start() {
  // Leaves before anything on the screen changes if a run or a progress window is still active.
  if (m_run.busy() || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);
  ChainDialog dialog(app.virtualDisk, *app.disks, app.partitions, app.language, m_shell.mainWindow());
  // A runner has to finish the dialog itself: only result() is read afterwards, and a dialog not
  // accepted ends the command.
  if (dialogRunner()) {
    dialogRunner()(dialog);
  } else {
    dialog.exec();
  }
  if (dialog.result() != QDialog::Accepted) return;

  filters::ui::FilterDialog filter(app.filter, app.language, m_shell.mainWindow());
  runFiltv(filter);
  if (app.filter.dialogCancelled != 0 || filter.result() != QDialog::Accepted) return;

  operations::ChainScanRequest request;
  request.params = app.virtualDisk;
  request.filter = app.filter;
  request.output = tree::ScanOutput{app.programFolder, app.language};
  request.listing = app.filter.analyticTextFile;
  auto job = std::make_unique<operations::ChainScanJob>(*app.disks, std::move(request), m_run.scanCounters(),
                                                        m_run.questions());
  // A refusal returns before the scan letter and title change, so they still describe the earlier
  // scan.
  if (!m_run.prepare(std::move(job))) return;
  // The tree belongs to no drive letter: extraction compares none; the browser names the chains.
  app.lastScanLetter = 0;
  app.scanTitle = &texts::kChainBrowserTitle;
  m_run.run();
}

void registerChainCommand(widgets::ShellServices& shell) {
  // Not deleted here: the main window is its QObject parent and destroys it. The lambda below
  // holds the bare pointer, so it must not be called after that.
  auto* command = new ChainCommand(shell);
  shell.commands().add(widgets::cmd::kVirtualFromChains, [command] { command->start(); });
}

}  // namespace vartena::vdisk::ui
