// Command 2107 ("- arbitrary parameter setting"): the disk table, V_DISK, then FILTV, then the
// reconstruction from MFT chains behind the WAIT window, and at its end command 801 (the browser,
// titled for a virtual disk modelled from MFT chains) or the job's message. Closing V_DISK or
// FILTV starts nothing.
//
// The worker never touches a widget: it keeps the outcome, sets the finished flag and hands the
// end back to the main thread through a queued call.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "operations/chain_scan_job.h"
#include "state/operation.h"
#include "tree/scan_counters.h"
#include "vdisk/ui/chain_dialog.h"
#include "widgets/wait_windows.h"

namespace vartena::widgets {
class DialogQuestions;
class ShellServices;
}

namespace vartena::vdisk::ui {

// Runs V_DISK to its end (by default exec()); tests install one that fills it in.
using ChainDialogRunner = std::function<void(ChainDialog& dialog)>;
ChainDialogRunner setChainDialogRunner(ChainDialogRunner runner);

class ChainCommand final : public QObject {
 public:
  explicit ChainCommand(widgets::ShellServices& shell);
  ~ChainCommand() override;
  ChainCommand(const ChainCommand&) = delete;
  ChainCommand& operator=(const ChainCommand&) = delete;

  void start();  // 2107

  bool busy() const { return m_busy; }
  const operations::ChainScanOutcome& outcome() const { return m_outcome; }
  widgets::WaitWindow* waitWindow() const { return m_waitWindow; }

 private:
  void finish();
  void showOutcome();

  widgets::ShellServices& m_shell;
  tree::ScanCounters m_scan;
  state::OperationCounters m_operation;
  QPointer<widgets::WaitWindow> m_waitWindow;
  std::unique_ptr<widgets::DialogQuestions> m_questions;
  std::unique_ptr<operations::ChainScanJob> m_job;
  operations::ChainScanOutcome m_outcome;  // written by the worker before its hand-back
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before the state it uses goes
};

// Adds 2107 to the shell's command table (called by the virtual disks' registrar).
void registerChainCommand(widgets::ShellServices& shell);

}  // namespace vartena::vdisk::ui
