// One function per command; each lives in the file of its command group.
#pragma once

#include "cli/cli.h"

namespace vartena::cli {

}  // namespace vartena::cli
