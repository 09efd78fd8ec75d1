/*
 * Carries out the viewer's commands. An address command runs its dialog, stores what was entered
 * in the shared viewer state, reads the address through a SectorReader made for that command, and
 * changes the screen only if report confirms the read. Navigation, presentation and character set
 * commands skip the dialog and work on the current position. registerViewerCommands creates the
 * object that the command table calls, and openVirtualDiskView finds the same object again through
 * the main window.
 */
#include "viewer/ui/viewer_commands.h"

#include <QDialog>

#include "widgets/command_ids.h"
#include "widgets/command_table.h"
#include "widgets/message_box.h"
#include "widgets/shell_services.h"
#include "viewer/ui/dialog_parts.h"
#include "viewer/ui/dialog_questions.h"
#include "viewer/ui/lsc_dialog.h"
#include "viewer/ui/rsc_dialog.h"
#include "viewer/ui/viewer_painter.h"
#include "viewer/ui/vnmft_dialog.h"
#include "viewer/ui/vnmftv_dialog.h"
#include "viewer/ui/vpgpt_dialog.h"
#include "viewer/ui/vpsector_dialog.h"
#include "viewer/viewer_screen.h"

namespace vartena::viewer::ui {
namespace {

using widgets::ScreenSize;
namespace cmd = widgets::cmd;

// The constructor sets this name and viewerCommandsOf searches by it, so both must use the same
// constant.
constexpr const char* kObjectName = "vartenaViewerCommands";

}  // namespace

// The main window is the Qt parent and deletes this object. The questions object gets the
// application's language by reference, so a later change of language applies to the next question.
ViewerCommands::ViewerCommands(widgets::ShellServices& shell)
    : QObject(shell.mainWindow()), m_shell(shell),
      m_questions(std::make_unique<DialogQuestions>(shell.mainWindow(), shell.app().language)) {
  setObjectName(QString::fromLatin1(kObjectName));
}

ViewerContext ViewerCommands::context() {
  app::AppState& app = m_shell.app();
  // Made anew for each command from the current application state; app.disks is dereferenced here,
  // so it must be set before a command runs.
  return ViewerContext{*app.disks, app.partitions, *m_questions, nullptr, m_sleep};
}

// The position is where the viewer should be, the view what was last read. A read is made only if
// the two differ or nothing is loaded. A failure is shown to the user but not returned, so
// changeTo carries on.
void ViewerCommands::ensureLoaded(SectorReader& reader) {
  const ViewerState& s = m_shell.app().viewer;
  if (!s.view.loaded || s.view.disk != s.position.disk || s.view.lba != s.position.lba) {
    report(showPosition(m_shell.app().viewer, reader));
  }
}

// True means the sector is on view. In the other cases the user has already seen the message when
// this returns, so callers just stop.
bool ViewerCommands::report(ViewStatus status) {
  if (status == ViewStatus::Shown) return true;
  const operations::JobMessage m = viewMessage(status, m_shell.app().language);
  widgets::showMessage(m);
  return false;
}

// The order matters: first the sector itself, then the extra data the new mode needs, and last the
// screen change, so the new screen has its data when it is painted.
void ViewerCommands::changeTo(char viewMode, bool tall, bool restoreTitle, SectorReader& reader) {
  ensureLoaded(reader);
  loadExtras(m_shell.app().viewer, reader, viewMode);
  m_shell.changeScreen(viewMode, tall ? ScreenSize::Sector605 : ScreenSize::Sector595, restoreTitle);
}

void ViewerCommands::physicalSector() {
  app::AppState& app = m_shell.app();
  ViewerContext ctx = context();
  SectorReader reader(ctx);
  // Done before the dialog opens, so mode 'Z' gives way to 'H' even if the user then cancels.
  if (app.viewMode == 'Z') changeTo('H', false, false, reader);
  // The dialog asks for disk sizes through the reader, captured by reference, so the reader must
  // be declared first and outlive it. A size that cannot be had is passed as 0.
  VpsectorDialog dialog(
      app.partitions, app.diskChoice, app.viewer.lbaForm,
      [&reader](int disk) { return reader.diskSectors(disk).value_or(0); }, app.viewer.position.disk,
      app.viewer.position.lba, app.language, m_shell.mainWindow());
  runDialog(dialog);
  // Kept before the result is checked, so the chosen form of the address survives a cancelled
  // dialog too.
  app.viewer.lbaForm = dialog.lbaForm();
  if (dialog.result() != QDialog::Accepted || !dialog.choice()) {
    m_shell.repaint();
    return;
  }
  // Leaves exactly one disk marked as chosen, and this stays so even if the read below fails.
  app.diskChoice.fill(false);
  app.diskChoice[static_cast<std::size_t>(dialog.choice()->disk)] = true;
  if (!report(viewPhysical(app.viewer, reader, dialog.choice()->disk, dialog.choice()->lba))) return;
  // A sector view keeps its presentation and only needs its extras for the new sector; from
  // another screen the viewer goes to 'H'.
  if (isSectorView(app.viewMode)) {
    loadExtras(app.viewer, reader, app.viewMode);
    m_shell.repaint();
  } else {
    changeTo('H', false, false, reader);
  }
}

void ViewerCommands::logicalAddress(bool clusters) {
  app::AppState& app = m_shell.app();
  LscDialog dialog(app.partitions, clusters, app.viewer.lastLetter, app.viewer.lastNumber, app.language,
                   m_shell.mainWindow());
  runDialog(dialog);
  if (dialog.result() != QDialog::Accepted || !dialog.volume()) return;
  // Stored before the read, so an address that fails is offered again next time. lastNumber is
  // shared by the sector and cluster commands of logical disks, partitions and the virtual disk:
  // 100 entered as a sector is also the next cluster suggested.
  app.viewer.lastLetter = dialog.letter();
  app.viewer.lastNumber = dialog.number();
  ViewerContext ctx = context();
  SectorReader reader(ctx);
  if (!report(viewVolume(app.viewer, reader, *dialog.volume(), clusters ? NavScope::LogicalCluster : NavScope::LogicalSector,
                         dialog.number())))
    return;
  changeTo('H', false, false, reader);
}

void ViewerCommands::mftRecord() {
  app::AppState& app = m_shell.app();
  VnmftDialog dialog(app.partitions, app.viewer.lastLetter, app.viewer.lastRecord, app.language, m_shell.mainWindow());
  runDialog(dialog);
  // Closed, or refused below: the position the viewer had stays.
  if (dialog.result() != QDialog::Accepted || !dialog.volume()) return;
  // Records have their own last number, apart from the one for sectors and clusters, while the
  // letter is shared with logicalAddress.
  app.viewer.lastLetter = dialog.letter();
  app.viewer.lastRecord = dialog.record();
  ViewerContext ctx = context();
  SectorReader reader(ctx);
  if (!report(viewMftRecords(app.viewer, reader, *dialog.volume(), NavScope::MftRecord, dialog.record()))) return;
  changeTo('M', false, false, reader);
}

// Works like logicalAddress, but remembers a disk and partition number, both 1-based as typed, and
// opens the tall screen.
void ViewerCommands::partitionAddress(bool clusters) {
  app::AppState& app = m_shell.app();
  RscDialog dialog(app.partitions, clusters, app.viewer.lastPartitionDisk, app.viewer.lastPartition,
                   app.viewer.lastNumber, app.language, m_shell.mainWindow());
  runDialog(dialog);
  if (dialog.result() != QDialog::Accepted || !dialog.volume()) return;
  app.viewer.lastPartitionDisk = dialog.diskNumber();
  app.viewer.lastPartition = dialog.partitionNumber();
  app.viewer.lastNumber = dialog.number();
  ViewerContext ctx = context();
  SectorReader reader(ctx);
  if (!report(viewVolume(app.viewer, reader, *dialog.volume(),
                         clusters ? NavScope::PartitionCluster : NavScope::PartitionSector, dialog.number())))
    return;
  changeTo('H', true, false, reader);
}

// Stores no entry for next time; the dialog starts from the application's current disk choice.
void ViewerCommands::gptCopy() {
  app::AppState& app = m_shell.app();
  VpGptDialog dialog(app.partitions, app.diskChoice, app.language, m_shell.mainWindow());
  runDialog(dialog);
  if (dialog.result() != QDialog::Accepted || !dialog.chosen()) return;
  ViewerContext ctx = context();
  SectorReader reader(ctx);
  if (!report(viewGptCopy(app.viewer, reader, *dialog.chosen()))) return;
  changeTo('G', false, false, reader);
}

void ViewerCommands::navigate(NavCommand command) {
  app::AppState& app = m_shell.app();
  ViewerContext ctx = context();
  SectorReader reader(ctx);
  // The result is not used: after a failed move the extras are loaded and the screen repainted as
  // well. The presentation stays as it is.
  report(navigateAndShow(app.viewer, reader, command));
  loadExtras(app.viewer, reader, app.viewMode);
  m_shell.repaint();
}

// Shows the current position in another form, with a read only if the view does not hold it yet.
// Of these modes just 'H' takes the tall screen.
void ViewerCommands::presentation(char viewMode) {
  ViewerContext ctx = context();
  SectorReader reader(ctx);
  changeTo(viewMode, viewMode == 'H', false, reader);
}

// Affects only how the bytes already loaded are drawn, so a repaint is enough and no disk is read.
void ViewerCommands::characterSet(CharSet set) {
  m_shell.app().viewer.charSet = set;
  m_shell.repaint();
}

void ViewerCommands::virtualDisk(VirtualTarget target) {
  app::AppState& app = m_shell.app();
  if (!app.viewer.virtualVolume) return;
  // A copy, so the dialog and the read after it use the same volume even if the stored one is
  // replaced while the dialog's event loop runs.
  const ViewedVolume vd = *app.viewer.virtualVolume;
  if (target == VirtualTarget::MftRecord) {
    VnmftvDialog dialog(vd, app.viewer.lastRecord, app.language, m_shell.mainWindow());
    runDialog(dialog);
    // No volume check is needed here, as the volume was given to the dialog rather than chosen in
    // it.
    if (dialog.result() != QDialog::Accepted) return;
    app.viewer.lastRecord = dialog.record();
    ViewerContext ctx = context();
    SectorReader reader(ctx);
    if (!report(viewMftRecords(app.viewer, reader, vd, NavScope::VirtualMftRecord, dialog.record()))) return;
    changeTo('M', true, true, reader);
    return;
  }
  const bool clusters = target == VirtualTarget::Cluster;
  // This constructor has no letter field, so the letter remembered for logical disks is left
  // alone.
  LscDialog dialog(vd, clusters, app.viewer.lastNumber, app.language, m_shell.mainWindow());
  runDialog(dialog);
  if (dialog.result() != QDialog::Accepted) return;
  app.viewer.lastNumber = dialog.number();
  ViewerContext ctx = context();
  SectorReader reader(ctx);
  if (!report(viewVolume(app.viewer, reader, vd, clusters ? NavScope::VirtualCluster : NavScope::VirtualSector,
                         dialog.number())))
    return;
  changeTo('H', true, true, reader);
}

// Gives null until registerViewerCommands has run for this shell.
ViewerCommands* viewerCommandsOf(widgets::ShellServices& shell) {
  return shell.mainWindow()->findChild<ViewerCommands*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
}

// Meant to run once per shell, since each call creates another object of the same name. The
// handlers hold a bare pointer to it, so they must not be called after the main window is gone.
void registerViewerCommands(widgets::ShellServices& shell) {
  auto* viewer = new ViewerCommands(shell);
  widgets::CommandTable& t = shell.commands();
  t.add(cmd::kPhysicalSector, [viewer] { viewer->physicalSector(); });
  t.add(cmd::kLogicalSector, [viewer] { viewer->logicalAddress(false); });
  t.add(cmd::kLogicalCluster, [viewer] { viewer->logicalAddress(true); });
  t.add(cmd::kMftRecord, [viewer] { viewer->mftRecord(); });
  t.add(cmd::kPartitionSector, [viewer] { viewer->partitionAddress(false); });
  t.add(cmd::kPartitionCluster, [viewer] { viewer->partitionAddress(true); });
  t.add(cmd::kGptCopy, [viewer] { viewer->gptCopy(); });
  for (int id : {cmd::kDiskStart, cmd::kDiskEnd, cmd::kSectorBack, cmd::kSectorForward, cmd::kGroupBack,
                 cmd::kGroupForward, cmd::kBlockForward, cmd::kBlockBack}) {
    // The result is dereferenced unchecked, so each id in this list must have a counterpart in
    // navCommandOf.
    const NavCommand command = *navCommandOf(id);
    t.add(id, [viewer, command] { viewer->navigate(command); });
  }
  const std::pair<int, char> views[] = {{cmd::kViewHex, 'H'},      {cmd::kViewFileRecord, 'M'}, {cmd::kViewFatDirectory, 'D'},
                                        {cmd::kViewFatBoot, 'B'},  {cmd::kViewPartitionTable, 'P'},
                                        {cmd::kViewNtfsBoot, 'N'}};
  // The init capture is needed because a structured binding cannot be captured by its plain name
  // before C++20.
  for (const auto& [id, mode] : views) t.add(id, [viewer, mode = mode] { viewer->presentation(mode); });
  // F5 alternates the two presentations of the FAT table.
  t.add(cmd::kViewFatTable, [viewer, &shell] { viewer->presentation(shell.app().viewMode == 'F' ? 'f' : 'F'); });
  t.add(cmd::kCharsCp866, [viewer] { viewer->characterSet(CharSet::Cp866); });
  t.add(cmd::kCharsCp1251, [viewer] { viewer->characterSet(CharSet::Cp1251); });
  t.add(cmd::kVirtualMftRecord, [viewer] { viewer->virtualDisk(VirtualTarget::MftRecord); });
  t.add(cmd::kVirtualCluster, [viewer] { viewer->virtualDisk(VirtualTarget::Cluster); });
  t.add(cmd::kVirtualSector, [viewer] { viewer->virtualDisk(VirtualTarget::Sector); });
  // Modes that share one painter, which gets the whole application state. A new viewer mode has to
  // be added here too; 'G' has no presentation command above and is reached through gptCopy.
  for (char mode : {'H', 'M', 'D', 'F', 'f', 'B', 'P', 'N', 'G'})
    shell.setViewPainter(mode, [](QPainter& painter, const app::AppState& app) { paintViewer(painter, app); });
}

void openVirtualDiskView(widgets::ShellServices& shell, const ViewedVolume& virtualDisk, VirtualTarget target) {
  // Must be stored first, because virtualDisk takes its volume from the state and returns at once
  // without one. It stays there for later virtual disk commands, even when no commands object is
  // found.
  shell.app().viewer.virtualVolume = virtualDisk;
  if (ViewerCommands* viewer = viewerCommandsOf(shell)) viewer->virtualDisk(target);
}

}  // namespace vartena::viewer::ui
