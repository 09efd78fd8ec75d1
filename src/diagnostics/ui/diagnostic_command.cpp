/*
 * Takes one diagnostic scan from the choice dialog to the closing dialog. run() copies the choice
 * into a request, resets the counters and progress it shares with the scan window, and starts the
 * worker. The worker's end comes back as a posted command that leads to finished(), which joins
 * the thread before it reads the outcome. The close box takes another way out: it stops and joins
 * the worker itself and ends the process.
 */
#include "diagnostics/ui/diagnostic_command.h"

#include <QString>

#include "diagnostics/scan_titles.h"
#include "diagnostics/ui/end_analysis_dialog.h"
#include "diagnostics/ui/scan_questions.h"
#include "diagnostics/ui/scan_window.h"
#include "diagnostics/ui/vdn_dialog.h"
#include "state/termination.h"
#include "widgets/command_ids.h"
#include "widgets/message_box.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::diagnostics::ui {
namespace {

void show(const operations::JobMessage& m) {
  widgets::MessageIcon icon = widgets::MessageIcon::Information;
  if (m.kind == operations::MessageKind::Error) icon = widgets::MessageIcon::Error;
  if (m.kind == operations::MessageKind::Warning) icon = widgets::MessageIcon::Warning;
  widgets::showMessage({icon, m.title, m.text, false});
}

}  // namespace

DiagnosticCommand::DiagnosticCommand(widgets::ShellServices& shell) : QObject(shell.mainWindow()), m_shell(shell) {
  setObjectName(QStringLiteral("vartenaDiagnosticCommand"));
  m_vdn = [](VdnDialog& d) { d.exec(); };
  m_end = [](EndAnalysisDialog& d) { d.exec(); };
}

DiagnosticCommand::~DiagnosticCommand() {
  // The flag has to be raised before the join: a worker waiting for an answer about a lost disk
  // leaves that wait only on an answer or a stop, and this thread cannot show the dialog while it
  // is blocked here.
  m_progress.stopRequested = 1;
  m_worker.join();
}

void DiagnosticCommand::run() {
  // One long operation at a time.
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  VdnDialog dialog(app, m_shell.mainWindow(), m_sysRoot);
  m_vdn(dialog);
  if (!dialog.choice()) return;
  const VdnChoice& choice = *dialog.choice();

  m_tables = app.partitions;
  m_request = {};
  DiagnosticScanParams& p = m_request.scan;
  p.disk = choice.target.disk;
  p.firstLba = choice.firstLba;
  p.lastLba = choice.lastLba;
  p.folder = choice.folder;
  p.searchNtfs = choice.searchNtfs;
  p.searchFat = choice.searchFat;
  p.filter = app.filter;
  p.driveLetter = choice.target.driveLetter;
  p.language = app.language;
  m_request.sysRoot = m_sysRoot;
  m_request.pathVariable = m_archiverPath;

  m_counters.reset();
  m_progress.reset();
  // The window works out its address fields from this value, so it must hold the start of the
  // range before the first tick.
  m_progress.currentLba = p.firstLba;
  m_operation.reset();
  m_busy = true;
  const ScanWindowSetup setup{QString::fromStdString(scanWindowTitle(app.language, choice.target)), p.firstLba,
                              p.lastLba, p.filter.minimumChainLength, app.language};
  auto* window = new ScanWindow(m_shell.mainWindow(), m_operation, m_counters, m_progress, setup);
  window->setCloseBoxHook([this] { closeBox(); });
  m_window = window;
  window->start();

  // Replacing the previous scan's object is possible here because m_busy is cleared only after
  // that scan's worker was joined, so no thread still uses its hooks.
  m_questions = std::make_unique<ScanQuestions>(m_shell.mainWindow(), app.language, m_progress);
  disk::DiskProvider& disks = *app.disks;
  m_worker.start(
      m_operation,
      [this, &disks] {
        // The hooks live on the worker's own stack for the whole job, which receives them by
        // pointer.
        const disk::ReadRecoveryHooks hooks = m_questions->hooks();
        m_outcome = operations::runDiagnosticScanJob(m_request, disks, m_tables, m_counters, m_progress, *m_questions,
                                                     &hooks);
      },
      &m_shell.poster(), widgets::cmd::kDiagnosticsEnded);
}

void DiagnosticCommand::closeBox() {
  // The open chain is written and the reports closed by the worker's own end steps; nothing is
  // packed. Only then does the run end.
  m_progress.abandoned.store(1, std::memory_order_relaxed);
  m_progress.stopRequested.store(1, std::memory_order_relaxed);
  m_worker.join();
  m_busy = false;
  state::endProcess();
}

void DiagnosticCommand::finished() {
  // A command that arrives when no scan is open, for instance after closeBox() has cleared the
  // flag, does nothing.
  if (!m_busy) return;
  m_worker.join();
  m_busy = false;
  const texts::UiLanguage lang = m_shell.app().language;
  if (m_outcome.status == operations::DiagnosticScanStatus::Abandoned) return;
  if (const std::optional<operations::JobMessage> m = operations::scanMessage(m_outcome, lang)) {
    show(*m);
    if (operations::endsRun(m_outcome.status)) {
      state::endProcess();
      return;
    }
    if (m_outcome.scan.reports.empty()) return;  // refused before it began
  }
  if (const std::optional<operations::JobMessage> m = operations::packMessage(m_outcome, lang)) show(*m);
  EndAnalysisDialog dialog(m_shell.app(), m_outcome, m_request.scan.folder);
  m_end(dialog);
}

void registerDiagnosticCommands(widgets::ShellServices& shell) {
  auto* command = new DiagnosticCommand(shell);
  shell.commands().add(widgets::cmd::kDiagnostics, [command] { command->run(); });
  shell.commands().add(widgets::cmd::kDiagnosticsEnded, [command] { command->finished(); });
}

}  // namespace vartena::diagnostics::ui
