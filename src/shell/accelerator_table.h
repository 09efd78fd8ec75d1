// Accelerator table 1300: the keys that turn into commands. It binds as written here, not as
// the key labels in the menu texts say. Every other key has no command.
#pragma once

#include <optional>
#include <span>

namespace vartena::shell {

enum class KeyModifier { None, Alt, Ctrl };

// Keys named by their Qt key code (Qt::Key values), so the table needs no Qt header.
struct Accelerator {
  int key;
  KeyModifier modifier;
  int commandId;
};

std::span<const Accelerator> acceleratorTable();

// The command of a key press; modifiers other than the one in the table do not match.
std::optional<int> commandForKey(int key, KeyModifier modifier);

}  // namespace vartena::shell
