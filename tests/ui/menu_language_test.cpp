// The menu "Menu1" in both languages: every popup caption and item text after a switch and back,
// the "Lang" items' states, and the title and texts that a switch replaces.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <QAbstractButton>
#include <QMessageBox>

#include "widgets/command_ids.h"
#include "shell_fixture.h"
#include "texts/menu_texts.h"

namespace vartena::ui_test {
namespace {

using texts::UiLanguage;

// Starts the window over one memory disk and compares its menu with texts::mainMenu() and with
// literal captions, before and after the language changes. A test picks the first language through
// setUp, switches with a command, a menu item or switchLanguage, and then reads the live window.
// The expectation helpers hold no state of their own: they look at `window`, so they can be
// repeated after each switch. The remaining checks cover what a switch must also reach: the
// working texts, the status bar, the room for the popup titles and Qt's own buttons.
class MenuLanguageTest : public ShellFixture {
 protected:
  // The lower-case name makes this an ordinary method, not gtest's SetUp, so the handlers of
  // ShellFixture::SetUp are already in place when it runs. A test must call it before touching
  // `window`, which is null until then.
  void setUp(UiLanguage lang) {
    // The disk has to be added before start(), which moves `disks` into the provider.
    disks.add(0, ntfsDisk(131072, 32768));
    start(lang);
  }

  // Every popup and item of the window against the menu table in lang.
  void expectMenuIn(UiLanguage lang) {
    // The popups are matched by position, so window->popups() must list them in table order; the
    // items are found by command id instead.
    std::vector<QMenu*> popups = window->popups();
    std::size_t popupIndex = 0;
    int items = 0;
    for (const texts::MenuEntry& e : texts::mainMenu()) {
      if (e.kind == texts::MenuEntryKind::Popup) {
        // Guards the index below. A failed ASSERT leaves this helper but not the calling test,
        // which goes on with its next line.
        ASSERT_LT(popupIndex, popups.size());
        EXPECT_EQ(popups[popupIndex++]->title().toStdString(), e.text.in(lang));
      } else if (e.kind == texts::MenuEntryKind::Item) {
        QAction* a = window->action(e.commandId);
        ASSERT_NE(a, nullptr) << e.commandId;
        EXPECT_EQ(a->text().toStdString(), e.text.in(lang)) << e.commandId;
        ++items;
      }
    }
    // The loop catches a popup missing from the window; this catches one the window has beyond the
    // table.
    EXPECT_EQ(popupIndex, popups.size());
    // The loop follows the table, so an entry lost from the table would go unnoticed there. The
    // fixed count makes such a loss fail.
    EXPECT_EQ(items, 51);
  }

