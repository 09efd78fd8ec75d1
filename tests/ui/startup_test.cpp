// Start-up: the language rules, the rights probe on disk 0 with its two wordings, the disk
// arguments, and the disk preselected from 7 down to 0.
#include "shell_fixture.h"

#include <QMenuBar>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <map>

#include "fixtures/temp_dir.h"
#include "shell/shell_options.h"
#include "shell/startup.h"

namespace vartena::ui_test {
namespace {

using texts::UiLanguage;

// Follows start-up from the command line to the prepared run. The option tests pass a lookup
// function in place of the real environment, so the machine's own locale has no influence, and
// then turn the disk arguments into a provider. The rights tests let prepareApp fail on disk 0 and
// read the message it fills in, whose wording depends on the flavour that rightsFlavour derives
// from a search path. The last tests use the fixture for a successful start and check the areas,
// texts, disk choice and window position it leaves behind.
TEST(StartupLanguage, SlashLangAndLocaleRules) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    UiLanguage lang;
  };
  const Case cases[] = {
      {{"vartena"}, {{"LANG", "ru_RU.UTF-8"}}, UiLanguage::Russian},
      {{"vartena"}, {{"LANG", "en_US.UTF-8"}}, UiLanguage::English},
      {{"vartena"}, {}, UiLanguage::English},
      {{"vartena", "/"}, {{"LANG", "ru_RU.UTF-8"}}, UiLanguage::English},
      {{"vartena", "--disk", "a.img", "/"}, {{"LC_ALL", "ru_RU"}}, UiLanguage::English},
      {{"vartena", "/", "--lang", "ru"}, {}, UiLanguage::English},  // '/' anywhere selects English
      {{"vartena", "--lang", "ru"}, {{"LANG", "C"}}, UiLanguage::Russian},
      {{"vartena", "--lang", "en"}, {{"LANG", "ru_RU.UTF-8"}}, UiLanguage::English},
      {{"vartena", "/tmp/x.img"}, {{"LANG", "ru_RU.UTF-8"}}, UiLanguage::Russian},  // '/' only as a whole argument
      {{"vartena"}, {{"LC_ALL", "en_GB"}, {"LANG", "ru_RU"}}, UiLanguage::English},  // LC_ALL first
      {{"vartena"}, {{"LC_MESSAGES", "ru_UA.UTF-8"}, {"LANG", "en_US"}}, UiLanguage::Russian},
      {{"vartena"}, {{"LC_ALL", ""}, {"LANG", "ru"}}, UiLanguage::Russian},  // an empty variable is unset
  };
  for (const Case& c : cases) {
    // Answers like getenv: null for a variable that is not set, which differs from one set to an
    // empty text. The returned pointer stays valid because the map outlives the call.
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    shell::ShellOptions o = shell::parseShellOptions(c.args, env);
    EXPECT_EQ(o.language, c.lang) << c.args.size() << " " << c.args.back();
    EXPECT_TRUE(o.error.empty()) << o.error;
  }
}

