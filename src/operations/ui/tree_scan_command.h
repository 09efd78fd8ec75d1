// Command 2206, "On the logical drive": the disk table, the filter dialog FILTR with the drive
// letter, then the tree scan job: its preparation on the main thread (a FAT-32 volume's FAT is
// read before any worker starts), the WAIT window over the worker, and at its end command 801
// (NTFS) or 802 (FAT-32), or the job's message.
//
// The worker never touches a widget: it keeps the outcome, sets the finished flag and hands the
// end back to the main thread through a queued call.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "operations/tree_scan_job.h"
#include "state/operation.h"
#include "tree/scan_counters.h"
#include "widgets/wait_windows.h"

namespace vartena::filters::ui {
class FilterDialog;
}
namespace vartena::widgets {
class ShellServices;
}

namespace vartena::operations::ui {

// Runs the FILTR dialog to its end (by default exec()). Tests install one that fills the dialog's
// widgets and presses Apply or closes it.
using FilterDialogRunner = std::function<void(filters::ui::FilterDialog& dialog)>;
// Installs a runner and returns the previous one; an empty function restores exec().
FilterDialogRunner setFilterDialogRunner(FilterDialogRunner runner);

class TreeScanCommand final : public QObject {
 public:
  explicit TreeScanCommand(widgets::ShellServices& shell);
  ~TreeScanCommand() override;
  TreeScanCommand(const TreeScanCommand&) = delete;
  TreeScanCommand& operator=(const TreeScanCommand&) = delete;

  // The whole command, from the screen change to the start of the worker.
  void run();

  // Whether a scan started by this command has not yet been handed back to the main thread.
  bool busy() const { return m_busy; }
  // The counters of the last scan (final once busy() is false).
  const tree::ScanCounters& scanCounters() const { return m_scan; }
  // The finished flag of the last scan's operation (the WAIT window closes on it).
  const state::OperationCounters& operationCounters() const { return m_operation; }
  widgets::WaitWindow* waitWindow() const { return m_waitWindow; }

 private:
  void openWait();
  void finish();

  widgets::ShellServices& m_shell;
  tree::ScanCounters m_scan;
  state::OperationCounters m_operation;
  QPointer<widgets::WaitWindow> m_waitWindow;
  std::unique_ptr<HookQuestions> m_questions;
  std::unique_ptr<TreeScanJob> m_job;
  TreeScanOutcome m_outcome;  // written by the worker before its hand-back
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before the state it uses goes
};

// Shows the outcome's message (for Done: where the result is and what was found, when no browser
// follows the scan), then ends the run where the status says so (the termination function).
void showTreeScanOutcome(const TreeScanOutcome& outcome, const tree::ScanCounters& counters, texts::UiLanguage lang);

// The registrar of command 2206 (also called by tests on their own shell).
void registerTreeScanCommands(widgets::ShellServices& shell);

}  // namespace vartena::operations::ui
