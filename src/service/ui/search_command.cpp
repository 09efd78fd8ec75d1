/*
 * Runs one sector search at a time on a worker thread, from the dialog to the closing message.
 * run() shows the dialog, whose hook calls start(); start() prepares the job, opens the progress
 * window and launches the worker. The worker stores the outcome and queues finish() back to this
 * object's thread. m_busy is set and cleared on that thread, while the counters are shared with
 * the worker.
 */
#include "service/ui/search_command.h"

#include "disk/disk_catalogue.h"
#include "state/termination.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::service::ui {

SearchCommand::SearchCommand(widgets::ShellServices& shell, ServiceEnvironment env)
    : QObject(shell.mainWindow()), m_shell(shell), m_env(std::move(env)) {
  setObjectName(QStringLiteral("vartenaSearchCommand"));
}

// The worker uses the job, the questions and the counters, so it must have ended before those
// members are destroyed.
SearchCommand::~SearchCommand() { m_worker.join(); }

void SearchCommand::run(SearchKind kind) {
  // A search still running, or any open progress window, makes the command do nothing.
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) records[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
  SearchDialog dialog(kind, records, app.programFolder, app.language, m_env, m_shell.mainWindow());
  // The sample file comes first; without one there is nothing to search for.
  if (!dialog.chooseSample()) return;
  // The hook refers to the local records; it is sound because the dialog is a local declared after
  // them and is destroyed first.
  dialog.setSearchHook([this, &records](const SearchChoice& choice) { return start(choice, records); });
  m_env.runDialog(dialog);
}

bool SearchCommand::start(const SearchChoice& choice, const std::array<disk::DiskRecord, disk::kMaxDisks>& records) {
  if (m_busy) return false;
  app::AppState& app = m_shell.app();
  operations::SearchRequest request;
  request.disk = confirmedDisk(choice.disk, records[static_cast<std::size_t>(choice.disk)]);
  request.engine = choice.engine;
  request.pattern = choice.pattern;
  request.region = choice.region;
  request.folder = app.programFolder;
  request.language = app.language;
  request.sleep = m_env.sleep;
  m_job = std::make_unique<operations::SearchJob>(request, *app.disks);
  // A refusal is shown while the dialog is still open, and the false return keeps it open for
  // another choice.
  if (auto refused = m_job->prepare()) {
    m_job.reset();
    showJobMessage(operations::searchMessage(*refused, app.language));
    return false;
  }
  m_questions = std::make_unique<GuiQuestions>(m_shell.mainWindow(), app.language);
  // The counters are reused between searches, so old counts and an old stop request are cleared
  // before the window and the worker see them.
  m_counters.reset();
  m_busy = true;
  m_stopped = false;
  auto* window = new FndWritWindow(m_shell.mainWindow(), m_counters, app.language);
  // STOP only raises a flag here; the process ends later, in finish(), after the worker has
  // returned.
  window->setStopHook([this] {
    m_stopped = true;
    m_counters.operation.stopRequested.store(1, std::memory_order_relaxed);
  });
  m_window = window;
  window->start();
  m_worker.start(m_counters.operation, [this] {
    m_outcome = m_job->run(m_counters, *m_questions);
    m_counters.operation.markFinished();
    // The queued call makes finish() run on this object's thread, as it joins the worker and must
    // not run on it.
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
  });
  return true;
}

void SearchCommand::finish() {
  // The worker may still be returning from its last call; after the join, its outcome can be read
  // and the job destroyed.
  m_worker.join();
  m_busy = false;
  m_job.reset();
  // STOP ends the run at once, without a question, now that the result file is closed.
  if (m_stopped) {
    state::endProcess();
    return;
  }
  showJobMessage(operations::searchMessage(m_outcome, m_shell.app().language));
}

}  // namespace vartena::service::ui
