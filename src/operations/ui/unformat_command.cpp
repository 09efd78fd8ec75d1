/*
 * Runs the search of a formatted volume from the menu command to the browser or a closing message.
 * run() takes the drive and the filter from the dialog, prepares an UnformatJob and starts it on
 * the worker behind the progress window. Every outcome passes through m_outcome, whether set by a
 * failed preparation or by the worker, and showOutcome() reads it from there. finish() joins the
 * worker before it reads that outcome and decides what follows.
 */
#include "operations/ui/unformat_command.h"

#include <QDialog>
#include <utility>

#include "filters/ui/filtr_dialog.h"
#include "state/termination.h"
#include "widgets/command_ids.h"
#include "widgets/dialog_questions.h"
#include "widgets/message_box.h"
#include "widgets/shell_services.h"

namespace vartena::operations::ui {
namespace {

UnformatFilterRunner& filterRunner() {
  static UnformatFilterRunner runner;
  return runner;
}

// No default label, so a compiler can warn when a new kind is not handled; the return after the
// switch serves values outside the enumeration.
widgets::MessageIcon iconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return widgets::MessageIcon::Information;
    case MessageKind::Warning: return widgets::MessageIcon::Warning;
    case MessageKind::Error: return widgets::MessageIcon::Error;
  }
  return widgets::MessageIcon::Error;
}

}  // namespace

UnformatFilterRunner setUnformatFilterRunner(UnformatFilterRunner runner) {
  return std::exchange(filterRunner(), std::move(runner));
}

UnformatCommand::UnformatCommand(widgets::ShellServices& shell) : QObject(shell.mainWindow()), m_shell(shell) {
  setObjectName(QStringLiteral("vartenaUnformatCommand"));
}

UnformatCommand::~UnformatCommand() { m_worker.join(); }

void UnformatCommand::run() {
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);
  filters::ui::FilterDialog dialog(app.filter, app.language, app.partitions, true, m_shell.mainWindow());
  if (filterRunner()) {
    filterRunner()(dialog);
  } else {
    dialog.exec();
  }
  // Reached with the screen already changed, but with driveChoice and the recovery commands still
  // untouched.
  if (app.filter.dialogCancelled != 0 || dialog.result() != QDialog::Accepted || !dialog.driveChoice()) return;
  const filters::DriveChoice choice = *dialog.driveChoice();
  app.driveChoice = choice;

  UnformatRequest request;
  request.letter = choice.letter;
  request.filter = app.filter;
  request.output = tree::ScanOutput{app.programFolder, app.language};
  request.listing = app.filter.analyticTextFile;
  m_questions = std::make_unique<widgets::DialogQuestions>(m_shell.mainWindow(), app.language);
  // The job holds references to m_counters and *m_questions and runs after this method has
  // returned, which is why both are members.
  m_job = std::make_unique<UnformatJob>(*app.disks, app.partitions, std::move(request), m_counters, *m_questions);
  // From here on no tree reconstruction can be started again in this run.
  m_shell.greyRecoveryCommands();
  const UnformatOutcome prepared = m_job->prepare();
  if (prepared.status != UnformatJobStatus::Done) {
    // No worker was started and m_busy is still false, so the command can be run again; the
    // recovery commands stay greyed.
    m_job.reset();
    m_outcome = prepared;
    showOutcome();
    return;
  }
  // Set only once the volume is accepted, whereas driveChoice already holds a refused letter too.
  app.lastScanLetter = choice.letter;
  m_operation.reset();
  m_busy = true;
  auto* window = new FindUfWindow(m_shell.mainWindow(), m_operation, m_counters, app.language);
  m_window = window;
  window->start();
  m_worker.start(m_operation, [this] {
    // Stored before the flag and the queued call, so finish() finds the complete outcome after its
    // join.
    m_outcome = m_job->run();
    m_operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
  });
}

void UnformatCommand::finish() {
  m_worker.join();
  m_busy = false;
  m_job.reset();
  if (m_outcome.status == UnformatJobStatus::Cancelled) {
    // "No" to going on with nothing found: the search is given up and the program ends.
    state::endProcess();
    return;
  }
  // With a browser registered, a plain Done goes straight to it. A Done with 3 unreadable sectors
  // shows the message first and posts the command afterwards.
  if (m_outcome.status == UnformatJobStatus::Done && m_shell.commands().contains(widgets::cmd::kOpenNtfsTree)) {
    // What the result cannot show by itself is said first: an early end, the new file system's
    // records in it, unreadable sectors.
    if (m_outcome.stopped || m_outcome.newRecordsIncluded || m_outcome.unreadableSectors != 0) showOutcome();
    m_shell.poster().post(widgets::cmd::kOpenNtfsTree);
    return;
  }
  showOutcome();
}

void UnformatCommand::showOutcome() {
  const JobMessage m = unformatMessage(m_outcome, m_counters, m_shell.app().language);
  widgets::showMessage(widgets::MessageRequest{iconOf(m.kind), m.title, m.text, false});
  // In practice this ends the run for ResultNotWritten: finish() deals with Cancelled before it
  // gets here, and prepare() returns no status that ends the run.
  if (endsRun(m_outcome.status)) state::endProcess();
}

void registerUnformatCommands(widgets::ShellServices& shell) {
  auto* command = new UnformatCommand(shell);
  shell.commands().add(widgets::cmd::kUnformat, [command] { command->run(); });
}

}  // namespace vartena::operations::ui
