/*
 * Runs the tree reconstruction of a logical drive from the filter dialog to the result. run()
 * turns the user's choice into volume parameters and starts the NTFS or the FAT-32 path; each
 * opens the wait window, then starts a worker that stores its report in a member and queues the
 * matching finish call. That call joins the worker before it reads the report, then shows a
 * message or passes the result on. The worker reads the filter and output settings from members,
 * so these must stay unchanged until the join.
 */
#include "ntfs/ui/tree_command.h"

#include <QDialog>
#include <utility>

#include "filters/ui/filtr_dialog.h"
#include "ntfs/tree_messages.h"
#include "ntfs/ui/tree_outcome.h"
#include "widgets/command_ids.h"
#include "widgets/message_box.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"
#include "widgets/wait_windows.h"
#include "state/termination.h"

namespace vartena::ntfs::ui {
namespace {

FilterDialogRunner& filterRunner() {
  // Built on first use and returned by reference, so that setting and running the dialog share one
  // runner.
  static FilterDialogRunner runner;
  return runner;
}

void runFilterDialog(filters::ui::FilterDialog& dialog) {
  // An empty std::function tests false, which selects the dialog's own exec().
  if (filterRunner()) {
    filterRunner()(dialog);
  } else {
    dialog.exec();
  }
}

NtfsVolumeParams ntfsParams(const disk::MountedVolume& v) {
  NtfsVolumeParams p;
  p.disk = v.diskNumber;
  p.volumeStart = v.startLba;
  p.sectorsPerCluster = v.sectorsPerCluster;
  p.mftLcn = v.mftLcn;
  // The difference is unsigned: without the test, an end before the start would wrap to a huge
  // sector count instead of giving 0.
  p.volumeSectors = v.endLba > v.startLba ? v.endLba - v.startLba : 0;
  p.serial = v.serial;
  return p;
}

fat::Fat32VolumeParams fat32Params(const disk::MountedVolume& v) {
  fat::Fat32VolumeParams p;
  p.disk = v.diskNumber;
  p.volumeStart = v.startLba;
  p.sectorsPerCluster = v.sectorsPerCluster;
  p.reservedSectors = v.reservedSectors;
  p.sectorsPerFat = v.fatSectors;
  p.rootCluster = v.rootCluster;
  p.volumeSectors = v.endLba > v.startLba ? v.endLba - v.startLba : 0;
  p.serial = v.serial;
  return p;
}

}  // namespace

FilterDialogRunner setFilterDialogRunner(FilterDialogRunner runner) {
  return std::exchange(filterRunner(), std::move(runner));
}

// The main window is the QObject parent and deletes this command with itself.
TreeCommand::TreeCommand(widgets::ShellServices& shell) : QObject(shell.mainWindow()), m_shell(shell) {
  setObjectName(QStringLiteral("vartenaTreeCommand"));
}

// A scan still running is waited for here, since it uses this object's members.
TreeCommand::~TreeCommand() { m_worker.join(); }

void TreeCommand::run() {
  // One long operation at a time.
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  state::AppState& app = m_shell.app();
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);

  filters::ui::FilterDialog dialog(app.filter, app.language, app.partitions, false, m_shell.mainWindow());
  runFilterDialog(dialog);
  // The drive choice is optional and is dereferenced just below, so a dialog that was accepted
  // without one also ends the command.
  if (app.filter.dialogCancelled != 0 || dialog.result() != QDialog::Accepted || !dialog.driveChoice()) return;
  const filters::DriveChoice choice = *dialog.driveChoice();
  app.driveChoice = choice;
  const disk::MountedVolume* volume = app.partitions.volumeOf(choice.letter);
  if (volume == nullptr) return;

  // Copied before the worker starts, so that later changes to the application's filter do not
  // reach a running scan.
  m_filter = app.filter;
  m_output = tree::ScanOutput{app.programFolder, app.language};
  app.lastScanLetter = choice.letter;
  // Only mode 'F' takes the FAT-32 path; any other value is scanned as NTFS.
  if (choice.mode == 'F') {
    startFat32(fat32Params(*volume));
  } else {
    startNtfs(ntfsParams(*volume));
  }
}

void TreeCommand::openWait() {
  // Must come before the window and the worker start: a finished flag left from the last scan
  // would close the new window.
  m_operation.reset();
  m_busy = true;
  auto* window = new widgets::WaitWindow(m_shell.mainWindow(), m_operation, m_scan, m_shell.app().language);
  m_waitWindow = window;
  window->start();
  // The worker starts now: from here on no tree reconstruction can be started again in this run.
  m_shell.greyRecoveryCommands();
}

