// Command 2107 ("- arbitrary parameter setting"): the disk table, V_DISK, then FILTV, then the
// reconstruction from MFT chains behind the WAIT window, and at its end command 801 (the browser,
// titled for a virtual disk modelled from MFT chains) or the job's message. Closing V_DISK or
// FILTV starts nothing.
#pragma once

#include <QObject>
#include <functional>

#include "operations/chain_scan_job.h"
#include "vdisk/ui/chain_dialog.h"
#include "vdisk/ui/scan_behind_wait.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::vdisk::ui {

// Runs V_DISK to its end (by default exec()); tests install one that fills it in.
using ChainDialogRunner = std::function<void(ChainDialog& dialog)>;
ChainDialogRunner setChainDialogRunner(ChainDialogRunner runner);

class ChainCommand final : public QObject {
 public:
  explicit ChainCommand(widgets::ShellServices& shell);
  ChainCommand(const ChainCommand&) = delete;
  ChainCommand& operator=(const ChainCommand&) = delete;

  void start();  // 2107

  bool busy() const { return m_run.busy(); }
  const operations::ChainScanOutcome& outcome() const { return m_run.outcome(); }
  widgets::WaitWindow* waitWindow() const { return m_run.waitWindow(); }

 private:
  widgets::ShellServices& m_shell;
  ScanBehindWait<operations::ChainScanJob, operations::ChainScanOutcome> m_run;
};

// Adds 2107 to the shell's command table (called by the virtual disks' registrar).
void registerChainCommand(widgets::ShellServices& shell);

}  // namespace vartena::vdisk::ui
