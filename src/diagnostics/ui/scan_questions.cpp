/*
 * Carries a yes-or-no question from the scan's worker to the GUI thread and the answer back. The
 * worker queues a call that shows the dialog, then waits on a shared Pending, whose mutex guards
 * the flags of both sides. hooks() offers this, together with an interruptible pause, to the disk
 * reader.
 */
#include "diagnostics/ui/scan_questions.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <thread>

#include "widgets/lost_readiness_dialog.h"

namespace vartena::diagnostics::ui {

ScanQuestions::ScanQuestions(QWidget* owner, texts::UiLanguage lang, const ScanProgress& progress)
    : m_owner(owner), m_lang(lang), m_progress(progress) {}

bool ScanQuestions::stopped() const { return m_progress.stopRequested.load(std::memory_order_relaxed) != 0; }

bool ScanQuestions::retryLostDisk(disk::DiskNumber diskNumber, disk::Lba lba, int systemCode) {
  if (stopped()) return false;
  QObject* context = m_owner ? static_cast<QObject*>(m_owner.data()) : static_cast<QObject*>(qApp);
  if (context == nullptr) return false;
  // On the GUI thread the dialog runs directly; queueing the call and waiting for it here would
  // block the thread that has to serve it.
  if (QThread::currentThread() == context->thread()) {
    return widgets::askLostReadiness(m_owner.data(), diskNumber, lba, systemCode, m_lang) && !stopped();
  }
  // Shared ownership, because the worker may return on a stop while the queued call is still to
  // come and will lock this mutex.
  auto pending = std::make_shared<Pending>();
  QPointer<QWidget> owner = m_owner;
  const texts::UiLanguage lang = m_lang;
  QMetaObject::invokeMethod(
      context,
      [pending, owner, diskNumber, lba, systemCode, lang] {
        {
          std::lock_guard lock(pending->mutex);
          if (pending->abandoned) return;  // the worker gave up meanwhile
        }
        const bool again = widgets::askLostReadiness(owner.data(), diskNumber, lba, systemCode, lang);
        std::lock_guard lock(pending->mutex);
        pending->again = again;
        pending->done = true;
        pending->answered.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(pending->mutex);
  while (!pending->done) {
    // A stop does not signal the condition variable, so the flag is polled between waits of at
    // most 100 ms.
    if (stopped()) {
      pending->abandoned = true;
      return false;
    }
    pending->answered.wait_for(lock, std::chrono::milliseconds(100));
  }
  return pending->again && !stopped();
}

disk::ReadRecoveryHooks ScanQuestions::hooks() {
  disk::ReadRecoveryHooks hooks;
  hooks.sleep = [this](int milliseconds) {
    // The pause is cut into 50 ms slices to notice a stop; a request for 120 ms sleeps three
    // slices, 150 ms.
    for (int waited = 0; waited < milliseconds && !stopped(); waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  hooks.lostReadiness = [this](disk::DiskNumber d, disk::Lba lba, int code) { return retryLostDisk(d, lba, code); };
  return hooks;
}

}  // namespace vartena::diagnostics::ui
