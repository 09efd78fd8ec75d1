/*
 * Takes a disk copy from the user's choice to its result. run() identifies the disks, asks for
 * source, target and range, and prepares a job; the worker runs it while the window shows
 * m_counters, and finish() is queued back to report and, where the outcome calls for it, end the
 * process.
 */
#include "service/ui/clone_command.h"

#include <QDialog>

#include "disk/disk_catalogue.h"
#include "service/ui/ddd_dialog.h"
#include "service/ui/writ_clon_window.h"
#include "state/termination.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::service::ui {

CloneCommand::CloneCommand(widgets::ShellServices& shell, ServiceEnvironment env)
    : QObject(shell.mainWindow()), m_shell(shell), m_env(std::move(env)) {
  setObjectName(QStringLiteral("vartenaCloneCommand"));
}

CloneCommand::~CloneCommand() { m_worker.join(); }

void CloneCommand::run() {
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;  // one long operation at a time
  app::AppState& app = m_shell.app();
  // The index is the disk number, which is how the dialog's choice finds its record again below.
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
    records[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
  DddDialog dialog(records, app.language, m_shell.mainWindow());
  m_env.runDialog(dialog);
  if (dialog.result() != QDialog::Accepted || !dialog.choice()) return;
  const CloneChoice& c = *dialog.choice();

  operations::CloneRequest request;
  // The request carries the records read before the dialog opened, so the job receives the
  // identity of the disks the user chose from.
  request.source = confirmedDisk(c.source, records[static_cast<std::size_t>(c.source)]);
  request.target = confirmedDisk(c.target, records[static_cast<std::size_t>(c.target)]);
  request.first = c.first;
  request.last = c.last;
  request.targetFirst = c.targetFirst;
  request.newProtocol = c.newProtocol;
  request.folder = app.programFolder;
  request.language = app.language;
  request.sleep = m_env.sleep;
  m_job = std::make_unique<operations::CloneJob>(request, *app.disks, m_env.machine(app));
  if (auto refused = m_job->prepare()) {
    m_job.reset();
    showJobMessage(operations::cloneMessage(*refused, app.language));
    return;
  }

  m_counters.reset();
  m_busy = true;
  // The questions object is a member because the worker uses it after run() has returned.
  m_questions = std::make_unique<GuiQuestions>(m_shell.mainWindow(), app.language);
  auto* window = new WritClonWindow(m_shell.mainWindow(), m_counters, c.last, operations::localClockText(), app.language);
  // The stop button asks nothing: the copy stops between chunks and completes its protocol.
  window->setStopHook([this] { m_counters.operation.stopRequested.store(1, std::memory_order_relaxed); });
  m_window = window;
  window->start();
  // The outcome is stored before finish() is queued, and finish() joins before reading it.
  m_worker.start(m_counters.operation, [this] {
    m_outcome = m_job->run(m_counters, *m_questions);
    m_counters.operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
  });
}

void CloneCommand::finish() {
  m_worker.join();
  m_busy = false;
  // The job can go only after the join, as the worker runs it; the message below needs m_outcome
  // alone.
  m_job.reset();
  const texts::UiLanguage lang = m_shell.app().language;
  // A stop ends the run without a message; every other end says what happened first.
  if (m_outcome.status != operations::CloneStatus::Stopped) showJobMessage(operations::cloneMessage(m_outcome, lang));
  if (operations::cloneEndsRun(m_outcome)) state::endProcess();
}

}  // namespace vartena::service::ui
