// 2301 and 2302: ZZ in its role, then the mark set or removed on every ticked disk in the order of
// their numbers, each with its own question; a failure shows its message after the dialog closed.
#include <QDialog>

#include "disk/disk_catalogue.h"
#include "operations/write_mark_job.h"
#include "service/ui/gui_questions.h"
#include "service/ui/service_commands.h"
#include "service/ui/zz_dialog.h"
#include "state/termination.h"
#include "widgets/shell_services.h"

namespace vartena::service::ui {

void runMarkCommand(widgets::ShellServices& shell, const ServiceEnvironment& env, bool allow) {
  app::AppState& app = shell.app();
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
    records[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
  ZzDialog dialog(allow ? ZzRole::Allow : ZzRole::Remove, records, app.systemDisks, app.language, shell.mainWindow());
  env.runDialog(dialog);
  if (dialog.result() != QDialog::Accepted) return;
  GuiQuestions questions(shell.mainWindow(), app.language);
  for (const disk::DiskNumber n : dialog.ticked()) {
    operations::WriteMarkRequest request;
    request.disk = confirmedDisk(n, records[static_cast<std::size_t>(n)]);
    request.action = allow ? operations::MarkAction::Set : operations::MarkAction::Clear;
    request.language = app.language;
    const auto outcome = operations::runWriteMarkJob(request, *app.disks, env.machine(app), questions);
    using operations::WriteMarkStatus;
    // Done, kept on purpose, or nothing to do: the dialog has said it all.
    if (outcome.status == WriteMarkStatus::Set || outcome.status == WriteMarkStatus::Cleared ||
        outcome.status == WriteMarkStatus::Declined || outcome.status == WriteMarkStatus::AlreadySet ||
        outcome.status == WriteMarkStatus::NotSet)
      continue;
    showJobMessage(operations::writeMarkMessage(outcome, n, app.language));
    if (operations::writeMarkEndsRun(outcome)) {
      state::endProcess();
      return;
    }
  }
}

}  // namespace vartena::service::ui
