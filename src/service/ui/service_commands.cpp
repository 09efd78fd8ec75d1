/*
 * Fills the shell's command table with the five service commands. The surroundings are completed
 * once, and every entry works on that result: the two write-permission entries hold a copy of it,
 * the other three call a command object built from it. The finders below get such an object back
 * from the main window by its object name, which is also how a second registration reaches the
 * earlier objects to delete them.
 */
#include "service/ui/service_commands.h"

#include "service/ui/clone_command.h"
#include "service/ui/dump_command.h"
#include "service/ui/zero_command.h"
#include "widgets/command_ids.h"
#include "widgets/shell_services.h"

namespace vartena::service::ui {

void registerServiceCommands(widgets::ShellServices& shell) { registerServiceCommands(shell, ServiceEnvironment{}); }

void registerServiceCommands(widgets::ShellServices& shell, ServiceEnvironment env) {
  const ServiceEnvironment full = completed(std::move(env));
  // Registering again (a test's surroundings) replaces the earlier command objects.
  delete cloneCommandOf(shell);
  delete zeroCommandOf(shell);
  delete dumpCommandOf(shell);
  // The command objects belong to the main window and live as long as it does.
  auto* clone = new CloneCommand(shell, full);
  auto* zero = new ZeroCommand(shell, full);
  auto* dump = new DumpCommand(shell, full);
  // The lambdas outlive this call, so the environment is captured by value; the shell is captured
  // by reference and must outlive its command table.
  shell.commands().add(widgets::cmd::kAllowWriting, [&shell, full] { runMarkCommand(shell, full, true); });
  shell.commands().add(widgets::cmd::kRemoveWriting, [&shell, full] { runMarkCommand(shell, full, false); });
  shell.commands().add(widgets::cmd::kClone, [clone] { clone->run(); });
  shell.commands().add(widgets::cmd::kZeroDisk, [zero] { zero->run(); });
  shell.commands().add(widgets::cmd::kSectorsToFile, [dump] { dump->run(); });
}

// Gives nullptr before the first registration, which makes the deletes above a no-op then.
CloneCommand* cloneCommandOf(widgets::ShellServices& shell) {
  return shell.mainWindow()->findChild<CloneCommand*>(QStringLiteral("vartenaCloneCommand"), Qt::FindDirectChildrenOnly);
}
ZeroCommand* zeroCommandOf(widgets::ShellServices& shell) {
  return shell.mainWindow()->findChild<ZeroCommand*>(QStringLiteral("vartenaZeroCommand"), Qt::FindDirectChildrenOnly);
}
DumpCommand* dumpCommandOf(widgets::ShellServices& shell) {
  return shell.mainWindow()->findChild<DumpCommand*>(QStringLiteral("vartenaDumpCommand"), Qt::FindDirectChildrenOnly);
}

}  // namespace vartena::service::ui
