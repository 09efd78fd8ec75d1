// Command 2105, "From a formatted NTFS drive": the disk table, FILTR in the unformat mode (NTFS
// letters only), the eight recovery commands greyed, then the search behind FIND_Uf and at its
// end command 801 (the browser) or the job's message. STOP in FIND_Uf ends the search early; with
// nothing found yet the search asks whether to go on, and a "no" ends the program.
//
// The worker never touches a widget: it keeps the outcome, sets the finished flag and hands the
// end back to the main thread through a queued call; the question it asks is shown on the main
// thread while it waits.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "operations/ui/find_uf_window.h"
#include "ntfs/unformat.h"
#include "operations/unformat_job.h"
#include "state/operation.h"

namespace vartena::filters::ui {
class FilterDialog;
}
namespace vartena::widgets {
class DialogQuestions;
class ShellServices;
}

namespace vartena::operations::ui {

// Runs FILTR to its end (by default exec()); tests install one that fills it in.
using UnformatFilterRunner = std::function<void(filters::ui::FilterDialog& dialog)>;
UnformatFilterRunner setUnformatFilterRunner(UnformatFilterRunner runner);

class UnformatCommand final : public QObject {
 public:
  explicit UnformatCommand(widgets::ShellServices& shell);
  ~UnformatCommand() override;
  UnformatCommand(const UnformatCommand&) = delete;
  UnformatCommand& operator=(const UnformatCommand&) = delete;

  void run();  // 2105

  bool busy() const { return m_busy; }
  const ntfs::UnformatCounters& counters() const { return m_counters; }
  const state::OperationCounters& operationCounters() const { return m_operation; }
  const UnformatOutcome& outcome() const { return m_outcome; }
  FindUfWindow* window() const { return m_window; }

 private:
  void finish();
  void showOutcome();

  widgets::ShellServices& m_shell;
  ntfs::UnformatCounters m_counters;
  state::OperationCounters m_operation;
  QPointer<FindUfWindow> m_window;
  std::unique_ptr<widgets::DialogQuestions> m_questions;
  std::unique_ptr<UnformatJob> m_job;
  UnformatOutcome m_outcome;  // written by the worker before its hand-back
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before the state it uses goes
};

// The registrar of 2105 (also called by tests on their own shell).
void registerUnformatCommands(widgets::ShellServices& shell);

}  // namespace vartena::operations::ui
