/*
 * Leads from the filter dialog to a finished tree scan. run() gathers the drive and the filter,
 * prepares the job on the calling thread and, when that succeeds, opens the wait window and starts
 * the worker. The worker's result comes back through m_outcome: finish(), queued by the worker,
 * joins it and then either posts the browser command or shows the message. m_busy spans the time
 * from openWait() to finish() and keeps a second run() out.
 */
#include "operations/ui/tree_scan_command.h"

#include <QDialog>
#include <utility>

#include "filters/ui/filtr_dialog.h"
#include "state/termination.h"
#include "widgets/command_ids.h"
#include "widgets/lost_readiness_dialog.h"
#include "widgets/message_box.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"
#include "widgets/wait_windows.h"

namespace vartena::operations::ui {
namespace {

FilterDialogRunner& filterRunner() {
  static FilterDialogRunner runner;
  return runner;
}

void runFilterDialog(filters::ui::FilterDialog& dialog) {
  if (filterRunner()) {
    filterRunner()(dialog);
  } else {
    dialog.exec();
  }
}

}  // namespace

FilterDialogRunner setFilterDialogRunner(FilterDialogRunner runner) {
  return std::exchange(filterRunner(), std::move(runner));
}

TreeScanCommand::TreeScanCommand(widgets::ShellServices& shell) : QObject(shell.mainWindow()), m_shell(shell) {
  setObjectName(QStringLiteral("vartenaTreeCommand"));
}

// Blocks until a running worker has returned, because its lambda reaches m_job, m_outcome and
// m_operation through this. A finish() still queued at that point is dropped by Qt along with its
// receiver.
TreeScanCommand::~TreeScanCommand() { m_worker.join(); }

void TreeScanCommand::run() {
  // One long operation at a time.
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);

  filters::ui::FilterDialog dialog(app.filter, app.language, app.partitions, false, m_shell.mainWindow());
  runFilterDialog(dialog);
  // The drive choice is optional, so it is tested here before the dereference below. Leaving here
  // keeps the earlier driveChoice and lastScanLetter.
  if (app.filter.dialogCancelled != 0 || dialog.result() != QDialog::Accepted || !dialog.driveChoice()) return;
  const filters::DriveChoice choice = *dialog.driveChoice();
  app.driveChoice = choice;
  app.lastScanLetter = choice.letter;

  TreeScanRequest request;
  request.letter = choice.letter;
  request.filter = app.filter;
  request.output = tree::ScanOutput{app.programFolder, app.language};
  request.listing = app.filter.analyticTextFile;
  // Kept as a member because the job uses it on the worker after run() has returned. The previous
  // job is already reset by finish() or by the failure branch below, so no job is left with the
  // replaced object.
  m_questions = std::make_unique<HookQuestions>(widgets::makeDialogRecoveryHooks(m_shell.mainWindow(), app.language));
  m_job = std::make_unique<TreeScanJob>(*app.disks, app.partitions, std::move(request), m_scan, *m_questions);
  const TreeScanOutcome prepared = m_job->prepare();
  if (prepared.status != TreeScanStatus::Done) {
    m_job.reset();
    showTreeScanOutcome(prepared, m_scan, app.language);
    return;
  }
  // Must come before the start: it resets m_operation, and a reset after a very short scan would
  // wipe the finished flag the window closes on.
  openWait();
  m_worker.start(m_operation, [this] {
    m_outcome = m_job->run();
    m_operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
  });
}

void TreeScanCommand::openWait() {
  m_operation.reset();
  m_busy = true;
  auto* window = new widgets::WaitWindow(m_shell.mainWindow(), m_operation, m_scan, m_shell.app().language);
  m_waitWindow = window;
  window->start();
  // The worker starts now: from here on no tree reconstruction can be started again in this run.
  m_shell.greyRecoveryCommands();
}

void TreeScanCommand::finish() {
  m_worker.join();  // the routine has handed back; only its return is left
  m_busy = false;
  m_job.reset();
  const texts::UiLanguage lang = m_shell.app().language;
  if (m_outcome.status != TreeScanStatus::Done) {
    showTreeScanOutcome(m_outcome, m_scan, lang);
    return;
  }
  // Records the scan could not read are named at its end, before the tree is shown.
  if (m_outcome.unreadableRecords != 0) widgets::showMessage(recordsLostMessage(m_outcome, lang));
  // Any file system other than Fat32 goes to the NTFS browser.
  const int followUp =
      m_outcome.fileSystem == disk::FsKind::Fat32 ? widgets::cmd::kOpenFatTree : widgets::cmd::kOpenNtfsTree;
  if (m_shell.commands().contains(followUp)) {
    m_shell.poster().post(followUp);
    return;
  }
  // Without a browser the result file is the end of the flow.
  showTreeScanOutcome(m_outcome, m_scan, lang);
}

void showTreeScanOutcome(const TreeScanOutcome& outcome, const tree::ScanCounters& counters, texts::UiLanguage lang) {
  widgets::showMessage(treeScanMessage(outcome, counters, lang));
  if (endsRun(outcome.status)) state::endProcess();
}

void registerTreeScanCommands(widgets::ShellServices& shell) {
  // The main window is the QObject parent and owns the command, so the raw pointer held by the
  // lambda is not deleted here.
  auto* command = new TreeScanCommand(shell);
  shell.commands().add(widgets::cmd::kTreeOfLogicalDisk, [command] { command->run(); });
}

}  // namespace vartena::operations::ui
