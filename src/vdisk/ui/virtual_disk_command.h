// Commands 2101, 2102 and 2103 ("Create a virtual disk by data:" boot sector, $MFT, FILE
// record): the disk table, then V_BOOT, V_MFT or V_FR; the command the dialog asks for after it
// closed is posted (2207 after RUN RECONSTRUCTION, 830-832 for the sector viewer). Command 2207:
// the filter dialog FILTV, then the virtual disk's reconstruction behind the WAIT window, and at
// its end command 801 (the browser) or the job's message.
#pragma once

#include <QObject>
#include <functional>

#include "operations/virtual_disk_job.h"
#include "vdisk/ui/scan_behind_wait.h"
#include "vdisk/ui/virtual_disk_dialog.h"

namespace vartena::filters::ui {
class FilterDialog;
}
namespace vartena::widgets {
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
  VirtualDiskCommand(const VirtualDiskCommand&) = delete;
  VirtualDiskCommand& operator=(const VirtualDiskCommand&) = delete;

  void openDialog(DialogKind kind);  // 2101, 2102, 2103
  void reconstruct();                // 2207

  bool busy() const { return m_run.busy(); }
  const tree::ScanCounters& scanCounters() const { return m_run.scanCounters(); }
  const state::OperationCounters& operationCounters() const { return m_run.operationCounters(); }
  const operations::VirtualDiskOutcome& outcome() const { return m_run.outcome(); }
  widgets::WaitWindow* waitWindow() const { return m_run.waitWindow(); }

 private:
  widgets::ShellServices& m_shell;
  ScanBehindWait<operations::VirtualDiskJob, operations::VirtualDiskOutcome> m_run;
};

// The registrar of 2101, 2102, 2103 and 2207 (also called by tests on their own shell).
void registerVirtualDiskCommands(widgets::ShellServices& shell);

}  // namespace vartena::vdisk::ui
