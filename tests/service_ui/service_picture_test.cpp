// Pictures of the service dialogs and windows in both languages, grabbed offscreen: each window
// fits a 1024 x 768 screen and shows its texts whole. Saved as PNG files only into the folder
// VARTENA_UI_OUTPUT names.
#include <QImage>
#include <QLineEdit>
#include <QAbstractButton>

#include "disk/disk_catalogue.h"
#include "fixtures/ui_pictures.h"
#include "service/ui/ddd_dialog.h"
#include "service/ui/disk_rows.h"
#include "service/ui/find_window.h"
#include "service/ui/ind_writ_window.h"
#include "service/ui/vhd_dialog.h"
#include "service/ui/wdpf_dialog.h"
#include "service/ui/writ_clon_window.h"
#include "service/ui/zz_dialog.h"
#include "service_fixture.h"

namespace vartena::service_ui_test {
namespace {

class ServicePictures : public ServiceUiTest {
 protected:
  // The window takes its preferred size before it is shown, so the limits below measure what its
  // layout asks for. A failed ASSERT leaves only this method; the caller goes on to the next
  // window.
  void grab(QWidget& w, const std::string& name) {
    w.adjustSize();
    w.show();
    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_LE(picture.width(), 1024) << name;
    EXPECT_LE(picture.height(), 768) << name;
    // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
    // print the texts that are cut.
    EXPECT_EQ(testing::cutTexts(w), std::vector<std::string>{}) << name;
    EXPECT_TRUE(testing::savePictureWhenAsked(picture, QString::fromStdString(name))) << name;
    w.hide();
  }
};

TEST_F(ServicePictures, EveryDialogAndWindowInBothLanguages) {
  // Both disks have to be added before start(), which hands the provider over. Disk 0 has 300000
  // sectors of seeded bytes; disk 1 has 400000 zeroed sectors with the write mark in sector 62.
  memory->add(0, seededBytes(300000 * 512, 1));
  memory->add(1, withMark(std::vector<std::uint8_t>(400000 * 512, 0)));
  start();
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  for (const auto lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
    for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
      records[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
    const std::string suffix = lang == texts::UiLanguage::English ? "-en" : "-ru";
    service::ui::ZzDialog zz(service::ui::ZzRole::Allow, records, app.systemDisks, lang, window.get());
    grab(zz, "zz" + suffix);
    service::ui::DddDialog ddd(records, lang, window.get());
    ddd.rows()->button(0, 0)->click();
    ddd.rows()->button(1, 1)->click();
    grab(ddd, "ddd" + suffix);
    service::ui::VhdDialog vhd(records, app.systemDisks, lang, window.get());
    // The field counts disks from one, so 2 selects disk 1, the marked one.
    vhd.diskEdit()->setText(QStringLiteral("2"));
    grab(vhd, "vhd" + suffix);
    service::ui::DumpDialogState state;
    std::string programFolder = app.programFolder;
    service::ui::WdpfDialog wdpf(records, state, programFolder, 0, lang, {}, window.get());
    wdpf.rows()->button(0, 0)->click();
    grab(wdpf, "wdpf" + suffix);

    service::CopyProgress copy;
    // A copy stopped in the middle: 120000 of 300000 sectors is 40 percent, and the last sector
    // passed to the window, 299999, agrees with this total.
    copy.operation.total = 300000;
    copy.operation.done = 120000;
    copy.operation.position = 120000;
    copy.badSectors = 2;
    service::ui::WritClonWindow writClon(window.get(), copy, 299999, "12:34:56", lang);
    // A clock with a fixed answer keeps the fields that depend on elapsed time the same in each
    // run. It is set before fill(), which writes the fields.
    writClon.setElapsedClock([] { return qint64{30000}; });
    writClon.fill();
    grab(writClon, "writ_clon" + suffix);
    service::ui::IndWritWindow indWrit(window.get(), copy, lang);
    indWrit.setElapsedClock([] { return qint64{3000}; });
    indWrit.fill();
    grab(indWrit, "ind_writ" + suffix);
    service::ZeroProgress zero;
    zero.operation.total = 400000;
    zero.operation.done = 100000;
    zero.operation.position = 100000;
    // The byte count is separate from the sector counters, so it is set to agree with them: 100000
    // sectors are 51,200,000 bytes, a quarter of disk 1.
    zero.bytesWritten = 100000ULL * 512;
    service::ui::FindWindow find(window.get(), zero, 1, records[1].geometry, true, lang);
    find.setElapsedClock([] { return qint64{4000}; });
    find.fill();
    grab(find, "find" + suffix);
  }
}

}  // namespace
}  // namespace vartena::service_ui_test
