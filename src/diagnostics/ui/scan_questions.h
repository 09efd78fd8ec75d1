// What the diagnostic scan's worker asks the GUI: a disk that stopped answering is shown in the
// "lost readiness" dialog on the main thread. The worker never waits on the main thread without
// looking at the stop flag, so a stop (or the close box, which joins the worker) always ends the
// wait, and a dialog asked for by a worker that has given up is never shown.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "diagnostics/diagnostic_scan.h"
#include "operations/job_questions.h"
#include "texts/language.h"

class QWidget;

namespace vartena::diagnostics::ui {

class ScanQuestions final : public operations::JobQuestions {
 public:
  ScanQuestions(QWidget* owner, texts::UiLanguage lang, const ScanProgress& progress);
  bool retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) override;
  bool confirm(const texts::MessagePair&, const std::string&) override { return false; }

  // The read-recovery hooks of the scan: its pauses end early on a stop; a lost disk asks above.
  disk::ReadRecoveryHooks hooks();

 private:
  struct Pending {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool again = false;  // CONTINUE: try the disk again
    bool abandoned = false;
  };
  bool stopped() const;

  QPointer<QWidget> m_owner;
  texts::UiLanguage m_lang;
  const ScanProgress& m_progress;
};

}  // namespace vartena::diagnostics::ui
