// The disk care commands of the menus: 2002 and 2003 (HD_OFF, hiding a disk and making it
// visible again), 2801-2803 (FINDS, FINDK, FINDC and FND_WRIT, the sector search), 2402 and the
// internal 17 (VLD and CleanLD, cleaning a logical disk of old data). Each dialog fills the request
// of its job; the job decides every refusal.
#pragma once

#include "service/ui/hd_off_dialog.h"
#include "service/ui/service_environment.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::service::ui {

class SearchCommand;
class CleanCommand;

void registerMaintenanceCommands(widgets::ShellServices& shell);
// The same with the surroundings of a test (registering again replaces the command objects).
void registerMaintenanceCommands(widgets::ShellServices& shell, ServiceEnvironment env);

// 2002 or 2003 on the calling thread.
void runHidingCommand(widgets::ShellServices& shell, const ServiceEnvironment& env, HdOffRole role);

SearchCommand* searchCommandOf(widgets::ShellServices& shell);
CleanCommand* cleanCommandOf(widgets::ShellServices& shell);

}  // namespace vartena::service::ui
