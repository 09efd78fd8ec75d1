#include "shell/command_registrars.h"

#include <array>

#include "browser/ui/result_commands.h"
#include "operations/ui/tree_scan_command.h"

namespace vartena::shell {

std::span<const widgets::CommandRegistrar> commandRegistrars() {
  // One line per folder that adds commands.
  static constexpr std::array<widgets::CommandRegistrar, 2> kRegistrars = {
      &operations::ui::registerTreeScanCommands,
      &browser::ui::registerResultCommands,
  };
  return kRegistrars;
}

}  // namespace vartena::shell
