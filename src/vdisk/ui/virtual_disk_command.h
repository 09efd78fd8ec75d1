// Commands 2101, 2102 and 2103 ("Create a virtual disk by data:" boot sector, $MFT, FILE
// record): the disk table, then V_BOOT, V_MFT or V_FR; the command the dialog asks for after it
// closed is posted (2207 after RUN RECONSTRUCTION, 830-832 for the sector viewer). Command 2207:
// the filter dialog FILTV, then the virtual disk's reconstruction behind the WAIT window, and at
// its end command 801 (the browser) or the job's message.
//
// The worker never touches a widget: it keeps the outcome, sets the finished flag and hands the
// end back to the main thread through a queued call.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "operations/virtual_disk_job.h"
#include "state/operation.h"
#include "tree/scan_counters.h"
#include "vdisk/ui/virtual_disk_dialog.h"
#include "widgets/wait_windows.h"

namespace vartena::filters::ui {
class FilterDialog;
}
namespace vartena::widgets {
class DialogQuestions;
class ShellServices;
}

namespace vartena::vdisk::ui {

// Run the modal dialogs to their end (by default exec()); tests install ones that fill them in.
using VirtualDiskDialogRunner = std::function<void(VirtualDiskDialog& dialog)>;
using FiltvRunner = std::function<void(filters::ui::FilterDialog& dialog)>;
VirtualDiskDialogRunner setVirtualDiskDialogRunner(VirtualDiskDialogRunner runner);
FiltvRunner setFiltvRunner(FiltvRunner runner);
// FILTV run as the runner says (shared by 2207 and 2107).
void runFiltv(filters::ui::FilterDialog& dialog);

class VirtualDiskCommand final : public QObject {
 public:
  explicit VirtualDiskCommand(widgets::ShellServices& shell);
  ~VirtualDiskCommand() override;
  VirtualDiskCommand(const VirtualDiskCommand&) = delete;
  VirtualDiskCommand& operator=(const VirtualDiskCommand&) = delete;

  void openDialog(DialogKind kind);  // 2101, 2102, 2103
  void reconstruct();                // 2207

  bool busy() const { return m_busy; }
  const tree::ScanCounters& scanCounters() const { return m_scan; }
  const state::OperationCounters& operationCounters() const { return m_operation; }
  const operations::VirtualDiskOutcome& outcome() const { return m_outcome; }
  widgets::WaitWindow* waitWindow() const { return m_waitWindow; }

 private:
  void finish();
  void showOutcome();

  widgets::ShellServices& m_shell;
  tree::ScanCounters m_scan;
  state::OperationCounters m_operation;
  QPointer<widgets::WaitWindow> m_waitWindow;
  std::unique_ptr<widgets::DialogQuestions> m_questions;
  std::unique_ptr<operations::VirtualDiskJob> m_job;
  operations::VirtualDiskOutcome m_outcome;  // written by the worker before its hand-back
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before the state it uses goes
};

// The registrar of 2101, 2102, 2103 and 2207 (also called by tests on their own shell).
void registerVirtualDiskCommands(widgets::ShellServices& shell);

}  // namespace vartena::vdisk::ui
