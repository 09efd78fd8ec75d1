// 2801, 2802 and 2803: FINDS, FINDK or FINDC (the sample file chosen first for the first two),
// then from SEARCH the search under FND_WRIT; at its end the message with the count and the
// result file, and the run goes on. STOP ends the run once the search has let go of its files.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "operations/search_job.h"
#include "service/ui/fnd_writ_window.h"
#include "service/ui/gui_questions.h"
#include "service/ui/search_dialog.h"
#include "service/ui/service_environment.h"
#include "state/operation.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::service::ui {

class SearchCommand final : public QObject {
 public:
  SearchCommand(widgets::ShellServices& shell, ServiceEnvironment env);
  ~SearchCommand() override;

  void run(SearchKind kind);
  bool busy() const { return m_busy; }
  FndWritWindow* window() const { return m_window; }
  const operations::SearchOutcome& outcome() const { return m_outcome; }

 private:
  bool start(const SearchChoice& choice, const std::array<disk::DiskRecord, disk::kMaxDisks>& records);
  void finish();

  widgets::ShellServices& m_shell;
  ServiceEnvironment m_env;
  std::unique_ptr<operations::SearchJob> m_job;
  std::unique_ptr<GuiQuestions> m_questions;
  operations::SearchCounters m_counters;
  operations::SearchOutcome m_outcome;
  QPointer<FndWritWindow> m_window;
  bool m_busy = false;
  bool m_stopped = false;
  state::WorkerThread m_worker;
};

}  // namespace vartena::service::ui
