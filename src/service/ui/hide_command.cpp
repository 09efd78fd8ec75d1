// 2002 and 2003: the disk table shown, HD_OFF in its role, then the job for the chosen disk and
// its message (what was written and what the kernel said about the table); the catalogue is read
// again so that the disk table shows the disk's new state. No restart: the kernel re-reads the
// table at once.
#include <QDialog>

#include "disk/disk_catalogue.h"
#include "operations/hide_job.h"
#include "service/disk_hiding.h"
#include "service/ui/gui_questions.h"
#include "service/ui/hd_off_dialog.h"
#include "service/ui/maintenance_commands.h"
#include "widgets/shell_services.h"

namespace vartena::service::ui {

void runHidingCommand(widgets::ShellServices& shell, const ServiceEnvironment& env, HdOffRole role) {
  shell.changeScreen(0, widgets::ScreenSize::Table, true);
  app::AppState& app = shell.app();
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  std::array<std::optional<std::vector<std::uint8_t>>, disk::kMaxDisks> heads;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const auto i = static_cast<std::size_t>(n);
    records[i] = disk::identifyDisk(*app.disks, n);
    if (records[i].present) heads[i] = readHidingHead(*app.disks, n);
  }
  HdOffDialog dialog(role, records, heads, app.systemDisks, app.language, shell.mainWindow());
  env.runDialog(dialog);
  const std::optional<disk::DiskNumber> n = dialog.chosen();
  if (!n) return;  // Cancel, or OK with no disk chosen: nothing changes
  operations::HidingRequest request;
  request.disk = confirmedDisk(*n, records[static_cast<std::size_t>(*n)]);
  request.language = app.language;
  const operations::HidingAction action = role == HdOffRole::Hide ? operations::HidingAction::Hide : operations::HidingAction::Restore;
  const operations::HidingOutcome outcome = operations::runDiskHidingJob(action, request, *app.disks, env.machine(app));
  showJobMessage(operations::hidingMessage(outcome, *n, app.language));
  shell.rebuildCatalogue();
  shell.repaint();
}

}  // namespace vartena::service::ui
