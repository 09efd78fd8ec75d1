// The browser over a scanned volume whose names code page 1251 cannot hold: the folder tree and
// the list show each name whole, as the volume holds it. Grabbed to PNG for the eye.
#include <QImage>
#include <QTreeView>

#include "browser_fixture.h"

namespace vartena::browser_ui_test {
namespace {

TEST(BrowserFullNames, TreeAndListShowNamesWhole) {
  sample::NtfsBuilder b({});
  const std::uint8_t data[] = {'d', 'a', 't', 'a'};
  const std::uint32_t cyr = b.addFolder(sample::NtfsBuilder::kRootRecord, "Отчёты ЁёІіЇїЄєҐґ").value();
  const std::uint32_t cjk = b.addFolder(cyr, "中文目录").value();
  ASSERT_TRUE(b.addFile(cyr, "Ελληνικά.doc", data));
  ASSERT_TRUE(b.addFile(cyr, "mixed Ж中😀.jpg", data));
  ASSERT_TRUE(b.addFile(cjk, "中文文件名.txt", data));
  const std::string longName = "очень длинное имя файла, которое не уместилось бы в шестьдесят два байта.doc";
  ASSERT_TRUE(b.addFile(cyr, longName, data));
  auto image = b.build();
  ASSERT_TRUE(image);
  testing::MemoryDiskProvider disks;
  disks.add(0, std::move(image.value()));

  TempDir folder;
  ntfs::NtfsVolumeParams params;
  params.sectorsPerCluster = b.params().sectorsPerCluster;
  params.mftLcn = b.params().mftLcn;
  params.serial = "NAMES";
  tree::ScanCounters counters;
  ASSERT_EQ(ntfs::scanLogicalDisk(disks, params, allFilesFilter(), counters, tree::ScanOutput{folder.path()}).status,
            ntfs::ScanStatus::Done);
  auto result = tree::readResultFile(tree::programFilePath(folder.path(), tree::kResultFileName));
  ASSERT_TRUE(result.ok());

  for (const texts::UiLanguage lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
    browser::ui::BrowserSetup setup;
    setup.title = browser::ui::scanTitle('C', lang);
    setup.driveLetter = 'C';
    setup.disks = &disks;
    setup.language = lang;
    browser::ui::BrowserWindow w(nullptr, tree::TreeTable(result.value()), std::move(setup));
    w.show();
    ASSERT_TRUE(waitIdle(w));
    const QModelIndex root = treeChild(treeTop(w), lang == texts::UiLanguage::Russian ? QStringLiteral("КОРНЕВАЯ ПАПКА")
                                                                                      : QStringLiteral("ROOT FOLDER"));
    ASSERT_TRUE(root.isValid());
    const QModelIndex reports = treeChild(root, QStringLiteral("Отчёты ЁёІіЇїЄєҐґ"));
    ASSERT_TRUE(reports.isValid());
    ASSERT_TRUE(treeChild(reports, QStringLiteral("中文目录")).isValid());
    w.treeView()->setCurrentIndex(reports);
    ASSERT_TRUE(waitIdle(w));
    QStringList names;
    for (int row = 0; row < rowCount(w); ++row) names << cell(w, row, 0);
    for (const char* name : {"中文目录", "Ελληνικά.doc", "mixed Ж中😀.jpg", longName.c_str()})
      EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << "\n" << names.join('\n').toStdString();
    // The name column widens to the longest full name, not to its cut single-byte form.
    for (int row = 0; row < rowCount(w); ++row)
      EXPECT_TRUE(cellShowsWhole(w, row, 0)) << cell(w, row, 0).toStdString();

    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(testing::savePictureWhenAsked(
        picture, lang == texts::UiLanguage::Russian ? QStringLiteral("names_ru") : QStringLiteral("names")));
  }
}

}  // namespace
}  // namespace vartena::browser_ui_test
