// Command 2200, "Disk and logical file system structures": VDN, then the SCAN window and the
// worker that runs the diagnostics job; and command 39, posted by the worker at its end: the
// scan's and the packing's messages, then EndAnaliz. The worker never touches a widget; its
// tables are a copy taken when it starts, so a catalogue rebuilt meanwhile cannot change them.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "diagnostics/diagnostic_counters.h"
#include "diagnostics/diagnostic_scan.h"
#include "diagnostics/ui/scan_window.h"
#include "disk/partition_scan.h"
#include "operations/diagnostic_scan_job.h"
#include "state/operation.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::diagnostics::ui {

class EndAnalysisDialog;
class ScanQuestions;
class VdnDialog;

// How a dialog is run to its end (exec by default); tests install scripts.
using VdnRunner = std::function<void(VdnDialog& dialog)>;
using EndAnalysisRunner = std::function<void(EndAnalysisDialog& dialog)>;

class DiagnosticCommand final : public QObject {
 public:
  explicit DiagnosticCommand(widgets::ShellServices& shell);
  ~DiagnosticCommand() override;
  DiagnosticCommand(const DiagnosticCommand&) = delete;
  DiagnosticCommand& operator=(const DiagnosticCommand&) = delete;

  void run();       // 2200
  void finished();  // 39

  void setVdnRunner(VdnRunner runner) { m_vdn = std::move(runner); }
  void setEndRunner(EndAnalysisRunner runner) { m_end = std::move(runner); }
  void setSysRoot(std::string root) { m_sysRoot = std::move(root); }
  // The PATH the archiver is looked up in (the process's own when empty).
  void setArchiverPath(std::string path) { m_archiverPath = std::move(path); }

  bool busy() const { return m_busy; }
  ScanWindow* scanWindow() const { return m_window.data(); }
  const DiagnosticCounters& counters() const { return m_counters; }
  ScanProgress& progress() { return m_progress; }
  const operations::DiagnosticScanOutcome& outcome() const { return m_outcome; }

 private:
  void closeBox();

  widgets::ShellServices& m_shell;
  VdnRunner m_vdn;
  EndAnalysisRunner m_end;
  std::string m_sysRoot = "/sys";
  std::string m_archiverPath;
  disk::PartitionTables m_tables;
  operations::DiagnosticScanRequest m_request;
  DiagnosticCounters m_counters;
  ScanProgress m_progress;
  state::OperationCounters m_operation;
  operations::DiagnosticScanOutcome m_outcome;
  std::unique_ptr<ScanQuestions> m_questions;
  QPointer<ScanWindow> m_window;
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before the state it uses goes
};

// The registrar of commands 2200 and 39.
void registerDiagnosticCommands(widgets::ShellServices& shell);

}  // namespace vartena::diagnostics::ui
