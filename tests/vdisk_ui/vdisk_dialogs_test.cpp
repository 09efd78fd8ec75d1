// V_BOOT, V_MFT and V_FR offscreen: APPLY and what the fields, the compliance field and the
// buttons show for each kind of structure, in both languages; the stored parameters shown again
// when a dialog opens anew; the viewer's buttons; and pictures of the three dialogs.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>

#include "disk/le_bytes.h"
#include "vdisk/ui/disk_choice_list.h"
#include "vdisk_ui/vdisk_fixture.h"
#include "widgets/command_ids.h"

namespace vartena::vdisk_ui_test {
namespace {

using vdisk::ui::DialogKind;
using vdisk::ui::VirtualDiskDialog;

// Works the three virtual disk dialogs offscreen: a disk is chosen, an LBA typed and APPLY
// pressed, then the fields, the compliance text and the enabled buttons are compared with the
// volume the fixture built. All dialogs of a test share app.virtualDisk, so what one computes is
// what the next opens with, and the order of the steps matters. Each test calls start() first. The
// viewer test also goes through the window's commands, with a script acting on the dialog.
class VdiskDialogsTest : public VdiskUiFixture {
 protected:
  // Chooses disk n as the user would (a click on its button) and applies lba.
  static void applyOn(VirtualDiskDialog& d, disk::DiskNumber n, const QString& lba) {
    // The disk comes first, because APPLY is disabled until one is chosen and a disabled button
    // ignores the mouse.
    d.diskList()->button(n)->click();
    d.lbaEdit()->setText(lba);
    QTest::mouseClick(d.applyButton(), Qt::LeftButton);
  }
};

TEST_F(VdiskDialogsTest, VBootFromTheBootSectorOrItsCopyEnablesTheReconstruction) {
  start();
  auto d = dialog(DialogKind::Boot);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Modeling directory tree at the address of BOOT sector."));
  EXPECT_FALSE(d->applyButton()->isEnabled()) << "no disk chosen yet";
  EXPECT_FALSE(d->runButton()->isEnabled());
  EXPECT_FALSE(d->diskList()->button(2)->isEnabled()) << "an absent disk cannot be chosen";

  // NTFS keeps a copy of the boot sector in the volume's last sector. Both addresses must give the
  // same volume start, so for the copy the start has to be worked out and cannot be the LBA typed.
  for (const QString& lba : {QStringLiteral("2048"), QString::number(kStart + kVolumeSectors - 1)}) {
    SCOPED_TRACE(lba.toStdString());
    applyOn(*d, 0, lba);
    EXPECT_EQ(d->complianceText(), QStringLiteral("MFT"));
    EXPECT_TRUE(d->runButton()->isEnabled());
    EXPECT_TRUE(d->fileSystemButton(vdisk::FsType::Ntfs)->isChecked());
    EXPECT_EQ(d->valueText(1), QStringLiteral("8"));         // sectors per cluster
    EXPECT_EQ(d->valueText(2), QStringLiteral("4"));         // $MFT cluster
    // Volume start plus MFT cluster times cluster size: 2048 + 4 × 8 = 2080, shown with its digits
    // grouped.
    EXPECT_EQ(d->valueText(7), QStringLiteral("2 080"));     // the MFT's start
    EXPECT_EQ(app.virtualDisk.volumeStart, kStart);
  }
  // An LBA beyond the disk is its last sector, shown back grouped; nothing is found there.
  applyOn(*d, 0, QStringLiteral("999999999999"));
  EXPECT_EQ(d->lbaEdit()->text(), QStringLiteral("19 455"));  // the disk's last sector
  EXPECT_EQ(d->complianceText(), QString());
  // The loop left the button enabled, so this shows that a failed APPLY takes back the earlier
  // result.
  EXPECT_FALSE(d->runButton()->isEnabled());
  EXPECT_FALSE(d->fileSystemButton(vdisk::FsType::Ntfs)->isChecked());
}

TEST_F(VdiskDialogsTest, VBootShowsAFat32BootSectorAndABootSectorWithoutItsMft) {
  // A FAT32 boot sector and an NTFS boot sector whose MFT cluster holds no $MFT, on disk 0.
  start();
  {
    auto opened = app.disks->open(0, disk::OpenMode::ReadWrite);
    ASSERT_TRUE(opened.ok());
    // Only the type, the sector size and the fields the dialog shows are filled; all else stays
    // zero. The 8, 32, 321 and 2 come back below as values 1, 3, 4 and 5.
    std::vector<std::uint8_t> fat(512, 0);
    disk::putBytes(fat, 0x52, "FAT32   ", 8);
    disk::put16(fat, 0x0B, 512);
    disk::put8(fat, 0x0D, 8);
    disk::put16(fat, 0x0E, 32);
    disk::put32(fat, 0x24, 321);
    disk::put32(fat, 0x2C, 2);
    // Sectors 100 and 200 lie before the volume's start at 2048, so writing there leaves the
    // volume intact.
    ASSERT_TRUE(opened.value()->write(100, fat).ok);
    std::vector<std::uint8_t> boot(512);
    ASSERT_TRUE(opened.value()->read(kStart, boot).ok);
    // The MFT cluster goes from 4 to 7, which is 24 sectors further on. The rest is the real boot
    // sector, so it is still recognised and only the search for $MFT fails, with a compliance text
    // of its own.
    disk::put64(boot, 0x30, kMftLcn + 3);
    ASSERT_TRUE(opened.value()->write(200, boot).ok);
  }
  auto d = dialog(DialogKind::Boot);
  applyOn(*d, 0, QStringLiteral("100"));
  EXPECT_EQ(d->complianceText(), QStringLiteral("FAT-32"));
  EXPECT_TRUE(d->fileSystemButton(vdisk::FsType::Fat32)->isChecked());
  EXPECT_EQ(d->valueText(1), QStringLiteral("8"));
  EXPECT_EQ(d->valueText(3), QStringLiteral("32"));
  EXPECT_EQ(d->valueText(4), QStringLiteral("321"));
  EXPECT_EQ(d->valueText(5), QStringLiteral("2"));
  // A recognised FAT32 sector fills the fields but does not allow the run.
  EXPECT_FALSE(d->runButton()->isEnabled());

  applyOn(*d, 0, QStringLiteral("200"));
  EXPECT_EQ(d->complianceText(), QStringLiteral("There is no $MFT"));
  EXPECT_FALSE(d->runButton()->isEnabled());
}

TEST_F(VdiskDialogsTest, VMftAndVFrComputeTheSameVolumeAndSayWhatIsWrong) {
  start();
  auto m = dialog(DialogKind::Mft);
  EXPECT_EQ(m->windowTitle(), QStringLiteral("Modeling the directory tree beginning at address MFT"));
  applyOn(*m, 0, QStringLiteral("2080"));
  EXPECT_EQ(m->complianceText(), QStringLiteral("MFT"));
  // The way back from the MFT: 2080 - 4 × 8 = 2048, the values the boot sector gives.
  EXPECT_EQ(m->valueText(0), QStringLiteral("2 048"));
  EXPECT_EQ(m->valueText(1), QStringLiteral("8"));
  EXPECT_EQ(m->valueText(2), QStringLiteral("4"));
  EXPECT_TRUE(m->runButton()->isEnabled());
  // A record that is no $MFT empties everything.
  applyOn(*m, 0, QStringLiteral("2082"));
  // 2082 is 2080 + 2 × 1, so it holds record 1 of the same MFT: a place inside the table is not
  // enough, it must be its first record.
  EXPECT_EQ(m->complianceText(), QString());
  EXPECT_EQ(m->valueText(0), QString());
  EXPECT_FALSE(m->runButton()->isEnabled());

  auto r = dialog(DialogKind::Record);
  EXPECT_EQ(r->windowTitle(), QStringLiteral("Modeling the directory tree from FILE Record"));
  // The record must be that of a file; a folder's record is refused further down.
  applyOn(*r, 0, QString::number(kMftLba + 2 * lost.reportRecord));
  EXPECT_EQ(r->lineText(0), QStringLiteral("The FILE Record is correct"));
  // The runs of blanks and the one at the end belong to the text compared.
  EXPECT_EQ(r->lineText(1), QStringLiteral("Calculated the address of beginning of MFT         2 080 in cluster 8 sectors "));
  EXPECT_EQ(r->lineText(3), QStringLiteral("Billing address of the beginning of the boot sector (BOOT)         2 048"));
  EXPECT_EQ(r->valueText(0), QStringLiteral("2 048"));
  EXPECT_EQ(r->valueText(1), QStringLiteral("2 080"));
  EXPECT_EQ(r->complianceText(), QStringLiteral("MFT"));
  EXPECT_TRUE(r->runButton()->isEnabled());
  // The folder "Docs" (record 32).
  applyOn(*r, 0, QString::number(kMftLba + 2 * 32));
  // Record 32 lies at 2080 + 64 = 2144, in the same MFT as the file before it, yet a folder stops
  // the computation and the values of that file are emptied.
  EXPECT_EQ(r->lineText(1), QStringLiteral("This record FILE Record is about folder"));
  EXPECT_EQ(r->complianceText(), QStringLiteral("This is the folder"));
  EXPECT_FALSE(r->runButton()->isEnabled());
  EXPECT_EQ(r->valueText(0), QString());
}

TEST_F(VdiskDialogsTest, ADialogOpenedAgainShowsTheStoredValuesAndAnotherDiskEmptiesThem) {
  start();
  {
    // This dialog is gone before the next one opens, so what the next one shows can only come from
    // the stored parameters.
    auto d = dialog(DialogKind::Boot);
    applyOn(*d, 0, QStringLiteral("2048"));
    ASSERT_EQ(d->complianceText(), QStringLiteral("MFT"));
  }
  auto again = dialog(DialogKind::Boot);
  EXPECT_TRUE(again->diskList()->button(0)->isChecked());
  EXPECT_EQ(again->lbaEdit()->text(), QStringLiteral("2 048"));
  EXPECT_EQ(again->complianceText(), QStringLiteral("MFT"));
  EXPECT_TRUE(again->runButton()->isEnabled());
  // V_MFT opens on the MFT start the boot sector gave.
  auto mft = dialog(DialogKind::Mft);
  // The field takes the computed MFT start, not the 2048 typed in the first dialog.
  EXPECT_EQ(mft->lbaEdit()->text(), QStringLiteral("2 080"));
  EXPECT_EQ(mft->complianceText(), QStringLiteral("MFT"));
  // Choosing a disk clears what was computed on the other.
  mft->diskList()->button(1)->click();
  EXPECT_EQ(mft->complianceText(), QString());
  EXPECT_FALSE(mft->runButton()->isEnabled());
  // The click alone changes the shared parameters, without APPLY: the old result is no longer
  // consistent and the new disk is already stored.
  EXPECT_FALSE(app.virtualDisk.consistent);
  EXPECT_EQ(app.virtualDisk.disk, std::optional<disk::DiskNumber>(1));
}

TEST_F(VdiskDialogsTest, RunReconstructionBuildsTheTableAndAsksFor2207) {
  start();
  auto d = dialog(DialogKind::Boot);
  applyOn(*d, 0, QStringLiteral("2048"));
  d->show();
  QTest::mouseClick(d->runButton(), Qt::LeftButton);
  // The dialog only names the command to run next and closes as accepted; the fragment table is
  // already in the shared parameters by then.
  EXPECT_EQ(d->followUp(), widgets::cmd::kVirtualDiskTree);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(app.virtualDisk.fragments.size(), 2u);
  // 96 records of two sectors take 192 sectors, or 24 clusters of 8, spread over the two
  // fragments.
  EXPECT_EQ(app.virtualDisk.mftRecordCount, 96u);
  EXPECT_EQ(app.virtualDisk.fragments.front().lba, kMftLba);
}

TEST_F(VdiskDialogsTest, TheViewerButtonsPostTheirCommandsOnlyWhenTheViewerHandlesThem) {
  start();
  {
    // The callback tells the dialog whether a command has a handler. Here it denies every one, so
    // the buttons stay disabled although the computation succeeds. That computation stays in
    // app.virtualDisk, and the loop below relies on it.
    VirtualDiskDialog d(DialogKind::Boot, app.virtualDisk, *app.disks, app.partitions, app.language,
                        [](int) { return false; }, window.get());
    applyOn(d, 0, QStringLiteral("2048"));
    EXPECT_FALSE(d.sectorButton()->isEnabled()) << "no viewer: no way to open it";
    EXPECT_FALSE(d.clusterButton()->isEnabled());
    EXPECT_FALSE(d.mftButton()->isEnabled());
  }
  // The viewer's handlers, as recorders.
  for (int id : {widgets::cmd::kVirtualSector, widgets::cmd::kVirtualCluster, widgets::cmd::kVirtualMftRecord})
    window->commands().add(id, [this, id] { posted.push_back(id); });
  // Pointers to the getters let one loop press each button and expect its command.
  struct Case {
    QPushButton* (VirtualDiskDialog::*button)() const;
    int command;
  } cases[] = {{&VirtualDiskDialog::sectorButton, widgets::cmd::kVirtualSector},
               {&VirtualDiskDialog::clusterButton, widgets::cmd::kVirtualCluster},
               {&VirtualDiskDialog::mftButton, widgets::cmd::kVirtualMftRecord}};
  for (const Case& c : cases) {
    posted.clear();
    // Cleared in each round, so that the volume checked below was set by this round's button.
    app.viewer.virtualVolume.reset();
    // No LBA is applied here: the dialog opens on the parameters stored above. A failed ASSERT
    // leaves only the lambda, but the comparison of posted then fails as well.
    scriptDialog([&c](VirtualDiskDialog& d) {
      ASSERT_TRUE((d.*c.button)()->isEnabled());
      QTest::mouseClick((d.*c.button)(), Qt::LeftButton);
    });
    window->dispatchCommand(widgets::cmd::kVirtualFromBoot);
    // Lets a command still waiting in the event queue reach its recorder before the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, std::vector<int>{c.command});
    // The viewer counts in the virtual disk the dialog computed.
    ASSERT_TRUE(app.viewer.virtualVolume.has_value());
    const viewer::ViewedVolume& v = *app.viewer.virtualVolume;
    EXPECT_EQ(v.disk, 0);
    EXPECT_EQ(v.start, kStart);
    EXPECT_EQ(v.sectors, kVolumeSectors);
    EXPECT_EQ(v.fsKind, disk::FsKind::Ntfs);
    EXPECT_EQ(v.sectorsPerCluster, kSpc);
    EXPECT_EQ(v.mftLcn, kMftLcn);
    // The mirror lies in the middle of the volume, with the last sector left out for the boot
    // sector's copy. With integer division, 16384 sectors of 8 per cluster would give 16383 / 8 =
    // 2047, then 2047 / 2 = 1023.
    EXPECT_EQ(v.mftMirrLcn, (kVolumeSectors - 1) / kSpc / 2);
  }
}

class VdiskPicturesTest : public VdiskDialogsTest {
 protected:
  void pictures(texts::UiLanguage lang) {
    start(lang);
    const QString suffix = lang == texts::UiLanguage::English ? QStringLiteral("en") : QStringLiteral("ru");
    // Each address suits its dialog and all three lead to the same volume, so one compliance check
    // serves for every picture. The Record entry stays last because the Russian test opens that
    // dialog again on its result.
    const struct {
      DialogKind kind;
      QString lba;
      const char* name;
    } shots[] = {{DialogKind::Boot, QStringLiteral("2048"), "v_boot"},
                 {DialogKind::Mft, QStringLiteral("2080"), "v_mft"},
                 {DialogKind::Record, QString::number(kMftLba + 2 * lost.reportRecord), "v_fr"}};
    for (const auto& shot : shots) {
      auto d = dialog(shot.kind);
      applyOn(*d, 0, shot.lba);
      EXPECT_EQ(d->complianceText(), QStringLiteral("MFT"));
      d->show();
      const QImage picture = d->grab().toImage();
      EXPECT_LE(picture.width(), 1280);
      EXPECT_LE(picture.height(), 1000);
      // The suffix keeps the languages apart, as in v_boot_en.png and v_boot_ru.png.
      EXPECT_TRUE(picture.save(QDir(grabFolder()).filePath(QString::fromLatin1(shot.name) + "_" + suffix + ".png")));
    }
  }
};

TEST_F(VdiskPicturesTest, English) { pictures(texts::UiLanguage::English); }

// The Russian texts are written out here, so a wrong entry in the text table is noticed; the first
// line and the compliance text must appear without a new APPLY.
TEST_F(VdiskPicturesTest, Russian) {
  pictures(texts::UiLanguage::Russian);
  auto d = dialog(DialogKind::Record);  // repeats the last computation
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Моделирование дерева каталогов по записи FILE Record"));
  EXPECT_EQ(d->runButton()->text(), QStringLiteral("ЗАПУСК РЕКОНСТРУКЦИИ"));
  EXPECT_EQ(d->lineText(0), QStringLiteral("Запись FILE Record корректна"));
  EXPECT_EQ(d->complianceText(), QStringLiteral("MFT"));
}

}  // namespace
}  // namespace vartena::vdisk_ui_test
