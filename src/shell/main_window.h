// MainWindow: the single top-level window. It holds the menu "Menu1" built from the menu texts,
// binds accelerator table 1300, owns the command table (the only dispatcher), paints the start
// screen and the disk table, and receives the internal commands that workers and dialogs post.
#pragma once

#include <QStatusBar>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "widgets/command_table.h"
#include "shell/platform_actions.h"
#include "shell/screen_widget.h"
#include "widgets/shell_services.h"

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;

namespace vartena::shell {

struct MainWindowEnvironment {
  PowerControl* power = nullptr;  // required
  UrlOpener openUrl;              // required
  QString site = "https://vartena.example";
  // Registrars run after the shell's own list (tests add their commands here).
  std::vector<widgets::CommandRegistrar> extraRegistrars;
};

class MainWindow final : public QWidget, public widgets::ShellServices {
 public:
  // app must be prepared (prepareApp); env.power and env.openUrl must be set.
  MainWindow(app::AppState& app, MainWindowEnvironment env);
  ~MainWindow() override;

  // ShellServices
  app::AppState& app() override { return m_app; }
  QWidget* mainWindow() override { return this; }
  widgets::CommandTable& commands() override { return m_commands; }
  state::CommandPoster& poster() override;
  void changeScreen(char viewMode, widgets::ScreenSize size, bool restoreTitle) override;
  void repaint() override;
  void rebuildCatalogue() override;
  void greyRecoveryCommands() override;
  void refreshCommandStates() override;
  void setViewPainter(char viewMode, widgets::ViewPainter painter) override;

  // The dispatcher: the first command of the run rebuilds the catalogue first; an identifier
  // without a handler is ignored. Returns whether a handler ran.
  bool dispatchCommand(int id);
  // Queues id for the main thread (safe from any thread).
  void postCommand(int id);

  // Language switch (2701, 2702) in its order: texts, menu texts, title, repaint, Lang items.
  void switchLanguage(texts::UiLanguage lang);
  // Relabels every popup (by position) and item (by identifier) for the current language.
  void applyMenuTexts();

  // Inspection for tests and the picture grabs.
  QMenuBar* menuBarWidget() const { return m_menuBar; }
  QAction* action(int id) const;
  std::vector<QMenu*> popups() const;  // menu-bar popups and sub-popups, in menu order
  ScreenWidget* screen() const { return m_screen; }
  QStatusBar* statusBarWidget() const { return m_statusBar; }
  bool statusBarShown() const;
  widgets::ScreenSize screenSize() const { return m_size; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  class QueuedPoster;

  void buildMenu();
  void addOwnCommands();
  void applySize(widgets::ScreenSize size);
  QRect availableArea() const;
  void placeOnScreen();
  void keepOnScreen();
  void syncStatusBar();
  void updateLanguageItems();
  void openHelpPage(const QString& path);
  // Restart and power-off ask first, No being the default answer.
  bool confirmSessionEnd(const texts::MessagePair& question) const;
  bool commandAvailable(int id) const;

  app::AppState& m_app;
  MainWindowEnvironment m_env;
  widgets::CommandTable m_commands;
  std::unique_ptr<QueuedPoster> m_poster;
  QMenuBar* m_menuBar = nullptr;
  QScrollArea* m_scroll = nullptr;
  ScreenWidget* m_screen = nullptr;
  QStatusBar* m_statusBar = nullptr;
  std::map<int, QAction*> m_actions;
  std::vector<std::pair<QMenu*, std::size_t>> m_popups;  // menu and its entry index in the menu texts
  widgets::ScreenSize m_size = widgets::ScreenSize::Start;
  bool m_firstCommandSeen = false;
  bool m_cursorPlaced = false;
};

}  // namespace vartena::shell