TEST(StartupOptions, DisksSiteFolderAndErrors) {
  auto noEnv = [](const char*) -> const char* { return nullptr; };
  shell::ShellOptions o = shell::parseShellOptions(
      {"vartena", "--disk", "a.img", "--disk", "3=b.img", "--site", "http://h", "--folder", "/tmp", "-style", "fusion"}, noEnv);
  // The arguments are kept as written; the "3=" is taken apart later, by diskProviderFor.
  EXPECT_EQ(o.diskArguments, (std::vector<std::string>{"a.img", "3=b.img"}));
  EXPECT_EQ(o.site, "http://h");
  EXPECT_EQ(o.folder, std::optional<std::string>("/tmp"));
  // Arguments the program does not know are passed on to Qt in their order, with the program name
  // in front as Qt expects it.
  EXPECT_EQ(o.qtArguments, (std::vector<std::string>{"vartena", "-style", "fusion"}));
  // An option without its value and a language other than those supported are reported through
  // `error`, not by an exception.
  EXPECT_FALSE(shell::parseShellOptions({"vartena", "--disk"}, noEnv).error.empty());
  EXPECT_FALSE(shell::parseShellOptions({"vartena", "--lang", "de"}, noEnv).error.empty());
  // The consultation's server and the laboratory's address are settings; none by default.
  EXPECT_TRUE(o.server.empty());
  const shell::ShellOptions lab = shell::parseShellOptions(
      {"vartena", "--server", "https://lab.example", "--lab-email", "lab@lab.example"}, noEnv);
  EXPECT_EQ(lab.server, "https://lab.example");
  EXPECT_EQ(lab.labEmail, "lab@lab.example");
  EXPECT_FALSE(shell::parseShellOptions({"vartena", "--server"}, noEnv).error.empty());

  // --disk exactly as vartena-cli takes it.
  o.diskArguments = {"a.img", "a2.img", "0=b.img"};
  auto refused = shell::diskProviderFor(o);
  EXPECT_FALSE(refused.ok());  // number 0 given twice
  // An argument without a number takes the lowest free one, here 0, although 7 was given first.
  // The test creates neither file, so building the provider must not need them.
  o.diskArguments = {"7=/x.img", "/y.img"};
  auto provider = shell::diskProviderFor(o);
  ASSERT_TRUE(provider.ok());
  EXPECT_EQ(provider.value()->pathOf(7), "/x.img");
  EXPECT_EQ(provider.value()->pathOf(0), "/y.img");
  // Without --disk the machine's disks come from the sysfs folder given.
  o.diskArguments.clear();
  auto none = shell::diskProviderFor(o, ::testing::TempDir() + "no-such-sys-block");
  // A missing folder is not an error: it gives a provider with no disks, whose paths are empty.
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value()->pathOf(0), "");
}

TEST(StartupRights, DiskZeroThatCannotBeOpenedEndsWithTheRightsMessage) {
  struct Case {
    shell::RightsFlavour flavour;
    UiLanguage lang;
    const char* title;
    const char* hint;
  };
  const Case cases[] = {
      {shell::RightsFlavour::Plain, UiLanguage::English, "You do not have sufficient access rights.", "\"disk\" group"},
      {shell::RightsFlavour::Desktop, UiLanguage::English, "The program is not enough access rights.", "pkexec vartena"},
      {shell::RightsFlavour::Plain, UiLanguage::Russian, "У Вас недостаточно прав доступа.", "\"disk\""},
      {shell::RightsFlavour::Desktop, UiLanguage::Russian, "Программе недостаточно прав доступа.", "pkexec vartena"},
  };
  for (const Case& c : cases) {
    auto provider = std::make_unique<testing::MemoryDiskProvider>();
    // Disk 0 exists but refuses to open, while disk 1 is usable; the start must fail all the same,
    // since the probe goes by disk 0.
    provider->add(0, std::vector<std::uint8_t>(512 * 64))->openable = false;
    provider->add(1, std::vector<std::uint8_t>(512 * 64));
    app::AppState app;
    shell::ShellOptions options;
    options.language = c.lang;
    shell::StartupMessage failure;
    EXPECT_FALSE(shell::prepareApp(app, options, std::move(provider), c.flavour, failure));
    EXPECT_EQ(failure.title, c.title);
    // Just a part of the text is searched, because the rest of the message varies with the disks
    // found.
    EXPECT_NE(failure.text.find(c.hint), std::string::npos) << failure.text;
    EXPECT_TRUE(app.photoWorkArea.empty());  // nothing after the probe was done
  }
  // No disk 0 at all reads as the same lack of rights.
  app::AppState app;
  shell::StartupMessage failure;
  auto empty = std::make_unique<testing::MemoryDiskProvider>();
  // A usable disk at another number does not make up for the missing disk 0.
  empty->add(2, std::vector<std::uint8_t>(512 * 64));
  EXPECT_FALSE(shell::prepareApp(app, shell::ShellOptions{}, std::move(empty), shell::RightsFlavour::Plain, failure));
  EXPECT_EQ(failure.title, "You do not have sufficient access rights.");
  // The message counts disks from 1, so number 0 appears as "Disk 1".
  EXPECT_NE(failure.text.find("Disk 1: (not found)"), std::string::npos);
}

