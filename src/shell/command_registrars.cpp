#include "shell/command_registrars.h"

#include <array>

#include "browser/ui/result_commands.h"
#include "ntfs/ui/tree_command.h"
#include "photo/ui/photo_command.h"

namespace vartena::shell {

std::span<const widgets::CommandRegistrar> commandRegistrars() {
  // One line per folder that adds commands.
  static constexpr std::array<widgets::CommandRegistrar, 3> kRegistrars = {
      &ntfs::ui::registerTreeCommands,
      &browser::ui::registerResultCommands,
      &photo::ui::registerPhotoCommands,
  };
  return kRegistrars;
}

}  // namespace vartena::shell
