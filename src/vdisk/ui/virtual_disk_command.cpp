/*
 * Runs the virtual disk's dialogs and then its reconstruction, as two separate commands joined by
 * the shared application state. openDialog() lets a dialog fill app.virtualDisk, passes a placed
 * volume to the sector viewer and posts the command the dialog asked for. reconstruct() asks for
 * the filter, builds a job from that state and leaves the rest to m_run. Both return at once while
 * a scan is running or a progress window is open.
 */
#include "vdisk/ui/virtual_disk_command.h"

#include <QDialog>
#include <utility>

#include "filters/ui/filtr_dialog.h"
#include "vdisk/ui/chain_command.h"
#include "viewer/viewed_volume.h"
#include "widgets/command_ids.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::vdisk::ui {
namespace {

// A function-local static, created on first use, so the runner can be set at any point of
// start-up; empty means exec().
VirtualDiskDialogRunner& dialogRunner() {
  static VirtualDiskDialogRunner runner;
  return runner;
}

FiltvRunner& filterRunner() {
  static FiltvRunner runner;
  return runner;
}

// The virtual disk as the sector viewer counts in it.
viewer::ViewedVolume viewedVolumeOf(const VirtualDiskParams& params) {
  const disk::VolumeGeometry g = volumeOf(params);
  viewer::ViewedVolume v;
  v.disk = g.disk;
  v.start = g.startLba;
  v.sectors = g.sectorCount;
  v.fsKind = g.fsKind;
  v.sectorsPerCluster = g.sectorsPerCluster;
  v.reservedSectors = g.reservedSectors;
  v.fatSectors = g.fatSectors;
  // A count of 0 is replaced by 2, the usual number of FAT copies.
  v.fatCount = g.fatCount != 0 ? g.fatCount : 2;
  // One field holds either the root cluster or the number of root entries, so it is taken as
  // entries for FAT16 only.
  v.rootEntries = params.fsType == FsType::Fat16 ? params.fat16.rootClusterOrEntries : 0;
  v.rootCluster = g.rootCluster;
  v.mftLcn = g.mftLcn;
  v.mftMirrLcn = g.mftMirrLcn;
  return v;
}

}  // namespace

// Gives back the previous runner, so a test can put it back afterwards.
VirtualDiskDialogRunner setVirtualDiskDialogRunner(VirtualDiskDialogRunner runner) {
  return std::exchange(dialogRunner(), std::move(runner));
}

FiltvRunner setFiltvRunner(FiltvRunner runner) { return std::exchange(filterRunner(), std::move(runner)); }

void runFiltv(filters::ui::FilterDialog& dialog) {
  if (filterRunner()) {
    filterRunner()(dialog);
  } else {
    dialog.exec();
  }
}

// The main window is the parent and so owns the command. A job counts as incomplete when records
// were left out, and its message then comes before the browser.
VirtualDiskCommand::VirtualDiskCommand(widgets::ShellServices& shell)
    : QObject(shell.mainWindow()),
      m_shell(shell),
      m_run(*this, shell,
            {operations::virtualDiskMessage,
             [](const operations::VirtualDiskOutcome& o) { return o.recordsLeftOut != 0; },
             [](const operations::VirtualDiskOutcome& o) { return operations::endsRun(o); }}) {
  setObjectName(QStringLiteral("vartenaVirtualDiskCommand"));
}

void VirtualDiskCommand::openDialog(DialogKind kind) {
  if (m_run.busy() || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);
  VirtualDiskDialog dialog(
      kind, app.virtualDisk, *app.disks, app.partitions, app.language,
      [this](int id) { return m_shell.commands().contains(id); }, m_shell.mainWindow());
  if (dialogRunner()) {
    dialogRunner()(dialog);
  } else {
    dialog.exec();
  }
  // A volume placed by the dialog is the viewer's virtual disk from now on (its panel shows it, and
  // 830-832 open the viewer in it).
  if (app.virtualDisk.placed) app.viewer.virtualVolume = viewedVolumeOf(app.virtualDisk);
  // Posted after the modal loop has ended, so the next command does not start inside this dialog.
  if (dialog.followUp() != 0) m_shell.poster().post(dialog.followUp());
}

void VirtualDiskCommand::reconstruct() {
  if (m_run.busy() || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  filters::ui::FilterDialog filter(app.filter, app.language, m_shell.mainWindow());
  runFiltv(filter);
  // An installed runner must accept the dialog as well as fill it in; otherwise the result is not
  // Accepted and nothing starts.
  if (app.filter.dialogCancelled != 0 || filter.result() != QDialog::Accepted) return;

  operations::VirtualDiskRequest request;
  request.params = app.virtualDisk;
  request.filter = app.filter;
  request.output = tree::ScanOutput{app.programFolder, app.language};
  request.listing = app.filter.analyticTextFile;
  // The counters and the questions belong to m_run, which also holds the job that uses them.
  auto job = std::make_unique<operations::VirtualDiskJob>(*app.disks, std::move(request), m_run.scanCounters(),
                                                          m_run.questions());
  // prepare() has already shown the reason for a refusal, and the last scan's letter is then left
  // untouched.
  if (!m_run.prepare(std::move(job))) return;
  // The tree belongs to no drive letter: extraction compares none.
  app.lastScanLetter = 0;
  m_run.run();
}

// The lambdas hold a plain pointer, valid as long as the main window that owns the command.
void registerVirtualDiskCommands(widgets::ShellServices& shell) {
  auto* command = new VirtualDiskCommand(shell);
  shell.commands().add(widgets::cmd::kVirtualFromBoot, [command] { command->openDialog(DialogKind::Boot); });
  shell.commands().add(widgets::cmd::kVirtualFromMft, [command] { command->openDialog(DialogKind::Mft); });
  shell.commands().add(widgets::cmd::kVirtualFromRecord, [command] { command->openDialog(DialogKind::Record); });
  shell.commands().add(widgets::cmd::kVirtualDiskTree, [command] { command->reconstruct(); });
  registerChainCommand(shell);
}

}  // namespace vartena::vdisk::ui