  // The item of the language in use is greyed and the other one can be chosen: with English
  // current, kEnglish is disabled and kRussian enabled.
  void expectLangItems(UiLanguage current) {
    EXPECT_EQ(window->action(widgets::cmd::kEnglish)->isEnabled(), current == UiLanguage::Russian);
    EXPECT_EQ(window->action(widgets::cmd::kRussian)->isEnabled(), current == UiLanguage::English);
  }
};

TEST_F(MenuLanguageTest, MenuOrderAndSeparatorsFollowTheTable) {
  setUp(UiLanguage::English);
  QList<QAction*> bar = window->menuBarWidget()->actions();
  // An ASSERT, because the loop and the later bar[0] and bar[3] index the list without a check of
  // their own.
  ASSERT_EQ(bar.size(), 9);
  const char* captions[] = {"Disks", "Data Recovery", "Diagnostics", "View", "Cloning", "Clearing", "Search",
                            "Remote assistance", "Lang"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bar[i]->text().toStdString(), captions[i]);
  // "Disks": 2001, (sep), popup, (sep), 2004, 2005
  QList<QAction*> disksItems = bar[0]->menu()->actions();
  ASSERT_EQ(disksItems.size(), 6);
  EXPECT_EQ(disksItems[0]->data().toInt(), 2001);
  EXPECT_TRUE(disksItems[1]->isSeparator());
  EXPECT_EQ(disksItems[2]->menu()->title().toStdString(), "Dividing physical disks into logical partitions");
  EXPECT_TRUE(disksItems[3]->isSeparator());
  EXPECT_EQ(disksItems[4]->data().toInt(), 2004);
  EXPECT_EQ(disksItems[5]->data().toInt(), 2005);
  // "Viewing logical structures": 2201 (sep) 2202 2203 2204 (sep) 2205 2226 (sep) 2227
  QMenu* viewing = bar[3]->menu()->actions()[0]->menu();
  std::vector<int> ids;
  // A separator is written as 0, so one comparison of the vectors checks the ids, their order and
  // the places of the separators.
  for (QAction* a : viewing->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
  EXPECT_EQ(ids, (std::vector<int>{2201, 0, 2202, 2203, 2204, 0, 2205, 2226, 0, 2227}));
}

TEST_F(MenuLanguageTest, SwitchFromRussianToEnglishAndBackRelabelsEverything) {
  setUp(UiLanguage::Russian);
  expectMenuIn(UiLanguage::Russian);
  expectLangItems(UiLanguage::Russian);
  EXPECT_EQ(window->windowTitle().toStdString(), app.texts.windowTitle);

  // From here the same window is relabelled in place; nothing is started again, so a text left
  // over from Russian would show up in the checks that follow.
  window->dispatchCommand(widgets::cmd::kEnglish);
  expectMenuIn(UiLanguage::English);
  expectLangItems(UiLanguage::English);
  EXPECT_EQ(window->action(2204)->text(), QStringLiteral("Number record MFT  Alt+N"));
  EXPECT_EQ(window->windowTitle(),
            QStringLiteral(" Vartena Data Recovery  - multi-functional program for data recovery and disk diagnostics."));
  EXPECT_EQ(app.language, UiLanguage::English);
  EXPECT_EQ(app.texts.buffer(texts::WorkingText::NavigationHeading), " NAVIGATION:");
  // The status bar holds a message composed earlier from label and folder, so a switch must set it
  // again and not just replace the label.
  EXPECT_EQ(window->statusBarWidget()->currentMessage().toStdString(), "  Program  folder - " + app.programFolder);

  window->dispatchCommand(widgets::cmd::kRussian);
  expectMenuIn(UiLanguage::Russian);
  expectLangItems(UiLanguage::Russian);
  // The start and the end are checked apart, which leaves the spacing before the shortcut open.
  EXPECT_TRUE(window->action(2204)->text().startsWith(QStringLiteral("№ записи MFT ")));
  EXPECT_TRUE(window->action(2204)->text().endsWith(QStringLiteral("Alt+N")));
  EXPECT_EQ(app.texts.buffer(texts::WorkingText::NavigationHeading), "  НАВИГАЦИЯ:");
  EXPECT_EQ(window->statusBarWidget()->currentMessage().toStdString(), "  Папка программы - " + app.programFolder);
  // "Lang" keeps its caption in both languages.
  EXPECT_EQ(window->popups().back()->title(), QStringLiteral("Lang"));
}

TEST_F(MenuLanguageTest, EveryPopupTitleIsInViewOnTheNarrowScreensInBothLanguages) {
  setUp(UiLanguage::Russian);
  for (UiLanguage lang : {UiLanguage::Russian, UiLanguage::English}) {
    // The first round switches to the language already in use, so that case must leave a usable
    // menu bar too.
    window->switchLanguage(lang);
    window->changeScreen('H', widgets::ScreenSize::Sector605, false);
    window->show();
    QMenuBar* bar = window->menuBarWidget();
    for (QAction* popup : bar->actions()) {
      const QRect place = bar->actionGeometry(popup);
      SCOPED_TRACE(popup->text().toStdString());
      // An empty QRect has a right() of -1 and would pass the width check below, so a title that
      // got no place must be caught here.
      EXPECT_FALSE(place.isEmpty());
      // QRect::right() is left + width - 1, the last pixel inside: a bar 734 pixels wide allows
      // 733 at most.
      EXPECT_LE(place.right(), bar->width() - 1);
    }
  }
}

TEST_F(MenuLanguageTest, QtsOwnButtonsFollowTheLanguage) {
  setUp(UiLanguage::English);
  window->switchLanguage(UiLanguage::Russian);
  QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
  // An English caption after the switch to Russian means that Qt's catalogue is absent on this
  // machine. The test is then skipped, including the switch back below.
  if (box.button(QMessageBox::Yes)->text() == QStringLiteral("&Yes")) {
    GTEST_SKIP() << "Qt's Russian translation (Debian's qt6-translations-l10n) is not installed";
  }
  // The '&' marks the keyboard mnemonic, whose place may differ between translations, so it is
  // removed before comparing.
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&').toStdString(), "Да");
  window->switchLanguage(UiLanguage::English);
  // A second box is built after the switch back, so that its buttons take their texts under the
  // new language.
  QMessageBox english(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(english.button(QMessageBox::Yes)->text().remove('&').toStdString(), "Yes");
}

TEST_F(MenuLanguageTest, TheGreyLanguageItemCannotSwitchAgain) {
  setUp(UiLanguage::English);
  expectLangItems(UiLanguage::English);
  window->action(widgets::cmd::kEnglish)->trigger();  // disabled: nothing happens
  EXPECT_EQ(app.language, UiLanguage::English);
  // trigger() goes through the QAction, whose enabled state is what this test is about; this item
  // is enabled, so the switch happens.
  window->action(widgets::cmd::kRussian)->trigger();
  EXPECT_EQ(app.language, UiLanguage::Russian);
  expectLangItems(UiLanguage::Russian);
}

}  // namespace
}  // namespace vartena::ui_test
