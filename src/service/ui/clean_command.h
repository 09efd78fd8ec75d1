// 2402 and the internal command 17: the disk table, VLD, then on a volume that is not mounted the
// first stage (the MFT under CleanLD, the FAT-32 directories under WAITP) and its question; Yes
// posts 17, whose handler fills the free space under CleanLD. A mounted volume is offered the
// second stage alone. The run ends after the second stage, after No, and after a stop, as it
// always has; the second stage's files are gone by then whatever happens.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "operations/clean_job.h"
#include "service/ui/clean_ld_window.h"
#include "service/ui/service_environment.h"
#include "state/operation.h"
#include "widgets/progress_window.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::service::ui {

class CleanCommand final : public QObject {
 public:
  CleanCommand(widgets::ShellServices& shell, ServiceEnvironment env);
  ~CleanCommand() override;

  void run();
  // The internal command 17: the second stage after the first one's Yes.
  void secondStage();
  bool busy() const { return m_busy; }
  widgets::ProgressWindow* window() const { return m_window; }
  const operations::CleanOutcome& outcome() const { return m_outcome; }

 private:
  void startRecords();
  void startFreeSpace();
  void finishRecords();
  void finishFreeSpace();
  void watch(widgets::ProgressWindow* window);
  void endAfterStop();

  widgets::ShellServices& m_shell;
  ServiceEnvironment m_env;
  std::unique_ptr<operations::CleanJob> m_job;
  operations::CleanCounters m_counters;
  operations::CleanOutcome m_outcome;
  QPointer<widgets::ProgressWindow> m_window;
  bool m_busy = false;
  bool m_stopped = false;
  state::WorkerThread m_worker;
};

}  // namespace vartena::service::ui
