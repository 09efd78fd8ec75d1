// Grabbed pictures of the viewer's screens (the hexadecimal view, the FILE record view and the
// structure views, in both languages) and of its start dialogs: every text lies whole inside the
// window or dialog that shows it. Saved into VARTENA_UI_OUTPUT when it is set (the README's).
#include <QImage>

#include "fixtures/ui_pictures.h"
#include "widgets/command_ids.h"
#include "viewer/ui/lsc_dialog.h"
#include "viewer/ui/rsc_dialog.h"
#include "viewer/ui/viewer_painter.h"
#include "viewer/ui/vnmftv_dialog.h"
#include "viewer/ui/vpgpt_dialog.h"
#include "viewer/ui/vpsector_dialog.h"
#include "viewer_fixture.h"

namespace vartena::viewer_ui_test {
namespace {

class ViewerPictures : public ViewerFixture {};

// The texts of the screen whose characters reach past the client area (width x height pixels).
std::vector<std::string> textsPastTheEdges(const viewer::ViewerScreen& layout, int width, int height) {
  std::vector<std::string> past;
  for (const viewer::ScreenBlock& b : layout.blocks) {
    for (std::size_t i = 0; i < b.lines.size(); ++i) {
      const std::size_t shown = b.lines[i].find_last_not_of(' ') + 1;  // the padding shows nothing
      const int right = b.x + static_cast<int>(shown) * viewer::kCellWidth;
      const int bottom = b.y + static_cast<int>(i + 1) * viewer::kCellHeight;
      if (right > width || bottom > height) past.push_back(b.lines[i]);
    }
  }
  return past;
}

TEST_F(ViewerPictures, HexAndFileRecordScreens) {
  for (auto lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
    disks = testing::MemoryDiskProvider{};
    window.reset();
    start(lang);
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
    const auto shows = [&](const char* name) {
      SCOPED_TRACE(name);
      const QSize area = window->screen()->size();
      EXPECT_EQ(textsPastTheEdges(viewer::ui::viewerScreen(app), area.width(), area.height()),
                std::vector<std::string>{});
      EXPECT_TRUE(testing::savePictureWhenAsked(window->grab().toImage(), QStringLiteral("viewer_") + name + suffix));
    };
    shows("file_record");
    window->dispatchCommand(widgets::cmd::kViewHex);
    ASSERT_EQ(app.viewMode, 'H');
    shows("hex");
    for (auto [id, name] : {std::pair{widgets::cmd::kViewNtfsBoot, "ntfs_boot"}, {widgets::cmd::kViewPartitionTable, "mbr"},
                            {widgets::cmd::kViewFatDirectory, "fat_dir"}, {widgets::cmd::kViewFatTable, "fat32"}}) {
      window->dispatchCommand(widgets::cmd::kDiskStart);
      window->dispatchCommand(id);
      shows(name);
    }
  }
}

// The six start dialogs, each grabbed as it opens over the demo disk.
TEST_F(ViewerPictures, StartDialogs) {
  start();
  int grabbed = 0;
  onDialog = [&](QDialog& dialog) {
    if (auto* lsc = dynamic_cast<viewer::ui::LscDialog*>(&dialog); lsc && lsc->letterEdit()) lsc->letterEdit()->setText("C");
    dialog.adjustSize();
    dialog.show();
    EXPECT_EQ(testing::cutTexts(dialog), std::vector<std::string>{}) << dialog.windowTitle().toStdString();
    EXPECT_TRUE(testing::savePictureWhenAsked(dialog.grab().toImage(), QStringLiteral("dialog_%1").arg(++grabbed)));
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
