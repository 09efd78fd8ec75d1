/*
 * Connects the disk care command numbers to the code that runs them. Hiding and restoring are
 * plain function calls, while search and cleaning go to one long-lived object each, found again by
 * its object name among the main window's children. Registering again replaces both objects and
 * their handlers' targets.
 */
#include "service/ui/maintenance_commands.h"

#include "service/ui/clean_command.h"
#include "service/ui/search_command.h"
#include "widgets/command_ids.h"
#include "widgets/shell_services.h"

namespace vartena::service::ui {

void registerMaintenanceCommands(widgets::ShellServices& shell) { registerMaintenanceCommands(shell, ServiceEnvironment{}); }

void registerMaintenanceCommands(widgets::ShellServices& shell, ServiceEnvironment env) {
  const ServiceEnvironment full = completed(std::move(env));
  // The old objects go before new ones are made, so a lookup by name cannot find a stale one. On
  // the first registration both lookups give null, and deleting null does nothing.
  delete searchCommandOf(shell);
  delete cleanCommandOf(shell);
  // The command objects belong to the main window and live as long as it does.
  auto* search = new SearchCommand(shell, full);
  auto* clean = new CleanCommand(shell, full);
  // The environment is copied into the handler, but the shell is held by reference and must
  // outlive the command table's use of it.
  shell.commands().add(widgets::cmd::kHideDisk, [&shell, full] { runHidingCommand(shell, full, HdOffRole::Hide); });
  shell.commands().add(widgets::cmd::kRestoreDisk, [&shell, full] { runHidingCommand(shell, full, HdOffRole::Restore); });
  shell.commands().add(widgets::cmd::kSearchMask, [search] { search->run(SearchKind::Mask); });
  shell.commands().add(widgets::cmd::kSearchContextFile, [search] { search->run(SearchKind::Context); });
  shell.commands().add(widgets::cmd::kSearchContextKeyboard, [search] { search->run(SearchKind::Keyboard); });
  shell.commands().add(widgets::cmd::kCleanLogicalDisk, [clean] { clean->run(); });
  shell.commands().add(widgets::cmd::kCleanSecondStage, [clean] { clean->secondStage(); });
}

SearchCommand* searchCommandOf(widgets::ShellServices& shell) {
  // SearchCommand declares no Q_OBJECT, so the object name set in its constructor is what tells it
  // from the window's other children.
  return shell.mainWindow()->findChild<SearchCommand*>(QStringLiteral("vartenaSearchCommand"), Qt::FindDirectChildrenOnly);
}
CleanCommand* cleanCommandOf(widgets::ShellServices& shell) {
  return shell.mainWindow()->findChild<CleanCommand*>(QStringLiteral("vartenaCleanCommand"), Qt::FindDirectChildrenOnly);
}

}  // namespace vartena::service::ui
