// Grabbed pictures of the viewer's screens: the hexadecimal view and the FILE record view in both
// languages, written into a temporary folder ($VARTENA_UI_OUTPUT when set, for the README).
#include <QDir>
#include <QImage>

#include "fixtures/temp_dir.h"
#include "widgets/command_ids.h"
#include "viewer/ui/lsc_dialog.h"
#include "viewer/ui/rsc_dialog.h"
#include "viewer/ui/vnmftv_dialog.h"
#include "viewer/ui/vpgpt_dialog.h"
#include "viewer/ui/vpsector_dialog.h"
#include "viewer_fixture.h"

namespace vartena::viewer_ui_test {
namespace {

class ViewerPictures : public ViewerFixture {};

TEST_F(ViewerPictures, HexAndFileRecordScreens) {
  for (auto lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
    disks = testing::MemoryDiskProvider{};
    window.reset();
    start(lang);
    testing::TempDir temp;
    const QString dir = qEnvironmentVariable("VARTENA_UI_OUTPUT", QString::fromStdString(temp.path()));
    QDir().mkpath(dir);
    const QString suffix = lang == texts::UiLanguage::Russian ? QStringLiteral("_ru") : QString();
    // The $MFT record of C: in the hexadecimal view and as a FILE record.
    onDialog = [](QDialog& dialog) {
      auto* vnmft = dynamic_cast<viewer::ui::VnmftDialog*>(&dialog);
      ASSERT_NE(vnmft, nullptr);
      vnmft->letterEdit()->setText(QStringLiteral("C"));
      Q_EMIT vnmft->letterEdit()->textEdited(QStringLiteral("C"));
      vnmft->recordEdit()->setValue(0);
      vnmft->okButton()->click();
    };
    window->dispatchCommand(widgets::cmd::kMftRecord);
    ASSERT_EQ(app.viewMode, 'M');
    window->show();
    ASSERT_TRUE(window->grab().toImage().save(dir + "/viewer_file_record" + suffix + ".png"));
    window->dispatchCommand(widgets::cmd::kViewHex);
    ASSERT_EQ(app.viewMode, 'H');
    ASSERT_TRUE(window->grab().toImage().save(dir + "/viewer_hex" + suffix + ".png"));
    for (auto [id, name] : {std::pair{widgets::cmd::kViewNtfsBoot, "ntfs_boot"}, {widgets::cmd::kViewPartitionTable, "mbr"},
                            {widgets::cmd::kViewFatDirectory, "fat_dir"}, {widgets::cmd::kViewFatTable, "fat32"}}) {
      window->dispatchCommand(widgets::cmd::kDiskStart);
      window->dispatchCommand(id);
      ASSERT_TRUE(window->grab().toImage().save(dir + "/viewer_" + name + suffix + ".png"));
    }
  }
}

// The six start dialogs, each grabbed as it opens over the demo disk.
TEST_F(ViewerPictures, StartDialogs) {
  start();
  testing::TempDir temp;
  const QString dir = qEnvironmentVariable("VARTENA_UI_OUTPUT", QString::fromStdString(temp.path()));
  int grabbed = 0;
  onDialog = [&](QDialog& dialog) {
    if (auto* lsc = dynamic_cast<viewer::ui::LscDialog*>(&dialog); lsc && lsc->letterEdit()) lsc->letterEdit()->setText("C");
    dialog.adjustSize();
    const QImage picture = dialog.grab().toImage();
    EXPECT_GT(picture.width(), 200);
    ASSERT_TRUE(picture.save(dir + QStringLiteral("/dialog_%1.png").arg(++grabbed)));
    dialog.reject();
  };
  for (int id : {widgets::cmd::kPhysicalSector, widgets::cmd::kLogicalSector, widgets::cmd::kPartitionCluster,
                 widgets::cmd::kMftRecord, widgets::cmd::kGptCopy}) {
    window->dispatchCommand(id);
  }
  viewer::ViewedVolume vd;
  vd.start = 2048;
  vd.fsKind = disk::FsKind::Ntfs;
  vd.sectorsPerCluster = 8;
  vd.mftLcn = 4;
  viewer::ui::openVirtualDiskView(*window, vd, viewer::ui::VirtualTarget::MftRecord);
  EXPECT_EQ(grabbed, 6);
  EXPECT_EQ(dialogs.size(), 6u);
}

}  // namespace
}  // namespace vartena::viewer_ui_test
