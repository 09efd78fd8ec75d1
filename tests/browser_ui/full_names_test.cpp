// The browser over a scanned volume whose names code page 1251 cannot hold: the folder tree and
// the list show each name whole, as the volume holds it. Grabbed to PNG for the eye.
#include <QImage>
#include <QTableWidget>
#include <QTreeWidget>
#include <iostream>

#include "browser_fixture.h"

namespace vartena::browser_ui_test {
namespace {

QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& name) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == name) return parent->child(i);
  return nullptr;
}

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
    QTreeWidgetItem* top = w.treeWidget()->topLevelItem(0);
    QTreeWidgetItem* root = childNamed(top, QStringLiteral("ROOT FOLDER"));
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem* reports = childNamed(root, QStringLiteral("Отчёты ЁёІіЇїЄєҐґ"));
    ASSERT_NE(reports, nullptr);
    ASSERT_NE(childNamed(reports, QStringLiteral("中文目录")), nullptr);
    w.treeWidget()->setCurrentItem(reports);
    ASSERT_TRUE(waitIdle(w));
    QStringList names;
    for (int row = 0; row < w.listWidget()->rowCount(); ++row) names << w.listWidget()->item(row, 0)->text();
    for (const char* name : {"中文目录", "Ελληνικά.doc", "mixed Ж中😀.jpg", longName.c_str()})
      EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << "\n" << names.join('\n').toStdString();

    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const std::string out = folder.file(lang == texts::UiLanguage::Russian ? "names_ru.png" : "names_en.png");
    EXPECT_TRUE(picture.save(QString::fromStdString(out)));
    if (const char* keep = std::getenv("VARTENA_KEEP_PICTURES")) {
      picture.save(QString::fromStdString(std::string(keep) + "/" + fs::path(out).filename().string()));
    }
  }
}

}  // namespace
}  // namespace vartena::browser_ui_test
