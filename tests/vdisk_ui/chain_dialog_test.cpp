// V_DISK offscreen and command 2107: an import fills the start, the cluster size and the rows and
// the reconstruction runs to 801 with the chains' browser title; typed rows are checked when their
// box is set; an import that finds nothing says so; the close box starts nothing; pictures of the
// dialog in both languages.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <set>

#include "texts/chain_texts.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"
#include "vdisk/ui/chain_command.h"
#include "vdisk/ui/chain_dialog.h"
#include "vdisk/ui/disk_choice_list.h"
#include "vdisk_ui/vdisk_fixture.h"
#include "widgets/command_ids.h"

namespace vartena::vdisk_ui_test {
namespace {

using vdisk::ChainImportKind;
using vdisk::ui::ChainDialog;

// Drives the fragment-chain dialog and its command offscreen, first through dialogs the tests
// build themselves, then through the main window. Each test calls start() before anything else,
// since the dialog is built from the fixture's app state. For the command path, script() installs
// a runner that receives the dialog in place of a user; dispatchCommand() then opens it, and the
// outcome is read from the messages, the posted commands and the result file.
class ChainDialogTest : public VdiskUiFixture {
 protected:
  // The runner goes back before the base fixture is torn down, because a script may capture locals
  // of the test by reference and must not outlive it.
  void TearDown() override {
    vdisk::ui::setChainDialogRunner(m_previous);
    VdiskUiFixture::TearDown();
  }
  // Call this once per test: a second call would store the first script in m_previous, and
  // TearDown() would then install that one.
  void script(std::function<void(ChainDialog&)> s) { m_previous = vdisk::ui::setChainDialogRunner(std::move(s)); }
  std::unique_ptr<ChainDialog> dialog() {
    return std::make_unique<ChainDialog>(app.virtualDisk, *app.disks, app.partitions, app.language, nullptr);
  }
  // The lookup is by object name, and the cast gives null when the object is absent or of another
  // type.
  vdisk::ui::ChainCommand* command() const {
    return dynamic_cast<vdisk::ui::ChainCommand*>(window->findChild<QObject*>(QStringLiteral("vartenaChainCommand")));
  }
  // The disk has to be chosen first: the import buttons are disabled until then, and click() on a
  // disabled button does nothing.
  static void import(ChainDialog& d, ChainImportKind kind, disk::Lba lba) {
    d.diskList()->button(0)->click();
    d.importEdit(kind)->setText(QString::number(lba));
    d.importButton(kind)->click();
  }
  // An unreadable result gives an empty set, so the comparison with the expected names fails
  // instead of the test crashing. Being a set, it does not show a name that occurs twice.
  std::set<std::string> resultFiles() const {
    std::set<std::string> names;
    auto read = tree::readResultFile(resultPath());
    if (!read.ok()) return names;
    tree::TreeTable table(read.value());
    for (std::size_t i = 1; i < table.size(); ++i)
      if (!table.isFolder(i) && !table.isSystemFile(i)) names.insert(table.fullName(i));
    return names;
  }

