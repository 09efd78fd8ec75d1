// Dispatch: accelerator table 1300 as bound (not as labelled), the key press reaching the window
// before its command, the first command rebuilding the catalogue, internal commands queued from
// workers, greying of the recovery commands, commands without handlers disabled, power and help.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QCoreApplication>
#include <QTest>
#include <map>
#include <set>
#include <thread>

#include "widgets/command_ids.h"
#include "shell_fixture.h"
#include "state/operation.h"
#include "texts/menu_texts.h"

namespace vartena::ui_test {
namespace {

class CommandsTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    disks.add(0, ntfsDisk(131072, 32768));
    start();
  }
  // Replaces the handlers of ids with ones that record their calls.
  void record(std::initializer_list<int> ids) {
    for (int id : ids) window->commands().add(id, [this, id] { dispatched.push_back(id); });
    window->refreshCommandStates();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window.get(), k, mods);
    QCoreApplication::processEvents();
  }
  std::vector<int> dispatched;
};

TEST_F(CommandsTest, AcceleratorsBindAsTheTableSays) {
  record({2201, 2202, 2203, 2204, 2227, 2205, 2226, 2931, 2932, 2901, 2904, 2707, 2706, 2709, 2708, 2902, 2903});
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int id;
  };
  const Case cases[] = {
      {Qt::Key_Down, Qt::NoModifier, 2707},   // labelled "Up" in the menu
      {Qt::Key_Up, Qt::NoModifier, 2706},     // labelled "Down"
      {Qt::Key_Right, Qt::NoModifier, 2709},  {Qt::Key_Left, Qt::NoModifier, 2708},
      {Qt::Key_Home, Qt::NoModifier, 2901},   {Qt::Key_End, Qt::NoModifier, 2904},
      {Qt::Key_PageDown, Qt::NoModifier, 2902}, {Qt::Key_PageUp, Qt::NoModifier, 2903},
      {Qt::Key_P, Qt::AltModifier, 2201},     {Qt::Key_S, Qt::AltModifier, 2202},
      {Qt::Key_C, Qt::AltModifier, 2203},     {Qt::Key_N, Qt::AltModifier, 2204},
      {Qt::Key_G, Qt::AltModifier, 2227},     {Qt::Key_S, Qt::ControlModifier, 2205},
      {Qt::Key_C, Qt::ControlModifier, 2226}, {Qt::Key_D, Qt::AltModifier, 2931},
      {Qt::Key_W, Qt::AltModifier, 2932},
  };
  for (const Case& c : cases) {
    dispatched.clear();
    key(c.key, c.mods);
    EXPECT_EQ(dispatched, std::vector<int>{c.id}) << c.key;
  }
  // Keys outside the table, and table keys with another modifier, have no command.
  dispatched.clear();
  key(Qt::Key_P);
  key(Qt::Key_S, Qt::ShiftModifier);
  key(Qt::Key_Down, Qt::AltModifier);
  key(Qt::Key_F9);
  EXPECT_TRUE(dispatched.empty());
}

TEST_F(CommandsTest, KeyRepaintsFirstAndItsCommandFollowsOnTheNextTurn) {
  record({2707});
  QTest::keyClick(window.get(), Qt::Key_Down);
  EXPECT_TRUE(dispatched.empty());  // the key has reached the window; the command is queued
  QCoreApplication::processEvents();
  EXPECT_EQ(dispatched, std::vector<int>{2707});
}

TEST_F(CommandsTest, F5TwiceAlternatesTheTwoFatTablePresentations) {
  key(Qt::Key_F5);
  EXPECT_EQ(app.viewMode, 'F');
  key(Qt::Key_F5);
  EXPECT_EQ(app.viewMode, 'f');
  key(Qt::Key_F5);
  EXPECT_EQ(app.viewMode, 'F');
  key(Qt::Key_F2);
  EXPECT_EQ(app.viewMode, 'H');
  EXPECT_EQ(window->screenSize(), widgets::ScreenSize::Sector605);
  const std::pair<Qt::Key, char> views[] = {{Qt::Key_F3, 'M'}, {Qt::Key_F4, 'D'}, {Qt::Key_F6, 'B'},
                                            {Qt::Key_F7, 'P'}, {Qt::Key_F8, 'N'}};
  for (auto [k, mode] : views) {
    key(k);
    EXPECT_EQ(app.viewMode, mode);
    EXPECT_EQ(window->screenSize(), widgets::ScreenSize::Sector595);
  }
}

