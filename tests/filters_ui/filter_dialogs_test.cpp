/*
 * Exercises FilterDialog and AiltrDialog the way a user would, by clicking boxes and typing into
 * edits. A test fills a FilterSettings record, opens a dialog on it, acts on the widgets, then
 * checks the widgets and the same record, which the dialogs write back to. Given partition tables,
 * FilterDialog asks for a drive letter and enables Apply only once the letter is accepted; without
 * tables it has no letter field. Refused letters go to an error sink, which must be installed
 * before the letter is entered, or a real modal box opens and blocks. The closing tests check
 * screen fit and uncut texts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QtTest/QTest>

#include "texts/filter_texts.h"
#include "filters/ui/ailtr_dialog.h"
#include "filters/ui/extension_panel.h"
#include "filters/ui/filtr_dialog.h"
#include "fixtures/ui_pictures.h"

namespace vartena::filters::ui {
namespace {

using texts::UiLanguage;

// The index into volumes is the drive letter counted from C, so slot 0 is C: and slot 2 is E:,
// while A and B have no slot. Slots from F: on keep their defaults, which the dialog must treat as
// no logical disk.
disk::PartitionTables sampleTables() {
  disk::PartitionTables t;
  auto& c = t.volumes[0];  // C: NTFS
  c.diskNumber = 0;
  c.fsKind = disk::FsKind::Ntfs;
  c.startLba = 2048;
  c.sectorsPerCluster = 8;
  c.serial = "DISK0-SERIAL";
  auto& d = t.volumes[1];  // D: FAT-32
  d.diskNumber = 1;
  d.fsKind = disk::FsKind::Fat32;
  d.startLba = 63;
  d.sectorsPerCluster = 16;
  auto& e = t.volumes[2];  // E: recognised partition, unusable file system
  e.diskNumber = 1;
  e.fsKind = disk::FsKind::Fat16;
  return t;
}

// Collects error boxes as title and text pairs instead of showing them. The sink captures this, so
// the Errors object must outlive the dialog that holds the sink and must not be moved meanwhile;
// the tests declare it before the dialog for that reason.
struct Errors {
  std::vector<std::pair<QString, QString>> shown;
  ErrorSink sink() {
    return [this](const QString& title, const QString& text) { shown.emplace_back(title, text); };
  }
};

// GoogleTest builds a new fixture for each test, so changes to the record in one test do not reach
// another. The dialogs are local to the test bodies and are destroyed before these members, which
// they and their sinks refer to.
class FiltrTest : public ::testing::Test {
 protected:
  FilterSettings settings;
  disk::PartitionTables tables = sampleTables();
  Errors errors;
};

TEST_F(FiltrTest, OpensFromTheRecordWithEditsDisabledApplyOffFocusOnLetter) {
  // The normalised form is three characters, upper case and padded with spaces, so "pd" is held as
  // "PD " and the edit shows it with the trailing space.
  settings.userExtensions[1] = {true, normaliseUserExtension("pd")};
  settings.searchDeleted = true;
  settings.analyticTextFile = true;
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  EXPECT_EQ(dlg.windowTitle(), "The search options are user files and specifying a logical disk");
  EXPECT_TRUE(dlg.extensions()->builtinBox(0)->isChecked());
  EXPECT_FALSE(dlg.extensions()->builtinBox(15)->isChecked());
  EXPECT_TRUE(dlg.extensions()->builtinBox(19)->isChecked());
  EXPECT_TRUE(dlg.extensions()->userBox(1)->isChecked());
  EXPECT_EQ(dlg.extensions()->userEdit(1)->text(), "PD ");
  // Slot 1 is included on purpose: although its box opens checked, its edit stays disabled until
  // the user clicks the box. AILTR differs, with its user edits enabled from the start.
  for (int s = 0; s < kUserExtensionSlots; ++s) EXPECT_FALSE(dlg.extensions()->userEdit(s)->isEnabled()) << s;
  EXPECT_TRUE(dlg.deletedBox()->isChecked());
  EXPECT_TRUE(dlg.existingBox()->isChecked());
  EXPECT_TRUE(dlg.analyticBox()->isChecked());
  EXPECT_TRUE(dlg.excludeSystemBox()->isChecked());
  EXPECT_FALSE(dlg.noExtensionFilterBox()->isChecked());
  EXPECT_FALSE(dlg.applyButton()->isEnabled());
  // QWidget::focusWidget gives the child that last asked for focus within this window, so the
  // check works although the dialog is never shown or activated.
  EXPECT_EQ(dlg.focusWidget(), dlg.letterEdit());
  EXPECT_EQ(dlg.letterEdit()->maxLength(), 1);
}

// NTFS is accepted in both modes, but FAT-32 only when unformat is false: D gives mode 'F' in one
// row and an error in the next. Letters without a drive slot are refused silently, while those
// with an unusable volume report an error.
TEST_F(FiltrTest, LetterDecidesModeBoxesAndApply) {
  // For refused rows mode is only a filler 0, because it is compared solely when a choice exists.
  struct Row { const char* typed; bool unformat; bool accepted; char mode; bool existingEnabled; bool deletedEnabled;
               bool deletedChecked; bool error; };
  const Row rows[] = {
      {"C", false, true, 'N', true, true, false, false},
      {"c", true, true, 'N', true, true, false, false},
      {"D", false, true, 'F', true, true, false, false},  // FAT-32 scans find deleted files too
      {"D", true, false, 0, true, true, true, true},
      {"F", false, false, 0, true, true, true, true},   // no logical disk
      {"E", false, false, 0, true, true, true, true},   // FAT-16
      {"A", false, false, 0, true, true, true, false},  // no drive slot: nothing happens
      {"b", true, false, 0, true, true, true, false},
      // Cyrillic letters that look like Latin drive letters, as a Russian keyboard layout types them.
      {"С", false, true, 'N', true, true, false, false},
      {"с", true, true, 'N', true, true, false, false},
      {"Е", false, false, 0, true, true, true, true},   // E: FAT-16
      {"в", false, false, 0, true, true, true, false},  // B: no drive slot
  };
  for (const Row& r : rows) {
    FilterSettings s;
    // Deleted search starts switched on so that the rows can tell the outcomes apart: an accepted
    // letter clears the box, a refused one leaves it checked.
    s.searchDeleted = true;
    Errors errs;
    FilterDialog dlg(s, UiLanguage::English, tables, r.unformat);
    dlg.setErrorSink(errs.sink());
    const QString typed = QString::fromUtf8(r.typed);
    // The look-alike letters lie above ASCII, for example Cyrillic С at U+0421 against Latin C at
    // U+0043, so they need another way in than simulated key presses.
    if (typed.at(0).unicode() < 0x80) {
      QTest::keyClicks(dlg.letterEdit(), typed);
    } else {
      dlg.letterEdit()->insert(typed);  // QTest types ASCII keys only
    }
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(dlg.driveChoice().has_value(), r.accepted);
    EXPECT_EQ(dlg.applyButton()->isEnabled(), r.accepted);
    // driveChoice is an optional that stays empty after a refusal, so it may be dereferenced only
    // for accepted rows.
    if (r.accepted) {
      EXPECT_EQ(dlg.driveChoice()->mode, r.mode);
    }
    EXPECT_TRUE(dlg.existingBox()->isChecked());
    EXPECT_EQ(dlg.existingBox()->isEnabled(), r.existingEnabled);
    EXPECT_EQ(dlg.deletedBox()->isEnabled(), r.deletedEnabled);
    EXPECT_EQ(dlg.deletedBox()->isChecked(), r.deletedChecked);
    // One report per entered letter is the limit, so a doubled signal would fail here. ASSERT
    // leaves the test on a mismatch, which keeps the shown[0] reads below within bounds.
    ASSERT_EQ(errs.shown.size(), r.error ? 1u : 0u);
    if (r.error) {
      EXPECT_EQ(errs.shown[0].first, "THE DISC IS NOT CORRECTLY SPECIFIED!");
      // The message names the file systems the mode allows: FAT32 appears only when unformat is
      // false, matching the rows where D is accepted.
      EXPECT_EQ(errs.shown[0].second.contains("FAT32"), !r.unformat);
      if (r.unformat) {
        EXPECT_TRUE(errs.shown[0].second.endsWith("NTFS."));
      }
    }
  }
}

// Checks that a lower-case letter is stored as 'C' and that the choice carries the values of
// volume 0 from sampleTables. Emptying the field must drop the choice again, or Apply would act on
// a letter no longer shown.
TEST_F(FiltrTest, ChoiceCarriesTheDiskDataAndClearsWhenTheLetterGoes) {
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  dlg.setErrorSink(errors.sink());
  dlg.letterEdit()->setText("c");
  ASSERT_TRUE(dlg.driveChoice());
  EXPECT_EQ(dlg.driveChoice()->letter, 'C');
  EXPECT_EQ(dlg.driveChoice()->diskNumber, 0);
  EXPECT_EQ(dlg.driveChoice()->firstLba, 2048u);
  EXPECT_EQ(dlg.driveChoice()->sectorsPerCluster, 8);
  EXPECT_EQ(dlg.driveChoice()->serial, "DISK0-SERIAL");
  dlg.letterEdit()->clear();
  EXPECT_FALSE(dlg.driveChoice());
  EXPECT_FALSE(dlg.applyButton()->isEnabled());
  dlg.letterEdit()->setText("F");
  EXPECT_FALSE(dlg.applyButton()->isEnabled());
  // The single error belongs to F. Clearing the field just before must disable Apply without
  // reporting anything.
  EXPECT_EQ(errors.shown.size(), 1u);
}

// Unformat mode is on, so the FAT-32 volume D: is refused and the Russian text can be examined.
TEST_F(FiltrTest, RussianErrorBoxTexts) {
  FilterDialog dlg(settings, UiLanguage::Russian, tables, true);
  dlg.setErrorSink(errors.sink());
  dlg.letterEdit()->setText("D");
  ASSERT_EQ(errors.shown.size(), 1u);
  EXPECT_EQ(errors.shown[0].first, QString::fromUtf8("ДИСК УКАЗАН НЕВЕРНО!"));
  EXPECT_TRUE(errors.shown[0].second.endsWith("NTFS."));
  EXPECT_FALSE(errors.shown[0].second.contains('\r'));
}

// The only test here that lets an error box really open: no sink is installed, so the refused
// letter starts a modal message box inside setText.
TEST_F(FiltrTest, RealErrorBoxHasNoParentAndTheErrorIcon) {
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  dlg.show();
  bool seen = false;
  // The timer has to be armed before the letter is set, because setText does not return while the
  // box is open. The callback then runs in the box's own event loop, inspects it and closes it.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Without a box the callback leaves seen false, so the failure shows up in the check after
    // setText instead of as a null dereference.
    if (!box) return;
    seen = true;
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowTitle(), "THE DISC IS NOT CORRECTLY SPECIFIED!");
    EXPECT_TRUE(box->text().startsWith("The  specified  disk"));
    box->accept();
  });
  // Q: has a drive slot but no volume in the sample tables, so it is reported like F:, unlike A:
  // or B:, which are ignored.
  dlg.letterEdit()->setText("Q");
  EXPECT_TRUE(seen);
  EXPECT_TRUE(dlg.isVisible());  // the dialog stays open
}

TEST_F(FiltrTest, CheckingAnExtensionOrUserBoxClearsDisableFiltering) {
  settings.noExtensionFilter = true;
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  EXPECT_TRUE(dlg.noExtensionFilterBox()->isChecked());
  dlg.extensions()->builtinBox(15)->click();
  EXPECT_FALSE(dlg.noExtensionFilterBox()->isChecked());
  // Turning the switch on also unchecks the extension boxes, so box 15 is clear again from here.
  dlg.noExtensionFilterBox()->click();
  ASSERT_TRUE(dlg.noExtensionFilterBox()->isChecked());
  dlg.extensions()->userBox(2)->click();
  EXPECT_FALSE(dlg.noExtensionFilterBox()->isChecked());
  EXPECT_TRUE(dlg.extensions()->userEdit(2)->isEnabled());
  EXPECT_EQ(dlg.focusWidget(), dlg.extensions()->userEdit(2));
  dlg.extensions()->builtinBox(15)->click();  // clearing a box does not touch the switch
  // Empties box 15 once more. Of the two clicks that follow, the first checks the box and drops
  // the switch, and the second unchecks the box and must leave the switch off.
  dlg.noExtensionFilterBox()->click();
  dlg.extensions()->builtinBox(15)->click();
  dlg.extensions()->builtinBox(15)->click();
  EXPECT_FALSE(dlg.noExtensionFilterBox()->isChecked());
}

TEST_F(FiltrTest, DisableFilteringClearsEverythingAndChecksExcludeSystem) {
  // Starts unchecked, as the record's default would hide whether the switch really checks the box.
  settings.excludeSystemFiles = false;
  settings.userExtensions[0] = {true, normaliseUserExtension("abc")};
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  // Slot 0 is filled from the record and slot 3 by typing, so the loop below proves that both
  // kinds of content are emptied.
  dlg.extensions()->userBox(3)->click();
  QTest::keyClicks(dlg.extensions()->userEdit(3), "xy");
  dlg.noExtensionFilterBox()->click();
  EXPECT_TRUE(dlg.excludeSystemBox()->isChecked());
  for (int i = 0; i < kBuiltinExtensions; ++i) EXPECT_FALSE(dlg.extensions()->builtinBox(i)->isChecked()) << i;
  for (int s = 0; s < kUserExtensionSlots; ++s) {
    EXPECT_FALSE(dlg.extensions()->userBox(s)->isChecked()) << s;
    EXPECT_TRUE(dlg.extensions()->userEdit(s)->text().isEmpty()) << s;
    EXPECT_FALSE(dlg.extensions()->userEdit(s)->isEnabled()) << s;
  }
  // Unchecked first, so that a switch which wrongly acted on being cleared would be caught
  // checking it again.
  dlg.excludeSystemBox()->click();
  dlg.noExtensionFilterBox()->click();  // clearing changes nothing else
  EXPECT_FALSE(dlg.excludeSystemBox()->isChecked());
  EXPECT_FALSE(dlg.extensions()->builtinBox(0)->isChecked());
}

TEST_F(FiltrTest, UserBoxEnablesAndFocusesItsEditClearingDisablesAndEmpties) {
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  QCheckBox* box = dlg.extensions()->userBox(0);
  QLineEdit* edit = dlg.extensions()->userEdit(0);
  box->click();
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_EQ(dlg.focusWidget(), edit);
  // The edit holds three characters, so the fourth key is dropped. The text stays in lower case
  // here; upper case and padding come when Apply stores it.
  QTest::keyClicks(edit, "pdfx");
  EXPECT_EQ(edit->text(), "pdf");
  box->click();
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(FiltrTest, ApplyStoresEveryBoxAndTheNormalisedTexts) {
  // This value and the two below differ from what Apply would leave by accident: the cancelled
  // mark must be reset, while the name filter fields must survive untouched.
  settings.dialogCancelled = 1;
  settings.prefixes[0] = {true, "Rep"};
  settings.noNameFilter = false;
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  dlg.setErrorSink(errors.sink());
  dlg.letterEdit()->setText("C");
  dlg.extensions()->builtinBox(0)->click();   // DOC off
  dlg.extensions()->builtinBox(15)->click();  // PDF on
  dlg.extensions()->userBox(1)->click();
  QTest::keyClicks(dlg.extensions()->userEdit(1), "pd");
  // Clicked after the letter, because accepting a letter unchecks this box and would undo an
  // earlier click.
  dlg.deletedBox()->click();
  dlg.analyticBox()->click();
  dlg.applyButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(settings.dialogCancelled, 0u);
  EXPECT_FALSE(settings.extensionFlags[0]);
  EXPECT_TRUE(settings.extensionFlags[15]);
  EXPECT_TRUE(settings.userExtensions[1].enabled);
  // The length is passed explicitly, so the comparison covers the padding and does not rely on a
  // terminating zero.
  EXPECT_EQ(std::string(settings.userExtensions[1].text.data(), 3), "PD ");
  EXPECT_EQ(std::string(settings.userExtensions[0].text.data(), 3), "   ");  // empty slots become spaces
  EXPECT_TRUE(settings.searchDeleted);
  EXPECT_TRUE(settings.searchExisting);
  EXPECT_TRUE(settings.analyticTextFile);
  EXPECT_TRUE(settings.excludeSystemFiles);
  // Fields FILTR does not show keep their values.
  EXPECT_TRUE(settings.prefixes[0].enabled);
  EXPECT_FALSE(settings.noNameFilter);
  EXPECT_EQ(settings.minimumChainLength, 3328u);
}

// Edits live in the widgets until Apply, so closing must leave the record as it was except for the
// cancelled mark. The dialog is shown first so that close acts on an open window.
TEST_F(FiltrTest, ClosingStoresNothingAndSetsCancelled) {
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  dlg.show();
  dlg.letterEdit()->setText("C");
  dlg.extensions()->builtinBox(0)->click();
  dlg.deletedBox()->click();
  dlg.close();
  EXPECT_EQ(settings.dialogCancelled, 1u);
  EXPECT_TRUE(settings.extensionFlags[0]);
  EXPECT_FALSE(settings.searchDeleted);
}

// Enter presses Apply once a letter has been accepted, as a desktop dialog's default button; before
// that it does nothing.
TEST_F(FiltrTest, EnterPressesApplyOnceTheLetterIsAccepted) {
  FilterDialog dlg(settings, UiLanguage::English, tables, false);
  dlg.setErrorSink(errors.sink());
  dlg.show();
  settings.dialogCancelled = 1;
  // Return goes to the letter edit and on to the dialog, which presses its default button only if
  // that is enabled. Rejected is also the initial result, so it is the visible dialog that proves
  // nothing happened.
  QTest::keyClick(dlg.letterEdit(), Qt::Key_Return);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  QTest::keyClicks(dlg.letterEdit(), "c");
  ASSERT_TRUE(dlg.applyButton()->isEnabled());
  QTest::keyClick(dlg.letterEdit(), Qt::Key_Return);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(settings.dialogCancelled, 0u);
  ASSERT_TRUE(dlg.driveChoice().has_value());
  EXPECT_EQ(dlg.driveChoice()->letter, 'C');
}

// Covers the form built without partition tables: there is no letter to wait for, so Apply is
// enabled at once, letterEdit returns null and driveChoice stays empty.
TEST(Filtv, ApplyFromTheStartNoLetterTemplateTitleInRussian) {
  FilterSettings s;
  s.dialogCancelled = 1;
  FilterDialog ru(s, UiLanguage::Russian);
  EXPECT_EQ(ru.windowTitle(), QString::fromUtf8("НАСТРОЙКА ФИЛЬТРА ОТБОРА НУЖНЫХ ФАЙЛОВ"));
  EXPECT_EQ(ru.letterEdit(), nullptr);
  EXPECT_TRUE(ru.applyButton()->isEnabled());
  EXPECT_TRUE(ru.deletedBox()->isEnabled());
  EXPECT_FALSE(ru.driveChoice());
  for (int i = 0; i < kUserExtensionSlots; ++i) EXPECT_FALSE(ru.extensions()->userEdit(i)->isEnabled());
  ru.deletedBox()->click();
  ru.applyButton()->click();
  EXPECT_EQ(s.dialogCancelled, 0u);
  EXPECT_TRUE(s.searchDeleted);
  // Opens on the record just applied, where the mark is 0, so the 1 found afterwards can come only
  // from closing.
  FilterDialog en(s, UiLanguage::English);
  en.show();
  en.close();
  EXPECT_EQ(s.dialogCancelled, 1u);
}

// Every label of the dialog in the chosen language: checked through the box texts.
TEST(FilterDialogTexts, BothLanguages) {
  FilterSettings s;
  disk::PartitionTables t;
  FilterDialog en(s, UiLanguage::English, t, false);
  EXPECT_EQ(en.extensions()->builtinBox(0)->text(), "Microsoft Word       (*.doc)");
  EXPECT_EQ(en.extensions()->builtinBox(5)->text(), QString::fromUtf8("Файлы архивов        (*.arj)"));
  EXPECT_EQ(en.extensions()->builtinBox(11)->text(), "Adobe Illustrator    (*.ai )");
  EXPECT_EQ(en.extensions()->builtinBox(22)->text(), "Sound files          (*.waw)");
  EXPECT_EQ(en.extensions()->userBox(3)->text(), "Your extension 4");
  EXPECT_EQ(en.noExtensionFilterBox()->text(), "Disable filtering files by extension, to search for all");
  EXPECT_EQ(en.excludeSystemBox()->text(), "in addition to system files");
  EXPECT_EQ(en.existingBox()->text(), "To find the actual files");
  EXPECT_EQ(en.deletedBox()->text(), "To search for deleted files");
  EXPECT_EQ(en.analyticBox()->text(), "Create analytical TXT-file");
  EXPECT_EQ(en.applyButton()->text(), "Apply");
  // The titles are gathered from the whole widget tree and looked up by content, so the test does
  // not depend on the order or nesting of the groups.
  QStringList groups;
  for (auto* g : en.findChildren<QGroupBox*>()) groups << g->title();
  for (const char* title : {"Microsoft Offoce", "Archive files", "Mail files", "Application files",
                            "Files graphic formats", "Multimedia files", "Professional digital photos",
                            "The expansion of the user", "Disk with NTFS file system"})
    EXPECT_TRUE(groups.contains(title)) << title;
  QStringList labels;
  for (auto* l : en.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains("The letter logical disk"));

  FilterDialog ru(s, UiLanguage::Russian, t, false);
  EXPECT_EQ(ru.windowTitle(), QString::fromUtf8("Параметры поиска пользователький файлов и указание логического диска"));
  EXPECT_EQ(ru.extensions()->builtinBox(5)->text(), QString::fromUtf8("Файлы архивов        (*.arj)"));
  EXPECT_EQ(ru.extensions()->builtinBox(0)->text(), "Microsoft Word       (*.doc)");
  EXPECT_EQ(ru.applyButton()->text(), QString::fromUtf8("Применить"));
  groups.clear();
  for (auto* g : ru.findChildren<QGroupBox*>()) groups << g->title();
  EXPECT_TRUE(groups.contains("Microsoft Offoce"));
  EXPECT_FALSE(groups.contains("Archive files"));
  // Sizes are counted after decoding, since a Cyrillic letter takes two bytes in UTF-8. The 28
  // characters are a name padded to 21 and a 7-character pattern such as "(*.doc)", which starts
  // the patterns at the same position in each text.
  for (const auto& text : texts::kExtensionBoxTexts) EXPECT_EQ(QString::fromUtf8(text.ru).size(), 28) << text.ru;
  for (const auto& text : texts::kExtensionBoxTexts) EXPECT_EQ(QString::fromUtf8(text.en).size(), 28) << text.en;
}

// On a screen smaller than the dialogs (the offscreen one is 800 x 600) FILTR and AILTR open inside
// it, and Apply and the fields can be scrolled into view.
TEST(FilterDialogsOnASmallScreen, OpenInsideTheScreenWithApplyReachable) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const disk::PartitionTables tables = sampleTables();
  for (const UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
    FilterSettings settings;
    FilterDialog filtr(settings, lang, tables, false);
    AiltrDialog ailtr(settings, lang);
    // The casts give both pointers one type, which the braced list needs for the loop.
    for (QDialog* dialog : {static_cast<QDialog*>(&filtr), static_cast<QDialog*>(&ailtr)}) {
      dialog->show();
      // Runs the event loop briefly so that showing and layout are finished before the geometry is
      // read; the wait after scrolling does the same.
      QTest::qWait(10);
      EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << dialog->windowTitle().toStdString();
      QPushButton* apply = dialog == &filtr ? filtr.applyButton() : ailtr.applyButton();
      if (auto* scroll = dialog->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(apply);
      QTest::qWait(10);
      // visibleRegion is clipped by the parent widgets, so it equals the button's full rectangle
      // only when no edge is cut off by the scroll area or the window.
      EXPECT_EQ(apply->visibleRegion().boundingRect(), apply->rect()) << dialog->windowTitle().toStdString();
      dialog->hide();
    }
  }
}

class AiltrTest : public ::testing::Test {
 protected:
  FilterSettings settings;
};

TEST_F(AiltrTest, OpensFromTheRecord) {
  // Prefixes are kept as cp1251, one byte per letter, while the edit holds Unicode; the five bytes
  // must come back as five letters.
  settings.prefixes[2] = {true, "\xCE\xF2\xF7\xE5\xF2"};  // cp1251 "Отчет"
  settings.noNameFilter = false;
  AiltrDialog dlg(settings, UiLanguage::English);
  EXPECT_EQ(dlg.windowTitle(), "  SETTING THE FILTER FOR FILE SELECTION");
  EXPECT_EQ(dlg.chainEdit()->text(), "3328");
  EXPECT_TRUE(dlg.prefixBox(2)->isChecked());
  EXPECT_EQ(dlg.prefixEdit(2)->text(), QString::fromUtf8("Отчет"));
  EXPECT_FALSE(dlg.noNameFilterBox()->isChecked());
  EXPECT_TRUE(dlg.existingBox()->isChecked());
  EXPECT_FALSE(dlg.deletedBox()->isChecked());
  EXPECT_EQ(dlg.extensions()->builtinBox(texts::kSoundBoxIndex)->text(), "Audio files          (*.wav)");
  EXPECT_EQ(dlg.prefixBox(0)->text(), QString::fromUtf8("Искать файлы, начинающиеся на "));
  // No user box is checked, yet the edits accept text at once, unlike those of FILTR.
  for (int s = 0; s < kUserExtensionSlots; ++s) EXPECT_TRUE(dlg.extensions()->userEdit(s)->isEnabled());
}

// The name filter switch and the prefix boxes exclude each other: checking a prefix drops the
// switch, and turning the switch on clears the prefix boxes and their texts.
TEST_F(AiltrTest, PrefixBoxesAndNameFilterSwitch) {
  AiltrDialog dlg(settings, UiLanguage::English);
  ASSERT_TRUE(dlg.noNameFilterBox()->isChecked());
  dlg.prefixBox(1)->click();
  EXPECT_FALSE(dlg.noNameFilterBox()->isChecked());
  EXPECT_EQ(dlg.focusWidget(), dlg.prefixEdit(1));
  QTest::keyClicks(dlg.prefixEdit(1), "Rep");
  // A second prefix is filled and cleared to show that clearing a box empties its own edit and
  // leaves the neighbour's "Rep" alone.
  dlg.prefixBox(0)->click();
  QTest::keyClicks(dlg.prefixEdit(0), "Inv");
  dlg.prefixBox(0)->click();  // clearing empties its edit
  EXPECT_TRUE(dlg.prefixEdit(0)->text().isEmpty());
  EXPECT_EQ(dlg.prefixEdit(1)->text(), "Rep");
  dlg.noNameFilterBox()->click();
  for (int i = 0; i < kNamePrefixes; ++i) {
    EXPECT_FALSE(dlg.prefixBox(i)->isChecked());
    EXPECT_TRUE(dlg.prefixEdit(i)->text().isEmpty());
  }
}

TEST_F(AiltrTest, ExtensionBoxesAreIndependentUserBoxMovesFocus) {
  AiltrDialog dlg(settings, UiLanguage::English);
  dlg.extensions()->builtinBox(3)->click();
  EXPECT_FALSE(dlg.extensions()->builtinBox(3)->isChecked());
  EXPECT_TRUE(dlg.extensions()->builtinBox(4)->isChecked());
  dlg.extensions()->userBox(2)->click();
  EXPECT_EQ(dlg.focusWidget(), dlg.extensions()->userEdit(2));
  QTest::keyClicks(dlg.extensions()->userEdit(2), "ab");
  dlg.extensions()->userBox(2)->click();
  EXPECT_TRUE(dlg.extensions()->userEdit(2)->text().isEmpty());
  // Clearing the box empties the edit but does not disable it, where FILTR does both.
  EXPECT_TRUE(dlg.extensions()->userEdit(2)->isEnabled());
}

TEST_F(AiltrTest, ApplyStoresPrefixesChainAndSlotsLeavesTheRest) {
  // These four values are set away from what the dialog might write, so any store to a field that
  // AILTR does not show would be noticed at the end.
  settings.noExtensionFilter = true;
  settings.excludeSystemFiles = false;
  settings.analyticTextFile = true;
  settings.dialogCancelled = 1;
  AiltrDialog dlg(settings, UiLanguage::Russian);
  // Selecting the text first makes the typing replace "3328"; the digits would otherwise join the
  // old number.
  dlg.chainEdit()->selectAll();
  QTest::keyClicks(dlg.chainEdit(), "12x7");
  EXPECT_EQ(dlg.chainEdit()->text(), "127");  // digits only
  dlg.prefixBox(0)->click();
  dlg.prefixEdit(0)->insert(QString::fromUtf8("Отч"));
  dlg.prefixBox(2)->click();
  // Longer than a prefix may be: of the 300 characters, 255 are stored.
  dlg.prefixEdit(2)->setText(QString(300, 'x'));
  dlg.extensions()->userBox(0)->click();
  QTest::keyClicks(dlg.extensions()->userEdit(0), "nef");
  dlg.extensions()->userEdit(3)->setText("q");  // text kept even without its box
  dlg.extensions()->builtinBox(texts::kSoundBoxIndex)->click();
  dlg.deletedBox()->click();
  dlg.existingBox()->click();
  dlg.applyButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(settings.minimumChainLength, 127u);
  EXPECT_TRUE(settings.prefixes[0].enabled);
  EXPECT_EQ(settings.prefixes[0].text, "\xCE\xF2\xF7");
  EXPECT_FALSE(settings.prefixes[1].enabled);
  EXPECT_EQ(settings.prefixes[2].text, std::string(255, 'x'));
  // Nobody clicked this switch; checking the prefix boxes cleared it, and Apply stored that state.
  EXPECT_FALSE(settings.noNameFilter);
  EXPECT_TRUE(settings.userExtensions[0].enabled);
  EXPECT_EQ(std::string(settings.userExtensions[0].text.data(), 3), "NEF");
  EXPECT_FALSE(settings.userExtensions[3].enabled);
  EXPECT_EQ(std::string(settings.userExtensions[3].text.data(), 3), "Q  ");
  EXPECT_TRUE(settings.extensionFlags[texts::kSoundBoxIndex]);
  EXPECT_TRUE(settings.searchDeleted);
  EXPECT_FALSE(settings.searchExisting);
  // What AILTR does not show keeps its value.
  EXPECT_TRUE(settings.noExtensionFilter);
  EXPECT_FALSE(settings.excludeSystemFiles);
  EXPECT_TRUE(settings.analyticTextFile);
  // Apply in AILTR leaves the cancelled mark alone, whereas Apply in FILTR resets it to 0.
  EXPECT_EQ(settings.dialogCancelled, 1u);
}

// An empty chain field is stored as 0, not refused or replaced by the default. The first dialog is
// destroyed before the second opens, so the second one starts from that stored 0.
TEST_F(AiltrTest, EmptyChainGivesZeroAndClosingDiscards) {
  {
    AiltrDialog dlg(settings, UiLanguage::English);
    dlg.chainEdit()->clear();
    dlg.applyButton()->click();
    EXPECT_EQ(settings.minimumChainLength, 0u);
  }
  AiltrDialog dlg(settings, UiLanguage::English);
  dlg.show();
  dlg.chainEdit()->setText("99");
  dlg.deletedBox()->click();
  dlg.close();
  // Still the 0 from the first dialog: the 99 was typed but closed without Apply. Closing AILTR
  // does not set the cancelled mark either.
  EXPECT_EQ(settings.minimumChainLength, 0u);
  EXPECT_FALSE(settings.searchDeleted);
  EXPECT_EQ(settings.dialogCancelled, 0u);
  EXPECT_EQ(parseChainLength("4294967295"), 4294967295u);
  // Too large a number is held at the 32-bit maximum; plain wrapping would turn 9999999999 into
  // 1410065407.
  EXPECT_EQ(parseChainLength("9999999999"), 4294967295u);
}

// Every dialog in both languages shows its texts whole (saved as pictures into
// VARTENA_UI_OUTPUT when it is set, for a look at the layout).
TEST(FilterDialogPictures, EveryTextShowsWholeInBothLanguages) {
  FilterSettings s;
  const disk::PartitionTables t = sampleTables();
  for (UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
    const QString suffix = lang == UiLanguage::English ? "en" : "ru";
    FilterDialog filtr(s, lang, t, false);
    FilterDialog filtv(s, lang);
    AiltrDialog ailtr(s, lang);
    // The first pair spells out its type, so the later braces can convert to it and the three
    // dialogs share one loop.
    for (auto [widget, name] : {std::pair<QDialog*, const char*>{&filtr, "filtr"}, {&filtv, "filtv"}, {&ailtr, "ailtr"}}) {
      // Brings the dialog to its preferred size before it is shown, so the texts are measured in
      // the layout it asks for itself.
      widget->adjustSize();
      widget->show();
      // cutTexts is expected to list nothing; comparing with an empty vector instead of testing
      // for emptiness prints the offending texts on failure.
      EXPECT_EQ(vartena::testing::cutTexts(*widget), std::vector<std::string>{}) << name << " " << suffix.toStdString();
      EXPECT_TRUE(vartena::testing::savePictureWhenAsked(widget->grab().toImage(), QString(name) + "_" + suffix));
      widget->hide();
    }
  }
}

}  // namespace
}  // namespace vartena::filters::ui