void TreeCommand::startNtfs(const NtfsVolumeParams& params) {
  m_scan.reset();  // the FAT-32 preparation resets them itself, keeping what it counted
  openWait();
  disk::DiskProvider& disks = *m_shell.app().disks;
  // params is captured by value because the caller's object is a temporary of run() that is gone
  // while the worker still reads it.
  m_worker.start(m_operation, [this, &disks, params] {
    m_ntfsReport = scanLogicalDisk(disks, params, m_filter, m_scan, m_output);
    m_operation.markFinished();
    // Queued on this object, so finishNtfs runs in its thread and not in the worker; the report is
    // complete by then.
    QMetaObject::invokeMethod(this, [this] { finishNtfs(); }, Qt::QueuedConnection);
  });
}

void TreeCommand::startFat32(const fat::Fat32VolumeParams& params) {
  m_fat = std::make_unique<fat::Fat32TreeScan>(*m_shell.app().disks, params, m_filter, m_scan, m_output);
  const fat::Fat32ScanReport prepared = m_fat->prepare();
  const TreeOutcome outcome = fat32PreparationOutcome(prepared.status);
  // A message means the preparation failed. Neither the window nor the busy flag is set yet, so
  // dropping the scan object is all there is to undo.
  if (outcome.message != nullptr) {
    m_fat.reset();
    widgets::showMessage(outcomeMessage(outcome, m_shell.app().language, prepared.detail));
    if (outcome.endRun) state::endProcess();
    return;
  }
  openWait();
  m_worker.start(m_operation, [this] {
    m_fatReport = m_fat->run();
    m_operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finishFat32(); }, Qt::QueuedConnection);
  });
}

void TreeCommand::endScan() {
  m_worker.join();  // the routine has handed back; only its return is left
  // Cleared only after the join, so that a new run cannot reset the counters or restart the worker
  // while the old thread exists.
  m_busy = false;
}

void TreeCommand::finishNtfs() {
  endScan();
  const TreeOutcome outcome = ntfsOutcome(m_ntfsReport.status);
  const texts::UiLanguage lang = m_shell.app().language;
  const std::uint64_t lost = m_ntfsReport.unreadableRecords;
  if (outcome.message != nullptr) {
    // For unreadable records the sentence with their count takes the place of the report's detail
    // text.
    const bool named = m_ntfsReport.status == ScanStatus::RecordsUnreadable;
    widgets::showMessage(outcomeMessage(outcome, lang, named ? recordsLostText(lang, lost) : m_ntfsReport.detail));
    if (outcome.endRun) state::endProcess();
    return;
  }
  // Records the scan could not read are named at its end, before the tree is shown.
  if (lost != 0) widgets::showMessage(recordsLostMessage(lost, lang));
  openResult(outcome.followUp, m_ntfsReport.resultPath);
}

void TreeCommand::finishFat32() {
  endScan();
  m_fat.reset();  // the FAT in memory goes with the scan
  // The report is a member of its own, so its status and path outlive the scan object released
  // above.
  const TreeOutcome outcome = fat32Outcome(m_fatReport.status);
  if (outcome.message != nullptr) {
    widgets::showMessage(outcomeMessage(outcome, m_shell.app().language, m_fatReport.detail));
    if (outcome.endRun) state::endProcess();
    return;
  }
  openResult(outcome.followUp, m_fatReport.resultPath);
}

void TreeCommand::openResult(int followUp, const std::string& resultPath) {
  // The follow-up command is posted only if it is registered; otherwise the message below is the
  // only sign of the result.
  if (m_shell.commands().contains(followUp)) {
    m_shell.poster().post(followUp);
    return;
  }
  // Without a browser the result file is the end of the flow: say where it is and what was found.
  widgets::showMessage(treeReadyMessage(m_scan, resultPath, m_shell.app().language));
}

void registerTreeCommands(widgets::ShellServices& shell) {
  // Not a leak: the constructor makes the main window its parent. The registered lambda holds the
  // bare pointer, so it must not be called after that window is gone.
  auto* command = new TreeCommand(shell);
  shell.commands().add(widgets::cmd::kTreeOfLogicalDisk, [command] { command->run(); });
}

}  // namespace vartena::ntfs::ui
