// VDN: its opening state, the drive field as it is typed, the range checks of "ANALYZING", the
// folder button and the close box.
#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "diagnostics/ui/vdn_dialog.h"
#include "ui_fixture.h"

namespace vartena::diagnostics_ui_test {
namespace {

using diagnostics::ui::VdnDialog;
using diagnostics::test::kDiskSectors;
using diagnostics::test::kFatStart;
using diagnostics::test::kNtfsStart;

class Vdn : public DiagnosticsUiFixture {};

TEST_F(Vdn, OpensWithoutADiskAndWithTheProgramFolder) {
  start(texts::UiLanguage::Russian);
  VdnDialog d(app, window.get(), folder->filePath(QStringLiteral("nosys")).toStdString());
  EXPECT_EQ(d.windowTitle().toStdString(),
            "  ВЫБОР ДИСКА ДЛЯ ДИАГНОСТИКИ ПОВЕРХНОСТИ И АНАЛИЗА НАХАДЯЩИХСЯ НА НЕМ ФАЙЛОВЫХ СТРУКТУР");
  // Without a disk there is no range to analyse, so the button waits until the drive field names a
  // valid one.
  EXPECT_FALSE(d.analyzeButton()->isEnabled());
  EXPECT_TRUE(d.firstEdit()->text().isEmpty());
  EXPECT_TRUE(d.lastEdit()->text().isEmpty());
  EXPECT_TRUE(d.ntfsBox()->isChecked());
  EXPECT_FALSE(d.fatBox()->isChecked());
  EXPECT_EQ(d.folderLabel()->text().toStdString(), app.programFolder);
  EXPECT_EQ(d.analyzeButton()->text().toStdString(), "АНАЛИЗИРОВАТЬ");
}

TEST_F(Vdn, TheDriveFieldChoosesADiskOrADrive) {
  start();
  VdnDialog d(app, window.get(), folder->filePath(QStringLiteral("nosys")).toStdString());
  // The field counts disks from 1, so "8" is disk 7. Its 4096 sectors give the inclusive range 0
  // to 4095.
  d.driveEdit()->setText(QStringLiteral("8"));
  EXPECT_TRUE(d.analyzeButton()->isEnabled());
  EXPECT_EQ(d.firstEdit()->text(), QStringLiteral("0"));
  EXPECT_EQ(d.lastEdit()->text(), QString::number(kSmallDiskSectors - 1));

  d.driveEdit()->setText(QStringLiteral("c"));
  EXPECT_EQ(d.firstEdit()->text(), QString::number(kNtfsStart));
  // A letter selects only its volume's range: C: ends one sector before the FAT volume begins. The
  // lower-case letter counts as the capital one.
  EXPECT_EQ(d.lastEdit()->text(), QString::number(kFatStart - 1));
  // A Cyrillic letter that looks like C is C.
  d.driveEdit()->setText(QString(QChar(0x0421)));
  EXPECT_EQ(d.firstEdit()->text(), QString::number(kNtfsStart));
  // Emptied so that the check in the loop below cannot be met by a message from an earlier step.
  messages.clear();

  // Only disks 0 and 7 exist, so "9" (disk 8) and "2" (disk 1) cannot be opened, and "0" lies
  // below the first number. Each refusal also empties the field.
  for (const char* wrong : {"9", "0", "2"}) {
    d.driveEdit()->setText(QString::fromLatin1(wrong));
    ASSERT_FALSE(messages.empty()) << wrong;
    EXPECT_EQ(messages.back().title, "NCORRECTLY SET TO THE PHYSICAL DISK.") << wrong;
    EXPECT_TRUE(d.driveEdit()->text().isEmpty()) << wrong;
    EXPECT_FALSE(d.analyzeButton()->isEnabled());
  }
  // The sample disk has only C: and D:, so other letters get the logical drive's message. A
  // character that is no letter is treated like a wrong disk number.
  for (const char* wrong : {"A", "b", "Z", "#"}) {
    d.driveEdit()->setText(QString::fromLatin1(wrong));
    EXPECT_EQ(messages.back().title, std::string(wrong) == "#" ? "NCORRECTLY SET TO THE PHYSICAL DISK."
                                                               : "INCORRECTLY SPECIFIED LOGICAL DRIVE")
        << wrong;
  }
}

TEST_F(Vdn, TheLetterOfTheFoldersDriveIsAConflictUntilTheFolderChanges) {
  start();
  // The program folder is the analysis folder at the start, so giving D: this mount point puts the
  // reports on the very drive to be analysed. It is set before the dialog is built.
  app.partitions.volumes[1].mountPoint = app.programFolder;  // D holds the analysis folder
  VdnDialog d(app, window.get(), folder->filePath(QStringLiteral("nosys")).toStdString());
  d.driveEdit()->setText(QStringLiteral("D"));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().title, "CONFLICT SETTINGS");
  EXPECT_NE(messages.back().text.find("this logical drive"), std::string::npos);
  EXPECT_FALSE(d.analyzeButton()->isEnabled());
  QTemporaryDir other;
  // Stands in for the system's folder dialog; `other` must live as long as the dialog may use its
  // path.
  d.setFolderChooser([&](QWidget*, const QString&) { return other.path(); });
  d.folderButton()->click();
  EXPECT_EQ(d.folder(), other.path().toStdString());
  // The same letter is typed again and is now accepted, as the new folder is no longer on D:.
  d.driveEdit()->setText(QStringLiteral("D"));
  EXPECT_TRUE(d.analyzeButton()->isEnabled());
}

TEST_F(Vdn, RangeEndsPastTheDiskAreCorrectedInPlace) {
  start();
  VdnDialog d(app, window.get(), folder->filePath(QStringLiteral("nosys")).toStdString());
  d.driveEdit()->setText(QStringLiteral("1"));
  // kDiskSectors is one past the last valid LBA, so this is the smallest beginning that has to be
  // corrected.
  d.firstEdit()->setText(QString::number(kDiskSectors));
  d.analyzeButton()->click();
  EXPECT_EQ(d.firstEdit()->text(), QStringLiteral("0"));
  // A click that corrects a field does not accept the dialog: choice() stays empty, so the user
  // sees the new value and has to click again.
  EXPECT_FALSE(d.choice());
  d.lastEdit()->setText(QStringLiteral("9999999999999"));
  d.analyzeButton()->click();
  // The end is inclusive, so the highest value it can take is the sector count less one.
  EXPECT_EQ(d.lastEdit()->text(), QString::number(kDiskSectors - 1));
  EXPECT_FALSE(d.choice());
  // A beginning after the end is refused with its message.
  d.firstEdit()->setText(QStringLiteral("500"));
  d.lastEdit()->setText(QStringLiteral("400"));
  d.analyzeButton()->click();
  EXPECT_FALSE(d.choice());
  EXPECT_EQ(messages.back().title, "THE RANGE OF SECTORS IS INCORRECT");
  // Only the beginning is changed; with the end still at 400 the range is now 100 to 400, and the
  // click is accepted.
  d.firstEdit()->setText(QStringLiteral("100"));
  d.fatBox()->setChecked(true);
  d.analyzeButton()->click();
  ASSERT_TRUE(d.choice());
  EXPECT_EQ(d.choice()->firstLba, 100u);
  EXPECT_EQ(d.choice()->lastLba, 400u);
  EXPECT_EQ(d.choice()->target.disk, 0);
  // A zero letter marks a whole physical disk; the "1" typed above has become disk 0.
  EXPECT_EQ(d.choice()->target.driveLetter, 0);
  EXPECT_TRUE(d.choice()->searchFat);
  EXPECT_EQ(d.choice()->folder, app.programFolder);
}

TEST_F(Vdn, AFolderThatIsNoneKeepsTheFormerAndTheCloseBoxEndsTheRun) {
  start();
  VdnDialog d(app, window.get(), folder->filePath(QStringLiteral("nosys")).toStdString());
  d.driveEdit()->setText(QStringLiteral("1"));
  // An empty path is what a chooser gives when no folder was picked.
  d.setFolderChooser([](QWidget*, const QString&) { return QString(); });
  d.folderButton()->click();
  EXPECT_EQ(messages.back().title, "Folder to write files analysis is incorrectly specified.");
  EXPECT_EQ(d.folder(), app.programFolder);
  // The former folder stays, but the drive has to be chosen again: the field is emptied and the
  // button disabled even though the disk itself was valid.
  EXPECT_TRUE(d.driveEdit()->text().isEmpty());
  EXPECT_FALSE(d.analyzeButton()->isEnabled());
  QCloseEvent close;
  QCoreApplication::sendEvent(&d, &close);
  // Closing VDN ends the program through the termination handler, which here only records the
  // call.
  EXPECT_EQ(terminations.size(), 1u);
}

}  // namespace
}  // namespace vartena::diagnostics_ui_test
