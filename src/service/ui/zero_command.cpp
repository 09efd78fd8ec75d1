/*
 * Takes a disk zeroing from the command to its closing message. run() goes through the questions,
 * the disk choice and the job's prepare() on the window's thread, then starts the worker and
 * returns; the worker runs the job and queues finish() back to this object. The worker writes
 * m_outcome, and finish() reads it only after join(). m_busy spans the time from the worker's
 * start to finish() and keeps a second run() out.
 */
#include "service/ui/zero_command.h"

#include <QDialog>
#include <QStatusBar>
#include <vector>

#include "disk/disk_catalogue.h"
#include "service/ui/find_window.h"
#include "service/ui/vhd_dialog.h"
#include "state/termination.h"
#include "texts/zero_texts.h"
#include "widgets/message_box.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::service::ui {

ZeroCommand::ZeroCommand(widgets::ShellServices& shell, ServiceEnvironment env)
    : QObject(shell.mainWindow()), m_shell(shell), m_env(std::move(env)) {
  setObjectName(QStringLiteral("vartenaZeroCommand"));
}

// The worker reaches m_job, m_counters and m_outcome through this, so it has to end before they
// are destroyed.
ZeroCommand::~ZeroCommand() { m_worker.join(); }

void ZeroCommand::run() {
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  m_shell.rebuildCatalogue();
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);
  app::AppState& app = m_shell.app();
  const texts::UiLanguage lang = app.language;
  // Identified once, after the rebuild: the resume check, the dialog, the request and the window's
  // geometry all work from this one set of records.
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
    records[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
  GuiQuestions questions(m_shell.mainWindow(), lang);

  // An unfinished zeroing of an earlier run.
  const ResumeCheck check = checkZeroingResume(app.programFolder, std::vector<disk::DiskRecord>(records.begin(), records.end()));
  bool resume = false;
  // Yes ends the process and leaves the resume record in place for the next start; No removes it
  // and goes on to an ordinary choice.
  if (check.state == ResumeState::NoDiskMatches) {
    if (questions.ask(operations::resumeNoDiskQuestion(check, lang))) {
      state::endProcess();  // so that the user can connect the disk
      return;
    }
    (void)removeResumeRecord(app.programFolder);
  } else if (check.state == ResumeState::DiskMatches) {
    resume = questions.ask(operations::resumeFoundQuestion(check, lang));
    if (!resume) (void)removeResumeRecord(app.programFolder);
  }

  VhdDialog dialog(records, app.systemDisks, lang, m_shell.mainWindow());
  if (resume) dialog.setResume(check.disk, check.record.next, check.record.last);
  m_env.runDialog(dialog);
  if (dialog.result() != QDialog::Accepted || !dialog.choice()) {
    if (auto* bar = m_shell.mainWindow()->findChild<QStatusBar*>())
      bar->showMessage(QString::fromUtf8(texts::kVhdNotSelectedStatus.in(lang)));
    widgets::showMessage(texts::kZeroNoDiskChosen, lang, widgets::MessageIcon::Warning);
    return;
  }
  // c refers into the dialog, which lives only until run() returns, so finish() takes the disk
  // number from m_disk.
  const ZeroChoice& c = *dialog.choice();
  operations::ZeroRequest request;
  request.disk = confirmedDisk(c.disk, records[static_cast<std::size_t>(c.disk)]);
  request.first = c.first;
  request.count = c.count;
  request.resume = c.resume;
  request.folder = app.programFolder;
  request.language = lang;
  m_job = std::make_unique<operations::ZeroJob>(request, *app.disks, m_env.machine(app));
  // A value here means the job must not start. Declined is the user's own answer and gets no
  // message, but zeroEndsRun() is still asked about it.
  if (auto refused = m_job->prepare(questions)) {
    m_job.reset();
    if (refused->status != operations::ZeroStatus::Declined) showJobMessage(operations::zeroMessage(*refused, c.disk, lang));
    if (operations::zeroEndsRun(*refused)) state::endProcess();
    return;
  }
  m_disk = c.disk;
  // The counters are reused by the next zeroing, so they are cleared before the window and the
  // worker get them.
  m_counters.reset();
  m_busy = true;
  disk::DiskGeometry geometry = records[static_cast<std::size_t>(c.disk)].geometry;
  auto* window = new FindWindow(m_shell.mainWindow(), m_counters, c.disk, geometry, m_job->keepsResumeRecord(), lang);
  m_window = window;
  window->start();
  m_worker.start(m_counters.operation, [this] {
    m_outcome = m_job->run(m_counters);
    m_counters.operation.markFinished();
    // Queued, so finish() runs on this object's thread: called directly it would join the worker
    // from within itself and show message boxes outside the GUI thread.
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
  });
}

void ZeroCommand::finish() {
  // The join comes first: after it m_outcome is complete and the worker no longer uses m_job,
  // which can then be released.
  m_worker.join();
  m_busy = false;
  m_job.reset();
  const texts::UiLanguage lang = m_shell.app().language;
  // A stop was the user's own Yes: the run ends without another message.
  if (m_outcome.status != operations::ZeroStatus::Stopped) showJobMessage(operations::zeroMessage(m_outcome, m_disk, lang));
  if (operations::zeroEndsRun(m_outcome)) state::endProcess();
}

}  // namespace vartena::service::ui