TEST_F(CommandsTest, FirstCommandRebuildsTheCatalogueOnce) {
  EXPECT_FALSE(app.partitions.disks[3].record.present);
  disksView->add(3, ntfsDisk(65536, 16384));
  window->dispatchCommand(2911);
  EXPECT_TRUE(app.partitions.disks[3].record.present);  // rebuilt before the command
  disksView->add(4, ntfsDisk(65536, 16384));
  window->dispatchCommand(2912);
  EXPECT_FALSE(app.partitions.disks[4].record.present);  // later commands do not repeat it
  window->dispatchCommand(widgets::cmd::kDiskTable);       // 2001 rebuilds by itself
  EXPECT_TRUE(app.partitions.disks[4].record.present);
}

TEST_F(CommandsTest, UnknownIdentifiersAreIgnoredAndCommandsWithoutHandlersDisabled) {
  EXPECT_FALSE(window->dispatchCommand(1234));
  // An item is offered exactly when its command has a handler (the Lang items aside).
  for (const texts::MenuEntry& e : texts::mainMenu()) {
    if (e.kind != texts::MenuEntryKind::Item || e.commandId == 2701 || e.commandId == 2702) continue;
    EXPECT_EQ(window->action(e.commandId)->isEnabled(), window->commands().contains(e.commandId)) << e.commandId;
  }
  window->commands().remove(2200);
  window->refreshCommandStates();
  EXPECT_FALSE(window->action(2200)->isEnabled());
  EXPECT_FALSE(window->dispatchCommand(2200));  // nothing pretends to run
  for (int id : {2001, 2004, 2005, 2503, 2603, 2606, 2607, 2911, 2917, 2702})
    EXPECT_TRUE(window->action(id)->isEnabled()) << id;
}

// "Menu items whose functions are not built stay greyed": the items the program offers at start
// are those whose capability exists, written out here; a capability that lands adds its items.
TEST_F(CommandsTest, ExactlyTheBuiltItemsAreOfferedAtStart) {
  const std::set<int> built = {
      2001, 2004, 2005,                                            // disk table, restart, power off
      2002, 2003,                                                  // hiding and restoring partitions
      2206, 2108, 2104, 2106,                                      // tree of a disk, result, photos, dump
      2105, 2101, 2102, 2103, 2107,                                // unformat and the virtual disks
      2200,                                                        // diagnostics
      2301, 2302, 2300, 2401, 2402,                                // write mark, cloning, zeroing, cleaning
      2801, 2802, 2803,                                            // the searches
      2201, 2202, 2203, 2204, 2205, 2226, 2227,                    // the viewer's start addresses
      2901, 2904, 2707, 2706, 2709, 2708, 2902, 2903,              // moving in the sectors
      2911, 2912, 2913, 2914, 2915, 2916, 2917,                    // F2-F8: the viewer's presentations
      2606, 2607, 2603, 2503,                                      // the help pages
      2702,                                                        // the other language
  };
  std::set<int> offered;
  for (const texts::MenuEntry& e : texts::mainMenu())
    if (e.kind == texts::MenuEntryKind::Item && window->action(e.commandId)->isEnabled()) offered.insert(e.commandId);
  EXPECT_EQ(offered, built);
  // A sub-menu with nothing to offer is greyed itself; the menu-bar menus always open.
  std::map<std::string, bool> subMenus;
  for (QMenu* menu : window->popups()) {
    if (qobject_cast<QMenu*>(menu->parentWidget())) subMenus[menu->title().toStdString()] = menu->menuAction()->isEnabled();
  }
  EXPECT_EQ(subMenus, (std::map<std::string, bool>{{"Dividing physical disks into logical partitions", true},
                                                   {"Create a virtual disk by data:", true},
                                                   {"Viewing logical structures", true},
                                                   {"Moving in the vector space", true},
                                                   {"Format the interpretation of the displayed data", true}}));
  for (QMenu* menu : window->popups()) {
    if (qobject_cast<QMenuBar*>(menu->parentWidget())) {
      EXPECT_TRUE(menu->menuAction()->isEnabled());
    }
  }
}

