// The one table from command identifier to handler. The main window fills it with its own
// commands; every other folder adds its handlers through a registrar, without touching the
// dispatcher:
//
//   void registerTreeCommands(vartena::widgets::ShellServices& shell) {
//     shell.commands().add(2206, [&shell] { ... });
//   }
//
// and names its registrar in the shell's list (shell/command_registrars.cpp). The registrars run
// once, when the main window is built. A menu item is enabled exactly when
// its command has a handler (and is not greyed), so unbuilt features stay visibly unavailable.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

namespace vartena::widgets {

class ShellServices;

using CommandHandler = std::function<void()>;

class CommandTable {
 public:
  // Adds the handler of id, replacing an earlier one.
  void add(int id, CommandHandler handler);
  void remove(int id);
  bool contains(int id) const;
  // Runs the handler of id; false when id has no entry (the command is ignored).
  bool dispatch(int id) const;
  std::vector<int> ids() const;

 private:
  std::unordered_map<int, CommandHandler> m_handlers;
};

using CommandRegistrar = void (*)(ShellServices& shell);

}  // namespace vartena::widgets
