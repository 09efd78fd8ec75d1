// What the main window offers to command handlers, dialogs and progress windows of every
// folder: the run's records, the command table, screen changes and the queue of internal
// commands.
#pragma once

#include <functional>

#include "widgets/command_table.h"
#include "widgets/screen_size.h"
#include "app/app_state.h"
#include "state/command_post.h"

class QPainter;
class QWidget;

namespace vartena::widgets {

// Paints one sector view ('H', 'M', 'D', 'F', 'f', 'B', 'P', 'N', 'G') into the client area.
using ViewPainter = std::function<void(QPainter& painter, const app::AppState& app)>;

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  virtual app::AppState& app() = 0;
  // The owner of every dialog and progress window.
  virtual QWidget* mainWindow() = 0;
  virtual CommandTable& commands() = 0;
  // Queues an internal command for the main thread; callable from any thread.
  virtual state::CommandPoster& poster() = 0;

  // A screen change: set the view mode, put the language's title back when asked, give the
  // window the size (its top-left corner stays where it is) and repaint.
  virtual void changeScreen(char viewMode, ScreenSize size, bool restoreTitle) = 0;
  virtual void repaint() = 0;
  // Reads the disk catalogue and the partition tables afresh.
  virtual void rebuildCatalogue() = 0;
  // Greys the eight recovery commands for the rest of the run (idempotent).
  virtual void greyRecoveryCommands() = 0;
  // Re-reads which commands have handlers (after handlers were added or removed at run time).
  virtual void refreshCommandStates() = 0;
  virtual void setViewPainter(char viewMode, ViewPainter painter) = 0;
};

}  // namespace vartena::widgets
