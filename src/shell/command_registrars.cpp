/*
 * Gathers the functions through which the feature folders add their command handlers, as one fixed
 * list that the main window walks while it is being constructed.
 */
#include "shell/command_registrars.h"

#include <array>

#include "browser/ui/result_commands.h"
#include "diagnostics/ui/diagnostic_command.h"
#include "operations/ui/tree_scan_command.h"
#include "operations/ui/unformat_command.h"
#include "photo/ui/photo_command.h"
#include "service/ui/maintenance_commands.h"
#include "service/ui/service_commands.h"
#include "vdisk/ui/virtual_disk_command.h"
#include "viewer/ui/viewer_commands.h"

namespace vartena::shell {

// The array size is written out: a tenth entry does not compile until 9 is raised, and a size
// above the number of entries would leave null ones to be called.
std::span<const widgets::CommandRegistrar> commandRegistrars() {
  // One line per folder that adds commands.
  static constexpr std::array<widgets::CommandRegistrar, 9> kRegistrars = {
      &operations::ui::registerTreeScanCommands,
      &browser::ui::registerResultCommands,
      &viewer::ui::registerViewerCommands,
      &photo::ui::registerPhotoCommands,
      &service::ui::registerServiceCommands,
      &service::ui::registerMaintenanceCommands,
      &diagnostics::ui::registerDiagnosticCommands,
      &vdisk::ui::registerVirtualDiskCommands,
      &operations::ui::registerUnformatCommands,
  };
  // The span outlives the call because the array is static.
  return kRegistrars;
}

}  // namespace vartena::shell
