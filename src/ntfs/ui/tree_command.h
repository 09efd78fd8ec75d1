// Command 2206, "On the logical drive": the disk table, the filter dialog FILTR with the drive
// letter, then the WAIT window and the worker that rebuilds the tree (the MFT scan for NTFS, the
// FAT-32 walk otherwise), and at its end command 801 or 802 or the scan's message.
//
// The worker never touches a widget: it keeps its report, sets the finished flag and hands the
// end back to the main thread through a queued call. The FAT-32 preparation (the FAT read into
// memory) runs on the main thread before the worker starts.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "filters/filter_settings.h"
#include "fat/fat32_tree.h"
#include "ntfs/mft_scan.h"
#include "tree/scan_counters.h"
#include "widgets/wait_windows.h"
#include "state/operation.h"

namespace vartena::filters::ui {
class FilterDialog;
}
namespace vartena::widgets {
class ShellServices;
}

namespace vartena::ntfs::ui {

// Runs the FILTR dialog to its end (by default exec()). Tests install one that fills the dialog's
// widgets and presses Apply or closes it.
using FilterDialogRunner = std::function<void(filters::ui::FilterDialog& dialog)>;
// Installs a runner and returns the previous one; an empty function restores exec().
FilterDialogRunner setFilterDialogRunner(FilterDialogRunner runner);

class TreeCommand final : public QObject {
 public:
  explicit TreeCommand(widgets::ShellServices& shell);
  ~TreeCommand() override;
  TreeCommand(const TreeCommand&) = delete;
  TreeCommand& operator=(const TreeCommand&) = delete;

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
  void startNtfs(const NtfsVolumeParams& params);
  void startFat32(const fat::Fat32VolumeParams& params);
  void openWait();
  void finishNtfs();
  void finishFat32();
  void endScan();
  void openResult(int followUp, const std::string& resultPath);

  widgets::ShellServices& m_shell;
  filters::FilterSettings m_filter;  // the worker's copy, fixed for the whole scan
  tree::ScanOutput m_output;
  tree::ScanCounters m_scan;
  state::OperationCounters m_operation;
  QPointer<widgets::WaitWindow> m_waitWindow;
  std::unique_ptr<fat::Fat32TreeScan> m_fat;
  ScanReport m_ntfsReport;     // written by the worker before its hand-back
  fat::Fat32ScanReport m_fatReport;
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before the state it uses goes
};

// The registrar of command 2206 (also called by tests on their own shell).
void registerTreeCommands(widgets::ShellServices& shell);

}  // namespace vartena::ntfs::ui
