#include "cli/commands.h"

namespace vartena::cli {

const std::vector<CommandEntry>& commandTable() {
  static const std::vector<CommandEntry> table = {
      {"disks", runDisks, "disks                      the disk table"},
      {"identify", runIdentify, "identify N                 the disk record of disk N (0-7)"},
      {"extract", runExtract, "extract --out DIR [--all | --path GLOB ...]   write files of the last result"},
  };
  return table;
}

}  // namespace vartena::cli
