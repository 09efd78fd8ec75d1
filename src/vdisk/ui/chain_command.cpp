#include "vdisk/ui/chain_command.h"

#include <QDialog>
#include <utility>

#include "filters/ui/filtr_dialog.h"
#include "state/termination.h"
#include "texts/chain_texts.h"
#include "vdisk/ui/virtual_disk_command.h"
#include "widgets/command_ids.h"
#include "widgets/dialog_questions.h"
#include "widgets/message_box.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::vdisk::ui {
namespace {

ChainDialogRunner& dialogRunner() {
  static ChainDialogRunner runner;
  return runner;
}

widgets::MessageIcon iconOf(operations::MessageKind kind) {
  switch (kind) {
    case operations::MessageKind::Information: return widgets::MessageIcon::Information;
    case operations::MessageKind::Warning: return widgets::MessageIcon::Warning;
    case operations::MessageKind::Error: return widgets::MessageIcon::Error;
  }
  return widgets::MessageIcon::Error;
}

}  // namespace

ChainDialogRunner setChainDialogRunner(ChainDialogRunner runner) {
  return std::exchange(dialogRunner(), std::move(runner));
}

ChainCommand::ChainCommand(widgets::ShellServices& shell) : QObject(shell.mainWindow()), m_shell(shell) {
  setObjectName(QStringLiteral("vartenaChainCommand"));
}

ChainCommand::~ChainCommand() { m_worker.join(); }

void ChainCommand::start() {
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);
  ChainDialog dialog(app.virtualDisk, *app.disks, app.partitions, app.language, m_shell.mainWindow());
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
  m_questions = std::make_unique<widgets::DialogQuestions>(m_shell.mainWindow(), app.language);
  m_job = std::make_unique<operations::ChainScanJob>(*app.disks, std::move(request), m_scan, *m_questions);
  const operations::ChainScanOutcome prepared = m_job->prepare();
  if (!prepared.done()) {
    m_job.reset();
    m_outcome = prepared;
    showOutcome();
    return;
  }
  // The tree belongs to no drive letter: extraction compares none; the browser names the chains.
  app.lastScanLetter = 0;
  app.scanTitle = &texts::kChainBrowserTitle;
  m_operation.reset();
  m_busy = true;
  auto* window = new widgets::WaitWindow(m_shell.mainWindow(), m_operation, m_scan, app.language);
  m_waitWindow = window;
  window->start();
  m_shell.greyRecoveryCommands();
  m_worker.start(m_operation, [this] {
    m_outcome = m_job->run();
    m_operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
  });
}

void ChainCommand::finish() {
  m_worker.join();
  m_busy = false;
  m_job.reset();
  if (m_outcome.done() && m_outcome.fragmentsLeftOut == 0 && m_shell.commands().contains(widgets::cmd::kOpenNtfsTree)) {
    m_shell.poster().post(widgets::cmd::kOpenNtfsTree);
    return;
  }
  showOutcome();
}

void ChainCommand::showOutcome() {
  const operations::JobMessage m = operations::chainScanMessage(m_outcome, m_scan, m_shell.app().language);
  widgets::showMessage(widgets::MessageRequest{iconOf(m.kind), m.title, m.text, false});
  if (operations::endsRun(m_outcome)) {
    state::endProcess();
    return;
  }
  // A tree without the fragments the rows could not hold is still browsed, after the user was told.
  if (m_outcome.done() && m_shell.commands().contains(widgets::cmd::kOpenNtfsTree))
    m_shell.poster().post(widgets::cmd::kOpenNtfsTree);
}

void registerChainCommand(widgets::ShellServices& shell) {
  auto* command = new ChainCommand(shell);
  shell.commands().add(widgets::cmd::kVirtualFromChains, [command] { command->start(); });
}

}  // namespace vartena::vdisk::ui
