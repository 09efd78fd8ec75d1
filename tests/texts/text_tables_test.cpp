// The menu table, the working buffers and the message pairs: complete in both languages,
// representable in code page 1251, and of the widths the screens draw them in.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Every texts header at once: two pairs of one name in different headers do not compile.
#include "texts/browser_texts.h"
#include "texts/cp1251.h"
#include "texts/disk_texts.h"
#include "texts/filter_texts.h"
#include "texts/menu_texts.h"
#include "texts/text_pairs.h"
#include "texts/tree_texts.h"
#include "texts/working_texts.h"

namespace vartena::texts {
namespace {

// Converts there and back: a character that code page 1251 lacks does not return as itself, so the
// strings differ.
bool representableInCp1251(const char* utf8) {
  std::string back = cp1251ToUtf8(utf8ToCp1251(utf8));
  return back == utf8;
}

// Gives an empty string when there is no run of two spaces or when nothing follows it. In "Number
// record MFT  Alt+N" the pair is found at 17 and the label starts at 19, which gives "Alt+N";
// single spaces within a label do not split it.
std::string keyLabelOf(const std::string& english) {
  // The key label is what follows the last run of two or more spaces.
  std::size_t pos = english.rfind("  ");
  if (pos == std::string::npos) return {};
  std::size_t start = english.find_first_not_of(' ', pos);
  return start == std::string::npos ? std::string{} : english.substr(start);
}

TEST(MenuTexts, EveryItemHasBothTextsAndAUniqueIdentifier) {
  std::set<int> ids;
  int depth = 0, barPopups = 0;
  for (const MenuEntry& e : mainMenu()) {
    if (e.kind == MenuEntryKind::Popup) {
      // A popup opened at depth 0 stands on the menu bar itself; the nested ones are left out of
      // this count.
      if (depth == 0) ++barPopups;
      ++depth;
    }
    if (e.kind == MenuEntryKind::EndPopup) --depth;
    // Fails at once on an EndPopup without an open popup, which the final check for depth 0 could
    // miss if a later popup evened it out.
    ASSERT_GE(depth, 0);
    // Entries of other kinds carry no text to check. Popups are checked for their texts but not
    // for an identifier, which only items need to have unique.
    if (e.kind != MenuEntryKind::Item && e.kind != MenuEntryKind::Popup) continue;
    EXPECT_STRNE(e.text.ru, "") << e.commandId;
    EXPECT_STRNE(e.text.en, "") << e.commandId;
    EXPECT_TRUE(representableInCp1251(e.text.ru)) << e.text.ru;
    if (e.kind == MenuEntryKind::Item) {
      EXPECT_TRUE(ids.insert(e.commandId).second) << "twice: " << e.commandId;
      EXPECT_GE(e.commandId, 2001);
      EXPECT_LE(e.commandId, 2932);
    }
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(barPopups, 9);  // eight relabelled ones and "Lang"
  EXPECT_EQ(ids.size(), 51u);
}

TEST(MenuTexts, RussianViewItemsCarryTheEnglishKeyLabel) {
  const std::vector<int> withKeys = {2201, 2202, 2203, 2204, 2205, 2226, 2227, 2901, 2904, 2707, 2706,
                                     2709, 2708, 2902, 2903, 2911, 2912, 2913, 2914, 2915, 2916, 2917};
  for (int id : withKeys) {
    std::string en = menuItemText(id, UiLanguage::English);
    std::string ru = menuItemText(id, UiLanguage::Russian);
    std::string label = keyLabelOf(en);
    ASSERT_FALSE(label.empty()) << id;
    // Guards the subtractions below, which are unsigned and would wrap around if the Russian text
    // were shorter than the label and one space.
    ASSERT_GE(ru.size(), label.size() + 1);
    // Compared from the end of the string, so the two-byte Cyrillic letters before the label do
    // not matter.
    EXPECT_EQ(ru.substr(ru.size() - label.size()), label) << id;
    EXPECT_EQ(ru[ru.size() - label.size() - 1], ' ') << id;
  }
  EXPECT_STREQ(menuItemText(2204, UiLanguage::English), "Number record MFT  Alt+N");
  // rfind() with position 0 can match only at the start, so this asks whether the text begins with
  // the words.
  EXPECT_EQ(std::string(menuItemText(2204, UiLanguage::Russian)).rfind("№ записи MFT ", 0), 0u);
  // An identifier that is not in the table gives a null pointer, not an empty string.
  EXPECT_EQ(menuItemText(1999, UiLanguage::English), nullptr);
}

TEST(WorkingTexts, SourcesFitTheirWidthsAndLoadPadded) {
  std::set<WorkingText> seen;
  for (const WorkingSource& s : workingSources()) {
    EXPECT_TRUE(seen.insert(s.id).second);
    // Widths are counted in characters, not bytes: a Cyrillic letter takes two bytes in UTF-8 but
    // one place on the screen.
    EXPECT_LE(utf8Length(s.source.ru), s.width);
    EXPECT_LE(utf8Length(s.source.en), s.width);
    EXPECT_TRUE(representableInCp1251(s.source.ru)) << s.source.ru;
  }
  // With no identifier seen twice, the equal count shows that each working text has a source.
  EXPECT_EQ(seen.size(), kWorkingTextCount);

  for (UiLanguage lang : {UiLanguage::Russian, UiLanguage::English}) {
    LanguageTexts texts;
    // Loading has to replace what a screen has written into a buffer; after it, each buffer is
    // padded to exactly its width, whichever language is loaded.
    texts.buffer(WorkingText::NavigationHeading) = "written into the buffer";
    loadLanguageTexts(texts, lang);
    EXPECT_EQ(texts.language, lang);
    for (const WorkingSource& s : workingSources()) EXPECT_EQ(utf8Length(texts.buffer(s.id).c_str()), s.width);
  }
}

TEST(WorkingTexts, FixedTextsOfBothLanguages) {
  struct Case {
    WorkingText id;
    const char* ru;
    const char* en;
  };
  const Case cases[] = {
      {WorkingText::StatusFolderLabel, "  Папка программы - ", "  Program  folder - "},
      {WorkingText::IoErrorTitle, "Ошибка ввода-вывода.", "I/O  error.         "},
      {WorkingText::ReadErrorWord, "Ошибка чтения", "Error reading"},
      {WorkingText::NavigationHeading, "  НАВИГАЦИЯ:", " NAVIGATION:"},
  };
  // The expected strings include the padding: "I/O  error." has 11 characters and gets 9 spaces,
  // to reach the 20 of its Russian text.
  LanguageTexts ru, en;
  loadLanguageTexts(ru, UiLanguage::Russian);
  loadLanguageTexts(en, UiLanguage::English);
  for (const Case& c : cases) {
    EXPECT_EQ(ru.buffer(c.id), c.ru);
    EXPECT_EQ(en.buffer(c.id), c.en);
  }
  EXPECT_STREQ(en.windowTitle, " Vartena Data Recovery  - multi-functional program for data recovery and disk diagnostics.");
  EXPECT_EQ(std::string(ru.windowTitle).rfind(" Vartena Data Recovery  - ", 0), 0u);
  EXPECT_STREQ(en.slogan, "      WE CAN HELP YOU, WHEREVER YOU ARE! ");
  EXPECT_STREQ(ru.slogan, "   МЫ ВАМ ПОМОЖЕМ, ГДЕ БЫ ВЫ НИ НАХОДИЛИСЬ! ");
  EXPECT_NE(std::string(en.aboutBlock).find("V-8.02"), std::string::npos);
  EXPECT_NE(std::string(ru.aboutBlock).find("V-8.02"), std::string::npos);
}

TEST(DiskTexts, TableHeadingCaptionsStandAtTheirColumnsInBothLanguages) {
  // The right-hand caption of each heading line starts over the slot columns it names.
  const std::size_t rightColumn[] = {65, 58, 50};
  for (UiLanguage lang : {UiLanguage::Russian, UiLanguage::English}) {
    for (std::size_t i = 0; i < kDiskTableHeading.size(); ++i) {
      const char* utf8 = kDiskTableHeading[i].in(lang);
      ASSERT_TRUE(representableInCp1251(utf8)) << utf8;
      // In UTF-8 the index of a Cyrillic letter would not be its column; after the conversion the
      // two agree.
      const std::string line = utf8ToCp1251(utf8);  // one byte per character
      EXPECT_LE(line.size(), kDiskTableWidth) << utf8;
      // Keeps the two index checks below within the line.
      ASSERT_GT(line.size(), rightColumn[i]) << utf8;
      // A blank just before the column and a character in it show that the caption starts there
      // and not earlier or later.
      EXPECT_EQ(line[rightColumn[i] - 1], ' ') << utf8;
      EXPECT_NE(line[rightColumn[i]], ' ') << utf8;
    }
  }
  LanguageTexts en;
  loadLanguageTexts(en, UiLanguage::English);
  EXPECT_EQ(en.buffer(WorkingText::DiskTableHeading2).substr(0, 45), "  Number - Capacity - Serial numer (Flash ID)");
}

// The Russian texts that are written in code page 1251 (disk table, error log, message boxes,
// progress windows) have a character for every letter there.
TEST(TextPairs, RussianTextsWrittenInCodePage1251FitIt) {
  // Titles and texts of the rights messages are listed as pairs of their own. A new text that is
  // written in code page 1251 has to be added by hand to be checked.
  const TextPair* pairs[] = {&kMediaFlash, &kMediaHard, &kWriteAllowed, &kDiskListHeaderWithWrite, &kDiskListHeader,
                             &kErrorLogHeader, &kGptRecoveryPartition, &kGptBasicDataPartition,
                             &kGptMicrosoftReserved, &kGptEfiSystemPartition, &kRightsMessageX.title,
                             &kRightsMessageX.text, &kRightsMessage7.title, &kRightsMessage7.text, &kStopImmediately,
                             &kRemainingTimeLabel, &kWaitPHeading, &kWaitPLine1, &kWaitPLine2, &kWaitTitle,
                             &kWaitExplanation, &kWaitFilesFound, &kWaitSelectedSize};
  for (const TextPair* p : pairs) {
    // Only the Russian side is converted; the English side just has to be present.
    EXPECT_TRUE(representableInCp1251(p->ru)) << p->ru;
    EXPECT_STRNE(p->en, "");
  }
}

// The two messages have different titles in both languages, so exchanging them would show here.
TEST(MessagePairs, RightsMessages) {
  EXPECT_STREQ(kRightsMessageX.title.ru, "У Вас недостаточно прав доступа.");
  EXPECT_STREQ(kRightsMessage7.title.ru, "Программе недостаточно прав доступа.");
  EXPECT_STREQ(kRightsMessageX.title.en, "You do not have sufficient access rights.");
  EXPECT_STREQ(kRightsMessage7.title.en, "The program is not enough access rights.");
}

}  // namespace
}  // namespace vartena::texts
