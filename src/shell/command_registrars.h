// The command registrars of every folder's windows, in the order the main window runs them.
#pragma once

#include <span>

#include "widgets/command_table.h"

namespace vartena::shell {

std::span<const widgets::CommandRegistrar> commandRegistrars();

}  // namespace vartena::shell
