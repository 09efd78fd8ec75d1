// A picture of the browser over the NTFS partition of the demo disk, for the eye and the README.
#include <QImage>
#include <QTableWidget>
#include <QTreeWidget>

#include "browser_fixture.h"
#include "disk/partition_scan.h"
#include "disk/volume_geometry.h"
#include "fat/fat32_tree.h"
#include "sample/demo_image.h"

namespace vartena::browser_ui_test {
namespace {

TEST(BrowserPicture, DemoDiskBrowserIsGrabbedToPng) {
  auto image = sample::buildDemoImage();
  ASSERT_TRUE(image.ok()) << image.error().message;
  testing::MemoryDiskProvider disks;
  disks.add(0, std::move(image.value()));
  const disk::PartitionTables tables = disk::discoverPartitions(disks);
  const disk::MountedVolume* ntfsVolume = nullptr;
  for (const disk::MountedVolume& v : tables.volumes)
    if (v.diskNumber == 0 && v.fsKind == disk::FsKind::Ntfs) ntfsVolume = &v;
  ASSERT_NE(ntfsVolume, nullptr);

  TempDir folder;
  ntfs::NtfsVolumeParams params;
  params.disk = 0;
  params.volumeStart = ntfsVolume->startLba;
  params.sectorsPerCluster = ntfsVolume->sectorsPerCluster;
  params.mftLcn = ntfsVolume->mftLcn;
  params.serial = "DEMO";
  tree::ScanCounters counters;
  ASSERT_EQ(ntfs::scanLogicalDisk(disks, params, allFilesFilter(), counters, tree::ScanOutput{folder.path()}).status,
            ntfs::ScanStatus::Done);
  auto result = tree::readResultFile(tree::programFilePath(folder.path(), tree::kResultFileName));
  ASSERT_TRUE(result.ok());

  browser::ui::BrowserSetup setup;
  setup.title = browser::ui::scanTitle('C', texts::UiLanguage::English);
  setup.driveLetter = 'C';
  setup.disks = &disks;
  browser::ui::BrowserWindow w(nullptr, tree::TreeTable(std::move(result.value())), std::move(setup));
  w.show();
  ASSERT_TRUE(waitIdle(w));
  // The Documents folder, with two files marked.
  QTreeWidgetItem* root = w.treeWidget()->topLevelItem(0)->child(w.treeWidget()->topLevelItem(0)->childCount() - 1);
  ASSERT_EQ(root->text(0), QStringLiteral("ROOT FOLDER"));
  QTreeWidgetItem* documents = nullptr;
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->text(0) == QStringLiteral("Documents")) documents = root->child(i);
  ASSERT_NE(documents, nullptr);
  w.treeWidget()->setCurrentItem(documents);
  ASSERT_GE(w.listWidget()->rowCount(), 5);
  for (int row : {2, 4}) {
    w.listWidget()->item(row, 0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(waitIdle(w));
  }
  w.listWidget()->selectRow(3);
  EXPECT_NE(w.statText(browser::ui::StatRow::Marked, 0), QStringLiteral("0"));

  const QImage picture = w.grab().toImage();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), w.size());
  const std::string out = std::string(QT_TESTCASE_BUILDDIR) + "/browser.png";
  EXPECT_TRUE(picture.save(QString::fromStdString(out)));
  std::cout << "browser picture: " << out << "\n";
}

// The FAT-32 partition of the demo disk: its deleted files and folder are in the tree and
// their rows say so in the last column.
TEST(BrowserPicture, DemoFatBrowserShowsDeletedEntries) {
  auto image = sample::buildDemoImage();
  ASSERT_TRUE(image.ok()) << image.error().message;
  testing::MemoryDiskProvider disks;
  disks.add(0, std::move(image.value()));
  const disk::PartitionTables tables = disk::discoverPartitions(disks);
  const disk::MountedVolume* fatVolume = nullptr;
  for (const disk::MountedVolume& v : tables.volumes)
    if (v.diskNumber == 0 && v.fsKind == disk::FsKind::Fat32) fatVolume = &v;
  ASSERT_NE(fatVolume, nullptr);

  TempDir folder;
  tree::ScanCounters counters;
  ASSERT_EQ(fat::scanFat32(disks, fat::fat32VolumeParams(disk::volumeGeometryOf(*fatVolume)), allFilesFilter(), counters,
                           tree::ScanOutput{folder.path()})
                .status,
            fat::Fat32ScanStatus::Done);
  auto result = tree::readResultFile(tree::programFilePath(folder.path(), tree::kResultFileName));
  ASSERT_TRUE(result.ok());

  for (const texts::UiLanguage lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
    browser::ui::BrowserSetup setup;
    setup.title = browser::ui::scanTitle('D', lang);
    setup.driveLetter = 'D';
    setup.language = lang;
    setup.disks = &disks;
    browser::ui::BrowserWindow w(nullptr, tree::TreeTable(result.value()), std::move(setup));
    w.show();
    ASSERT_TRUE(waitIdle(w));
    QTreeWidgetItem* top = w.treeWidget()->topLevelItem(0);
    QTreeWidgetItem* root = top->child(top->childCount() - 1);
    QTreeWidgetItem* removed = nullptr;
    QTreeWidgetItem* documents = nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
      if (root->child(i)->text(0) == QStringLiteral("Removed folder")) removed = root->child(i);
      if (root->child(i)->text(0) == QStringLiteral("Документы")) documents = root->child(i);
    }
    ASSERT_NE(removed, nullptr);
    ASSERT_NE(documents, nullptr);
    w.treeWidget()->setCurrentItem(documents);
    const QString deleted = lang == texts::UiLanguage::English ? QStringLiteral("Delete") : QStringLiteral("Удален");
    bool draftShown = false;
    for (int r = 0; r < w.listWidget()->rowCount(); ++r) {
      const bool draft = w.listWidget()->item(r, 0)->text() == QStringLiteral("old draft.doc");
      draftShown = draftShown || draft;
      EXPECT_EQ(w.listWidget()->item(r, 11)->text(), draft ? deleted : QString()) << r;
    }
    EXPECT_TRUE(draftShown);
    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const std::string out = std::string(QT_TESTCASE_BUILDDIR) + "/browser_fat_" +
                            (lang == texts::UiLanguage::English ? "en" : "ru") + ".png";
    EXPECT_TRUE(picture.save(QString::fromStdString(out)));
    std::cout << "browser picture: " << out << "\n";
  }
}

}  // namespace
}  // namespace vartena::browser_ui_test
