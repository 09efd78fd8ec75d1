// 2106: WDPF, and from its RECORD the copy under IND_WRIT with the dialog open beneath; at the end
// the message, and the dialog closes. A stop ends the run. The dialog's choices last for the run.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "operations/dump_job.h"
#include "service/ui/gui_questions.h"
#include "service/ui/ind_writ_window.h"
#include "service/ui/service_environment.h"
#include "service/ui/wdpf_dialog.h"
#include "state/operation.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::service::ui {


class DumpCommand final : public QObject {
 public:
  DumpCommand(widgets::ShellServices& shell, ServiceEnvironment env);
  ~DumpCommand() override;

  void run();
  bool busy() const { return m_busy; }
  IndWritWindow* window() const { return m_window; }
  const operations::DumpOutcome& outcome() const { return m_outcome; }
  const DumpDialogState& dialogState() const { return m_state; }

 private:
  bool start(WdpfDialog& dialog, const DumpChoice& choice, const std::array<disk::DiskRecord, disk::kMaxDisks>& records);
  void finish(QPointer<WdpfDialog> dialog);

  widgets::ShellServices& m_shell;
  ServiceEnvironment m_env;
  DumpDialogState m_state;
  std::unique_ptr<operations::DumpJob> m_job;
  std::unique_ptr<GuiQuestions> m_questions;
  operations::DumpCounters m_counters;
  operations::DumpOutcome m_outcome;
  std::string m_nameAsTyped;
  QPointer<IndWritWindow> m_window;
  bool m_busy = false;
  state::WorkerThread m_worker;
};

}  // namespace vartena::service::ui
