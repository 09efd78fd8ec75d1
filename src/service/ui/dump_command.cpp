/*
 * Runs the sector copy from dialog to final message. run() identifies the disks and shows the
 * dialog, whose record hook calls start(); that prepares the job, opens the progress window and
 * hands the job to the worker thread. The worker stores the outcome and queues finish() back to
 * this object's thread, which joins it and shows the result. Window and worker share m_counters.
 */
#include "service/ui/dump_command.h"

#include "disk/disk_catalogue.h"
#include "service/ui/ind_writ_window.h"
#include "state/termination.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::service::ui {

DumpCommand::DumpCommand(widgets::ShellServices& shell, ServiceEnvironment env)
    : QObject(shell.mainWindow()), m_shell(shell), m_env(std::move(env)) {
  setObjectName(QStringLiteral("vartenaDumpCommand"));
}

DumpCommand::~DumpCommand() { m_worker.join(); }

void DumpCommand::run() {
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
    records[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
  // The start is the sector the viewer shows.
  WdpfDialog dialog(records, m_state, app.programFolder, app.viewer.position.lba, app.language, m_env, m_shell.mainWindow());
  // The hook refers to locals of run(), so it must not be called once runDialog has returned.
  dialog.setRecordHook([this, &dialog, &records](const DumpChoice& choice) { return start(dialog, choice, records); });
  m_env.runDialog(dialog);
}

bool DumpCommand::start(WdpfDialog& dialog, const DumpChoice& choice,
                        const std::array<disk::DiskRecord, disk::kMaxDisks>& records) {
  if (m_busy) return false;  // one copy at a time, also from the same dialog
  app::AppState& app = m_shell.app();
  operations::DumpRequest request;
  if (disk::validDiskNumber(choice.disk)) request.disk = confirmedDisk(choice.disk, records[static_cast<std::size_t>(choice.disk)]);
  request.first = choice.range.start;
  request.count = choice.range.count;
  request.folder = choice.folder;
  request.fileName = choice.fileName;
  request.language = app.language;
  request.sleep = m_env.sleep;
  m_questions = std::make_unique<GuiQuestions>(&dialog, app.language);
  m_job = std::make_unique<operations::DumpJob>(request, *app.disks, m_env.machine(app));
  // A refusal comes before m_busy is set and before a window or thread exists, so dropping the job
  // is enough and the user can try again from the same dialog.
  if (auto refused = m_job->prepare(*m_questions)) {
    m_job.reset();
    // No to the replace question goes back to the dialog without a word.
    if (refused->status != operations::DumpStatus::NotReplaced)
      showJobMessage(operations::dumpMessage(*refused, choice.fileName, app.language));
    return false;
  }
  // finish() needs the name after this call has returned, when the reference to choice may no
  // longer hold.
  m_nameAsTyped = choice.fileName;
  // The reset must come before the window and the worker get the counters, or they would start
  // from the previous copy's state.
  m_counters.reset();
  m_busy = true;
  auto* window = new IndWritWindow(&dialog, m_counters, app.language);
  window->setStopHook([this] { m_counters.operation.stopRequested.store(1, std::memory_order_relaxed); });
  m_window = window;
  window->start();
  QPointer<WdpfDialog> guarded(&dialog);
  m_worker.start(m_counters.operation, [this, guarded] {
    m_outcome = m_job->run(m_counters, *m_questions);
    m_counters.operation.markFinished();
    // Queued, so that finish() runs on this object's thread; called directly, it would make the
    // worker join itself.
    QMetaObject::invokeMethod(this, [this, guarded] { finish(guarded); }, Qt::QueuedConnection);
  });
  return true;
}

void DumpCommand::finish(QPointer<WdpfDialog> dialog) {
  // Joining first makes m_outcome, written by the worker, complete to read and m_job free to
  // destroy.
  m_worker.join();
  m_busy = false;
  m_job.reset();
  if (operations::dumpEndsRun(m_outcome)) {
    state::endProcess();  // the stop button: what was written stays in the file
    return;
  }
  showJobMessage(operations::dumpMessage(m_outcome, m_nameAsTyped, m_shell.app().language));
  // The pointer is tested after the message, so a dialog destroyed in the meantime is left alone.
  if (dialog) dialog->accept();
}

}  // namespace vartena::service::ui
