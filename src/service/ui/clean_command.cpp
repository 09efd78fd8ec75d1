/*
 * Takes a logical disk through its cleaning: run() has the user pick a volume and prepares a job,
 * whose stages then run on m_worker. Each stage shares m_counters with its progress window, leaves
 * its result in m_outcome and queues a finish method back to this object's thread. An unmounted
 * volume has its records cleaned first, and a yes to the question after that leads through a
 * posted command to secondStage(). A mounted volume goes straight to its free space. m_job lives
 * across both stages.
 */
#include "service/ui/clean_command.h"

#include <QStatusBar>

#include "service/ui/gui_questions.h"
#include "service/ui/vld_dialog.h"
#include "state/termination.h"
#include "texts/clean_texts.h"
#include "widgets/command_ids.h"
#include "widgets/message_box.h"
#include "widgets/shell_services.h"
#include "widgets/wait_windows.h"

namespace vartena::service::ui {

CleanCommand::CleanCommand(widgets::ShellServices& shell, ServiceEnvironment env)
    : QObject(shell.mainWindow()), m_shell(shell), m_env(std::move(env)) {
  setObjectName(QStringLiteral("vartenaCleanCommand"));
}

// The worker's lambda runs m_job and writes m_counters and m_outcome, so the thread has to end
// before these members are destroyed.
CleanCommand::~CleanCommand() { m_worker.join(); }

void CleanCommand::run() {
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);
  app::AppState& app = m_shell.app();
  const texts::UiLanguage lang = app.language;
  VldDialog dialog(app.partitions, lang, m_shell.mainWindow());
  m_env.runDialog(dialog);
  if (dialog.result() != QDialog::Accepted || !dialog.letter()) {
    if (auto* bar = m_shell.mainWindow()->findChild<QStatusBar*>())
      bar->showMessage(QString::fromUtf8(texts::kVldNotSelectedStatus.in(lang)));
    widgets::showMessage(texts::kVldNoLetter, lang, widgets::MessageIcon::Warning);
    return;
  }
  operations::CleanRequest request;
  request.letter = *dialog.letter();
  request.language = lang;
  // The job is a member because its stages go on after run() has returned. Every refusal or no
  // below resets it, so that secondStage() finds nothing to continue.
  m_job = std::make_unique<operations::CleanJob>(request, *app.disks, m_env.machine(app));
  if (auto refused = m_job->prepare()) {
    m_job.reset();
    showJobMessage(operations::cleanMessage(*refused, lang));
    return;
  }
  if (!m_job->mounted()) {
    startRecords();
    return;
  }
  // The file system's structures are not written under a mounted volume: only its free space.
  operations::CleanOutcome offer;
  offer.detail = m_job->volume().mount->mountPoint;
  GuiQuestions questions(m_shell.mainWindow(), lang);
  if (!questions.ask(operations::freeSpaceOffer(offer, lang))) {
    m_job.reset();
    return;
  }
  if (auto refused = m_job->prepareFreeSpace()) {
    m_job.reset();
    showJobMessage(operations::cleanMessage(*refused, lang));
    return;
  }
  startFreeSpace();
}

// The hook only raises flags; the window stays until the job ends and its finish method runs.
// m_stopped is kept beside the counter so that a stop asked for just as the stage completes still
// ends as a stop.
void CleanCommand::watch(widgets::ProgressWindow* window) {
  window->setStopHook([this] {
    m_stopped = true;
    m_counters.operation.stopRequested.store(1, std::memory_order_relaxed);
  });
  m_window = window;
  window->start();
}

void CleanCommand::startRecords() {
  const texts::UiLanguage lang = m_shell.app().language;
  if (auto refused = m_job->prepareRecords()) {
    m_job.reset();
    showJobMessage(operations::cleanMessage(*refused, lang));
    return;
  }
  m_counters.reset();
  m_busy = true;
  m_stopped = false;
  if (m_job->volume().kind == disk::FsKind::Ntfs) {
    watch(new CleanLdWindow(m_shell.mainWindow(), m_counters, CleanStage::Mft, m_job->volume().letter, lang));
  } else {
    m_shell.greyRecoveryCommands();
    watch(new widgets::WaitPWindow(m_shell.mainWindow(), m_counters.operation,
                                   QString::fromUtf8(texts::kWaitPDirectoriesTitle.in(lang)), lang));
  }
  // m_outcome is written before finishRecords() is queued and read there only after the join, so
  // it needs no lock. The queued call matters: finishRecords() shows messages and joins the
  // worker, which the worker thread could not do to itself.
  m_worker.start(m_counters.operation, [this] {
    m_outcome = m_job->runRecords(m_counters);
    m_counters.operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finishRecords(); }, Qt::QueuedConnection);
  });
}

void CleanCommand::endAfterStop() {
  const texts::UiLanguage lang = m_shell.app().language;
  widgets::showMessage(widgets::MessageRequest{widgets::MessageIcon::Information, texts::kCleanStopped.in(lang),
                                               texts::kCleanStoppedText.in(lang)});
  m_job.reset();
  state::endProcess();
}

// A failed stage drops the job and leaves the program running, whereas a stop or a no ends the
// process.
void CleanCommand::finishRecords() {
  m_worker.join();
  m_busy = false;
  const texts::UiLanguage lang = m_shell.app().language;
  if (m_stopped || m_outcome.status == operations::CleanStatus::Stopped) {
    endAfterStop();
    return;
  }
  if (!operations::cleanSucceeded(m_outcome)) {
    m_job.reset();
    showJobMessage(operations::cleanMessage(m_outcome, lang));
    return;
  }
  GuiQuestions questions(m_shell.mainWindow(), lang);
  if (!questions.ask(operations::recordsCleanedQuestion(m_outcome, lang))) {
    m_job.reset();
    state::endProcess();
    return;
  }
  // m_job is kept here on purpose, since secondStage() goes on with the same job.
  m_shell.poster().post(widgets::cmd::kCleanSecondStage);
}

void CleanCommand::secondStage() {
  // Without a job there is no first stage to follow, so the command does nothing.
  if (!m_job || m_busy) return;
  // Unlike a refusal in run(), one here ends the process: the first stage has already been carried
  // out.
  if (auto refused = m_job->prepareFreeSpace()) {
    showJobMessage(operations::cleanMessage(*refused, m_shell.app().language));
    m_job.reset();
    state::endProcess();
    return;
  }
  startFreeSpace();
}

// Reached from run() for a mounted volume and from secondStage() otherwise. The counters are reset
// so that the window does not start from the figures of the records stage.
void CleanCommand::startFreeSpace() {
  m_counters.reset();
  m_busy = true;
  m_stopped = false;
  watch(new CleanLdWindow(m_shell.mainWindow(), m_counters, CleanStage::FreeSpace, m_job->volume().letter,
                          m_shell.app().language));
  m_worker.start(m_counters.operation, [this] {
    m_outcome = m_job->runFreeSpace(m_counters);
    m_counters.operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finishFreeSpace(); }, Qt::QueuedConnection);
  });
}

void CleanCommand::finishFreeSpace() {
  m_worker.join();
  m_busy = false;
  if (m_stopped || m_outcome.status == operations::CleanStatus::Stopped) {
    endAfterStop();
    return;
  }
  showJobMessage(operations::cleanMessage(m_outcome, m_shell.app().language));
  m_job.reset();
  state::endProcess();
}

}  // namespace vartena::service::ui