TEST_F(CommandsTest, RecoveryCommandsGreyOnceForTheRestOfTheRun) {
  record({2206, 2101, 2102, 2103, 2107, 2104, 2105, 2108, 2200, 2300});
  for (int id : widgets::cmd::kRecoveryCommands) EXPECT_TRUE(window->action(id)->isEnabled()) << id;
  window->greyRecoveryCommands();
  record({2206});  // a handler added later does not bring an item back
  for (int id : widgets::cmd::kRecoveryCommands) {
    EXPECT_FALSE(window->action(id)->isEnabled()) << id;
    EXPECT_FALSE(window->dispatchCommand(id)) << id;
  }
  EXPECT_TRUE(window->action(2200)->isEnabled());  // diagnostics, service, view stay
  EXPECT_TRUE(window->action(2300)->isEnabled());
  EXPECT_TRUE(window->action(2911)->isEnabled());
  window->dispatchCommand(widgets::cmd::kRussian);
  EXPECT_FALSE(window->action(2206)->isEnabled());
}

TEST_F(CommandsTest, InternalCommandsFromAWorkerRunOnTheMainThreadInOrder) {
  std::vector<std::pair<int, std::thread::id>> seen;
  for (int id : {801, 802, 5103})
    window->commands().add(id, [&seen, id] { seen.emplace_back(id, std::this_thread::get_id()); });
  state::OperationCounters counters;
  state::WorkerThread worker;
  worker.start(counters, [this] { window->poster().post(802); window->poster().post(5103); }, &window->poster(), 801);
  worker.join();
  EXPECT_TRUE(seen.empty());  // queued, not called from the worker
  QCoreApplication::processEvents();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, 802);
  EXPECT_EQ(seen[1].first, 5103);
  EXPECT_EQ(seen[2].first, 801);
  for (auto& [id, thread] : seen) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(CommandsTest, RestartAndPowerOffAskFirstAndActOnlyOnYes) {
  window->action(widgets::cmd::kRestart)->trigger();
  window->action(widgets::cmd::kPowerOff)->trigger();
  EXPECT_TRUE(power.calls.empty());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].yesNo);
  EXPECT_EQ(messages[0].title, "Restart computer");
  EXPECT_EQ(messages[1].title, "Turn off computer");

  questionAnswer = widgets::MessageAnswer::Yes;
  window->action(widgets::cmd::kRestart)->trigger();
  window->action(widgets::cmd::kPowerOff)->trigger();
  EXPECT_EQ(power.calls, (std::vector<std::string>{"restart", "poweroff"}));
}

TEST_F(CommandsTest, HelpPagesOpenOnTheConfiguredSite) {
  for (int id : {2503, 2606, 2607, 2603}) window->dispatchCommand(id);
  window->dispatchCommand(widgets::cmd::kRussian);
  window->dispatchCommand(2603);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://help.example/VartenaDataRecovery.html",
                                              "https://help.example/Ksp.html#M_04", "https://help.example/Okno7.html",
                                              "https://help.example/KspEng.html", "https://help.example/Ksp.html"}));
}

}  // namespace
}  // namespace vartena::ui_test

// Registration from another folder: a registrar given to the window is run when it is built.
namespace {
int g_registrarRuns = 0;
void registerTestCommand(vartena::widgets::ShellServices& shell) {
  ++g_registrarRuns;
  shell.commands().add(2803, [&shell] { shell.changeScreen(0, vartena::widgets::ScreenSize::Table, true); });
}
}  // namespace

namespace vartena::ui_test {
namespace {

TEST_F(ShellFixture, RegistrarsAddHandlersWithoutTouchingTheDispatcher) {
  disks.add(0, ntfsDisk(65536, 16384));
  extraRegistrars.push_back(&registerTestCommand);
  start();
  EXPECT_GE(g_registrarRuns, 1);
  EXPECT_TRUE(window->action(2803)->isEnabled());
  EXPECT_TRUE(window->dispatchCommand(2803));
  EXPECT_EQ(app.viewMode, 0);
  window->commands().remove(2803);
  window->refreshCommandStates();
  EXPECT_FALSE(window->action(2803)->isEnabled());
}

}  // namespace
}  // namespace vartena::ui_test
