#include "shell/command_registrars.h"

#include <array>

#include "browser/ui/result_commands.h"
#include "ntfs/ui/tree_command.h"
#include "ntfs/ui/unformat_command.h"
#include "photo/ui/photo_command.h"
#include "vdisk/ui/virtual_disk_command.h"

namespace vartena::shell {

std::span<const widgets::CommandRegistrar> commandRegistrars() {
  // One line per folder that adds commands.
  static constexpr std::array<widgets::CommandRegistrar, 5> kRegistrars = {
      &ntfs::ui::registerTreeCommands,
      &browser::ui::registerResultCommands,
      &photo::ui::registerPhotoCommands,
      &vdisk::ui::registerVirtualDiskCommands,
      &ntfs::ui::registerUnformatCommands,
  };
  return kRegistrars;
}

}  // namespace vartena::shell
