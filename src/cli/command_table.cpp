#include "cli/commands.h"

namespace vartena::cli {

const std::vector<CommandEntry>& commandTable() {
  static const std::vector<CommandEntry> table = {
      {"disks", runDisks, "disks                      the disk table"},
  };
  return table;
}

}  // namespace vartena::cli
