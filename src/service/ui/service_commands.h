// The disk service commands of the menus: 2301 and 2302 (ZZ, the write permission), 2300 (DDD,
// WRIT_CLON, the cloning), 2401 (VHD, FIND, the zeroing) and 2106 (WDPF, IND_WRIT, sectors to a
// file). Each dialog fills the request of its job; the job decides every refusal.
#pragma once

#include "service/ui/service_environment.h"

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::service::ui {

class CloneCommand;
class ZeroCommand;
class DumpCommand;

// Adds 2301, 2302, 2300, 2401 and 2106 to the shell's command table.
void registerServiceCommands(widgets::ShellServices& shell);
// The same with the surroundings of a test.
void registerServiceCommands(widgets::ShellServices& shell, ServiceEnvironment env);

// The command 2301 or 2302 on the calling thread: ZZ, then the job for each ticked disk in order.
void runMarkCommand(widgets::ShellServices& shell, const ServiceEnvironment& env, bool allow);

// The commands of a shell, for tests (nothing before registerServiceCommands).
CloneCommand* cloneCommandOf(widgets::ShellServices& shell);
ZeroCommand* zeroCommandOf(widgets::ShellServices& shell);
DumpCommand* dumpCommandOf(widgets::ShellServices& shell);

}  // namespace vartena::service::ui
