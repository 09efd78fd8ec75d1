/*
 * Writes the demo disk image to the one path given and prints its size, sectors times sector size;
 * a failed write gives one error line and kExitRefused.
 */
#include <ostream>

#include "cli/commands.h"
#include "sample/demo_image.h"

namespace vartena::cli {

int runDemoImage(CliContext& ctx, const std::vector<std::string>& args) {
  if (args.size() != 1) {
    ctx.err << "usage: vartena-cli demo-image PATH\n";
    return kExitUsage;
  }
  if (auto written = sample::writeDemoImage(args[0]); !written) {
    ctx.err << "vartena-cli: " << written.error().message << "\n";
    return kExitRefused;
  }
  ctx.out << "demo disk image written: " << args[0] << " (" << sample::kDemoDiskSectors * sample::kSectorSize
          << " bytes)\n";
  return kExitOk;
}

}  // namespace vartena::cli