  vdisk::ui::ChainDialogRunner m_previous;
};

TEST_F(ChainDialogTest, AnImportFillsTheRowsAndTheChainsAreRebuiltTo801) {
  start();
  {
    auto fresh = dialog();
    EXPECT_FALSE(fresh->importButton(ChainImportKind::BootSector)->isEnabled()) << "no disk chosen yet";
    EXPECT_FALSE(fresh->runButton()->isEnabled());
  }
  // Three entrances to one volume must fill the same fields. A record takes two sectors, so record
  // n lies at kMftLba + 2n: record 32 of an MFT at 2080 is at 2144.
  for (const auto& [kind, lba] : {std::pair{ChainImportKind::BootSector, kStart},
                                  std::pair{ChainImportKind::MftStart, kMftLba},
                                  std::pair{ChainImportKind::FileRecord, kMftLba + 2 * lost.reportRecord}}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto d = dialog();
    import(*d, kind, lba);
    EXPECT_TRUE(messages.empty()) << messages.front().title;
    EXPECT_EQ(d->startEdit()->text(), QString::number(kStart));
    EXPECT_EQ(d->clusterEdit()->text(), QString::number(kSpc));
    EXPECT_TRUE(d->rowBox(0)->isChecked());
    EXPECT_EQ(d->rowStart(0)->text(), QString::number(kMftLba));
    // Only a non-empty range is required, not an exact end. Text that is no plain number converts
    // to 0 and fails too.
    EXPECT_GT(d->rowEnd(0)->text().toULongLong(), kMftLba);
  }

  script([&](ChainDialog& d) {
    import(d, ChainImportKind::BootSector, kStart);
    d.runButton()->click();
  });
  // The script must be in place by now, as the dialog this command opens is handed to it.
  window->dispatchCommand(widgets::cmd::kVirtualFromChains);
  EXPECT_EQ(app.viewMode, 0) << "the disk table is shown under the dialog";
  vdisk::ui::ChainCommand* c = command();
  ASSERT_NE(c, nullptr);
  // The reconstruction goes on after the dispatch returns, so the posted command and the result
  // file are looked at only after this wait.
  ASSERT_TRUE(waitFor([c] { return c->busy(); }));
  EXPECT_EQ(posted, std::vector<int>{widgets::cmd::kOpenNtfsTree});
  EXPECT_TRUE(messages.empty()) << messages.front().text;
  // Addresses are compared, so an equal text held in another object would not pass.
  EXPECT_EQ(app.scanTitle, &texts::kChainBrowserTitle);
  EXPECT_EQ(app.lastScanLetter, 0);
  const std::set<std::string> expected(lost.files.begin(), lost.files.end());
  EXPECT_EQ(resultFiles(), expected);
  auto read = tree::readResultFile(resultPath());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().header.volumeStart, kStart);
  EXPECT_EQ(read.value().header.serial, app.partitions.disks[0].record.serial);
}

TEST_F(ChainDialogTest, TypedRowsAreCheckedAndAFailedImportSaysSo) {
  start();
  auto d = dialog();
  d->diskList()->button(0)->click();
  d->startEdit()->setText(QString::number(kStart));
  d->clusterEdit()->setText(QString::number(kSpc));
  // The end is exclusive. On this disk, whose last sector is 19455, an end of 19456 is accepted
  // and 19457 is refused; a start of 2047 is one sector before the virtual disk at 2048.
  struct Case {
    disk::Lba start;
    disk::Lba end;
    bool valid;
  } cases[] = {{kStart - 1, kMftLba, false},           // before the virtual disk
               {kMftLba, kMftLba, false},              // empty
               {kMftLba, kDiskSectors + 1, false},     // past the disk
               {kMftLba, kDiskSectors, true}};
  // The valid case stays last: a refused row has its box cleared, so the next setChecked(true) is
  // a change again, while a box left checked would not signal anything.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    messages.clear();
    d->rowStart(2)->setText(QString::number(c.start));
    d->rowEnd(2)->setText(QString::number(c.end));
    // Setting the box is what triggers the check, so both fields are filled before it.
    d->rowBox(2)->setChecked(true);
    EXPECT_EQ(d->rowBox(2)->isChecked(), c.valid);
    ASSERT_EQ(messages.size(), c.valid ? 0u : 1u);
    if (!c.valid) {
      EXPECT_EQ(messages[0].title, "Incorrect parameters of the MFT fragment");
      EXPECT_TRUE(d->rowStart(2)->text().isEmpty());
    }
  }
  // Imports of LBA 0, of a sector that is none of the structures, of a FILE record whose MFT start
  // holds no $MFT (a copy of one far from its MFT): each its own message, the rows empty.
  const disk::Lba copied = kStart + 8000;
  {
    // The block closes the writing handle before the dialog reads the disk. The 1024 bytes are one
    // whole record, so the copy passes as a FILE record and fails only at the later search for the
    // chain.
    auto opened = app.disks->open(0, disk::OpenMode::ReadWrite);
    ASSERT_TRUE(opened.ok());
    std::vector<std::uint8_t> record(1024);
    ASSERT_TRUE(opened.value()->read(kMftLba + 2 * lost.reportRecord, record).ok);
    ASSERT_TRUE(opened.value()->write(copied, record).ok);
  }
  // The title follows the kind of import, except in the last case, where the record is good and
  // the chain is missing.
  struct Import {
    ChainImportKind kind;
    disk::Lba lba;
    const char* title;
  } imports[] = {{ChainImportKind::BootSector, 0, "Error setting the boot sector address."},
                 {ChainImportKind::BootSector, kMftLba, "Error setting the boot sector address."},
                 {ChainImportKind::MftStart, kStart, "Error specify the address of the MFT."},
                 {ChainImportKind::FileRecord, kStart + 1, "Error specify the address of a file record FILE Record."},
                 {ChainImportKind::FileRecord, copied, "The program was unable to find a chain of MFT fragments."}};
  for (const Import& i : imports) {
    SCOPED_TRACE(i.title);
    messages.clear();
    d->importEdit(i.kind)->setText(QString::number(i.lba));
    d->importButton(i.kind)->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, i.title);
    // Row 2 still held the valid range typed above, so the first failed import proves that the
    // rows are emptied.
    EXPECT_FALSE(d->rowBox(2)->isChecked());
  }

  // The close box cancels: nothing runs and the recovery commands stay.
  script([](ChainDialog& dlg) { dlg.reject(); });
  window->dispatchCommand(widgets::cmd::kVirtualFromChains);
  EXPECT_TRUE(terminations.empty());
  EXPECT_FALSE(command()->busy());
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(window->action(widgets::cmd::kVirtualFromChains)->isEnabled());
}

class ChainPicturesTest : public ChainDialogTest {
 protected:
  // The language goes to start(), since dialog() takes it from the app. Title and button are
  // compared with the text table, so a reworded text does not break this test.
  void picture(texts::UiLanguage lang, const QString& name) {
    start(lang);
    auto d = dialog();
    import(*d, ChainImportKind::MftStart, kMftLba);
    EXPECT_TRUE(messages.empty());
    d->show();
    const QImage shot = d->grab().toImage();
    EXPECT_LE(shot.width(), 1280);
    EXPECT_LE(shot.height(), 1000);
    EXPECT_TRUE(shot.save(QDir(grabFolder()).filePath(name)));
    EXPECT_EQ(d->windowTitle().toStdString(), texts::kChainTitle.in(lang));
    EXPECT_EQ(d->runButton()->text().toStdString(), texts::kChainRun.in(lang));
  }
};

TEST_F(ChainPicturesTest, English) { picture(texts::UiLanguage::English, QStringLiteral("v_disk_en.png")); }
TEST_F(ChainPicturesTest, Russian) { picture(texts::UiLanguage::Russian, QStringLiteral("v_disk_ru.png")); }

}  // namespace
}  // namespace vartena::vdisk_ui_test
