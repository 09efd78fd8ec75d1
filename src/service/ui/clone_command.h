// 2300: DDD, then WRIT_CLON and the cloning worker; at the end its message, and the run ends as
// the cloning's end does. A refusal of the job is shown and leaves the run going.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "operations/clone_job.h"
#include "service/ui/gui_questions.h"
#include "service/ui/service_environment.h"
#include "service/ui/writ_clon_window.h"
#include "state/operation.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::service::ui {


class CloneCommand final : public QObject {
 public:
  CloneCommand(widgets::ShellServices& shell, ServiceEnvironment env);
  ~CloneCommand() override;

  void run();
  bool busy() const { return m_busy; }
  const operations::CloneCounters& counters() const { return m_counters; }
  WritClonWindow* window() const { return m_window; }
  const operations::CloneOutcome& outcome() const { return m_outcome; }

 private:
  void finish();

  widgets::ShellServices& m_shell;
  ServiceEnvironment m_env;
  std::unique_ptr<operations::CloneJob> m_job;
  std::unique_ptr<GuiQuestions> m_questions;
  operations::CloneCounters m_counters;
  operations::CloneOutcome m_outcome;
  QPointer<WritClonWindow> m_window;
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before what it uses goes
};

}  // namespace vartena::service::ui