TEST(StartupRights, FlavourFollowsPkexecOnThePath) {
  const testing::TempDir dir;
  const std::string bin = dir.file("pkexec");
  {
    std::ofstream script(bin);
    // The inner block ends the stream's life, so the file is written and closed before its
    // permissions are set and it is looked for.
    script << "#!/bin/sh\n";
  }
  // The execute permission is set explicitly, because a newly written file does not have it.
  std::filesystem::permissions(bin, std::filesystem::perms::owner_all);
  // The first entry of the path does not exist; the search must pass over it and go on to the
  // next.
  EXPECT_EQ(shell::rightsFlavour(("/nonexistent:" + dir.path()).c_str()), shell::RightsFlavour::Desktop);
  EXPECT_EQ(shell::rightsFlavour("/nonexistent"), shell::RightsFlavour::Plain);
  // Null stands for a PATH that is not set and counts as not found.
  EXPECT_EQ(shell::rightsFlavour(nullptr), shell::RightsFlavour::Plain);
}

TEST_F(ShellFixture, PreparedRunHasItsWorkAreasCatalogueTextsAndDiskChoice) {
  disks.add(0, ntfsDisk(65536, 16384));
  disks.add(2, ntfsDisk(65536, 16384));
  start();
  EXPECT_EQ(app.photoWorkArea.size(), 15'360'512u);
  EXPECT_EQ(app.treeWorkArea.size(), 2'400'000u);
  EXPECT_TRUE(app.partitions.disks[0].record.present);
  EXPECT_FALSE(app.partitions.disks[1].record.present);
  EXPECT_EQ(app.texts.buffer(texts::WorkingText::StatusFolderLabel), "  Program  folder - ");
  EXPECT_EQ(app.viewMode, 'Z');
  // Disks 0 and 2 present: the choice starts on 2.
  std::array<bool, 8> expected{};
  // The search runs downwards from 7, so 2 is met before 0 and is the one entry set.
  expected[2] = true;
  EXPECT_EQ(app.diskChoice, expected);
  // The current geometry must belong to the chosen disk, not to disk 0.
  EXPECT_EQ(app.currentGeometry.cylinders, app.partitions.disks[2].record.geometry.cylinders);
  // The text depends on the time of the run, so just its shape is checked: ten characters, two
  // spaces, five more and a closing space make 18.
  EXPECT_EQ(app.startTimeText.size(), 18u);
  EXPECT_EQ(app.startTimeText[4], '.');
  EXPECT_EQ(app.startTimeText.substr(10, 2), "  ");
  EXPECT_EQ(app.startTimeText.back(), ' ');
  EXPECT_EQ(window->windowTitle().toStdString(), app.texts.windowTitle);
  // 200 x 50 pixels in from the screen's corner where the window fits there, else as far in as it
  // fits; never past the right or bottom edge.
  const QRect available = window->QWidget::screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  // On a screen 1280 wide, a frame of 995 fits with the 200 in front (1195); on one of 1024 it
  // does not, and the other branch applies.
  if (frame.width() + 200 <= available.width()) {
    EXPECT_EQ(window->pos().x(), available.left() + 200);
  } else {
    // A frame wider than the screen must start at its left edge: with 800 available from 0 and a
    // frame of 995, the bound is max(799, 994) = 994, so x can be 0 at most.
    EXPECT_LE(frame.right(), std::max(available.right(), available.left() + frame.width() - 1));
  }
  // Unlike the horizontal place, the 50 pixels from the top are expected on a screen of any
  // height.
  EXPECT_EQ(window->pos().y(), available.top() + 50);
  // The window may be wider than the screen only as far as the menu bar needs it to show its
  // titles.
  EXPECT_LE(frame.width(), std::max(available.width(), window->menuBarWidget()->sizeHint().width()));
}

TEST_F(ShellFixture, DiskChoiceWithOnlyDiskZero) {
  disks.add(0, ntfsDisk(65536, 16384));
  start(texts::UiLanguage::Russian);
  std::array<bool, 8> expected{};
  // With no other disk present the downward search ends at 0, and exactly that entry is set.
  expected[0] = true;
  EXPECT_EQ(app.diskChoice, expected);
  EXPECT_EQ(app.texts.buffer(texts::WorkingText::StatusFolderLabel), "  Папка программы - ");
}

}  // namespace
}  // namespace vartena::ui_test
