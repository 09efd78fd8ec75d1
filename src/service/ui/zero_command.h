// 2401: the catalogue rebuilt and the disk table shown, the resume questions, VHD, the job's
// confirmation, then FIND and the zeroing worker; at the end its message. A cancelled
// confirmation, a stop and a write error end the run, as they always have.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "operations/zero_job.h"
#include "service/ui/gui_questions.h"
#include "service/ui/find_window.h"
#include "service/ui/service_environment.h"
#include "state/operation.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::service::ui {


class ZeroCommand final : public QObject {
 public:
  ZeroCommand(widgets::ShellServices& shell, ServiceEnvironment env);
  ~ZeroCommand() override;

  void run();
  bool busy() const { return m_busy; }
  FindWindow* window() const { return m_window; }
  const operations::ZeroOutcome& outcome() const { return m_outcome; }
  operations::ZeroCounters& counters() { return m_counters; }

 private:
  void finish();

  widgets::ShellServices& m_shell;
  ServiceEnvironment m_env;
  std::unique_ptr<operations::ZeroJob> m_job;
  operations::ZeroCounters m_counters;
  operations::ZeroOutcome m_outcome;
  disk::DiskNumber m_disk = -1;
  QPointer<FindWindow> m_window;
  bool m_busy = false;
  state::WorkerThread m_worker;
};

}  // namespace vartena::service::ui
