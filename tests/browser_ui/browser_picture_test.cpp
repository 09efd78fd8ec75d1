// Pictures of the browser over the demo disk's partitions, for the eye and the README.
#include <QImage>
#include <QTreeView>

#include "browser_fixture.h"
#include "disk/partition_scan.h"
#include "disk/volume_geometry.h"
#include "fat/fat32_tree.h"
#include "sample/demo_image.h"

namespace vartena::browser_ui_test {
namespace {

// Goes the whole way a scan takes: image, partitions, result file on disk, table, window. The
// window is built anew for each language from the same result.
TEST(BrowserPicture, DemoDiskBrowserIsGrabbedToPng) {
  auto image = sample::buildDemoImage();
  ASSERT_TRUE(image.ok()) << image.error().message;
  testing::MemoryDiskProvider disks;
  disks.add(0, std::move(image.value()));
  const disk::PartitionTables tables = disk::discoverPartitions(disks);
  // Points into tables, which must stay unchanged while it is used. The loop does not stop at a
  // match, so the last NTFS volume on disk 0 is taken.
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
  // The scan hands its records over through the file in the temporary folder, so folder must still
  // exist here.
  auto result = tree::readResultFile(tree::programFilePath(folder.path(), tree::kResultFileName));
  ASSERT_TRUE(result.ok());

  for (const texts::UiLanguage lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
    browser::ui::BrowserSetup setup;
    setup.title = browser::ui::scanTitle('C', lang);
    setup.driveLetter = 'C';
    setup.language = lang;
    // The window gets a pointer to disks, which is declared outside the loop and so outlives it.
    setup.disks = &disks;
    browser::ui::BrowserWindow w(nullptr, tree::TreeTable(result.value()), std::move(setup));
    w.show();
    ASSERT_TRUE(waitIdle(w));
    // The Documents folder, with two files marked.
    const QModelIndex root = lastTreeChild(treeTop(w));
    // The root of an NTFS scan is labelled in the interface language, unlike the FAT-32 root in
    // the next test.
    ASSERT_EQ(label(root), lang == texts::UiLanguage::English ? QStringLiteral("ROOT FOLDER") : QStringLiteral("КОРНЕВАЯ ПАПКА"));
    const QModelIndex documents = treeChild(root, QStringLiteral("Documents"));
    ASSERT_TRUE(documents.isValid());
    // Choosing the folder in the tree fills the list; its rows are read on the next line without
    // waiting.
    w.treeView()->setCurrentIndex(documents);
    // Rows 2 to 4 are used below, which takes at least five rows.
    ASSERT_GE(rowCount(w), 5);
    for (int row : {2, 4}) {
      ASSERT_TRUE(setChecked(w, row, true));
      // Marking may start a worker, so the window must be idle again before the next row is marked
      // or the totals are read.
      ASSERT_TRUE(waitIdle(w));
    }
    // Row 3 lies between the marked rows 2 and 4, so the picture shows a selected row apart from
    // the marked ones.
    w.listView()->selectRow(3);
    EXPECT_NE(w.statText(browser::ui::StatRow::Marked, 0), QStringLiteral("0"));

    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Holds at a device pixel ratio of 1; at 2 the grabbed image would have twice the window's
    // width and height.
    EXPECT_EQ(picture.size(), w.size());
    EXPECT_TRUE(testing::savePictureWhenAsked(
        picture, lang == texts::UiLanguage::English ? QStringLiteral("browser") : QStringLiteral("browser_ru")));
  }
}

// The FAT-32 partition of the demo disk: its deleted files and folder are in the tree and
// their rows say so in the last column.
TEST(BrowserPicture, DemoFatBrowserShowsDeletedEntries) {
  auto image = sample::buildDemoImage();
  ASSERT_TRUE(image.ok()) << image.error().message;
  testing::MemoryDiskProvider disks;
  disks.add(0, std::move(image.value()));
  const disk::PartitionTables tables = disk::discoverPartitions(disks);
  // Chosen as in the test above: the last FAT-32 volume on disk 0, by a pointer into tables.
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
    const QModelIndex root = lastTreeChild(treeTop(w));
    EXPECT_EQ(label(root), QStringLiteral("КОРНЕВАЯ ПАПКА"));  // the name the FAT-32 scan gives its root
    // The deleted folder has a node of its own under the root, beside the existing ones.
    EXPECT_TRUE(treeChild(root, QStringLiteral("Removed folder")).isValid());
    const QModelIndex documents = treeChild(root, QStringLiteral("Документы"));
    ASSERT_TRUE(documents.isValid());
    w.treeView()->setCurrentIndex(documents);
    const QString deleted = lang == texts::UiLanguage::English ? QStringLiteral("Delete") : QStringLiteral("Удален");
    // Guards the loop below: if the list were empty or lacked the draft, its comparisons would all
    // pass without having seen a deleted file.
    bool draftShown = false;
    for (int r = 0; r < rowCount(w); ++r) {
      const bool draft = cell(w, r, 0) == QStringLiteral("old draft.doc");
      draftShown = draftShown || draft;
      // Column 11 is the last of the twelve FAT columns. It must name the deletion for the draft
      // and stay empty in all other rows.
      EXPECT_EQ(cell(w, r, 11), draft ? deleted : QString()) << r;
    }
    EXPECT_TRUE(draftShown);
    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // These names differ from those of the NTFS pictures, so neither test overwrites the other's
    // files.
    EXPECT_TRUE(testing::savePictureWhenAsked(
        picture, lang == texts::UiLanguage::English ? QStringLiteral("browser_fat") : QStringLiteral("browser_fat_ru")));
  }
}

}  // namespace
}  // namespace vartena::browser_ui_test
