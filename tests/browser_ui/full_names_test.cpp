// The browser over a scanned volume (NTFS and FAT-32) whose names code page 1251 cannot hold: the
// folder tree and the list show each name whole, as the volume holds it. Grabbed to PNG for the eye.
#include <QImage>
#include <QTreeView>

#include "browser_fixture.h"
#include "fat/fat32_tree.h"
#include "sample/fat32_builder.h"

namespace vartena::browser_ui_test {
namespace {

// 76 characters, so the name passes 62 bytes even at one byte a character, yet stays under the 255
// UTF-16 units that NTFS and FAT long names allow.
const std::string kLongName = "очень длинное имя файла, которое не уместилось бы в шестьдесят два байта.doc";

// The same folders and files on a volume of either kind, scanned into folder; the disk goes to
// disks as disk 0.
disk::Result<tree::ResultFile> scannedVolume(tree::TreeForm form, testing::MemoryDiskProvider& disks,
                                             const TempDir& folder) {
  const std::uint8_t data[] = {'d', 'a', 't', 'a'};
  // Generic over the builder, since both kinds take the same addFolder and addFile calls; root is
  // a record number on NTFS and a cluster number on FAT-32. The first failure ends the filling and
  // goes back to the caller as its error.
  const auto fill = [&](auto& b, std::uint32_t root) -> disk::Outcome {
    auto cyr = b.addFolder(root, "Отчёты ЁёІіЇїЄєҐґ");
    if (!cyr) return cyr.error();
    // This folder lies inside the Cyrillic one, so opening that one folder in the browser lists a
    // folder and files side by side.
    auto cjk = b.addFolder(cyr.value(), "中文目录");
    if (!cjk) return cjk.error();
    // The names mix scripts on purpose: Greek, Chinese, and an emoji beyond U+FFFF, which UTF-16
    // must hold as a surrogate pair.
    for (const auto& [parent, name] : {std::pair{cyr.value(), std::string("Ελληνικά.doc")},
                                       std::pair{cyr.value(), std::string("mixed Ж中😀.jpg")},
                                       std::pair{cjk.value(), std::string("中文文件名.txt")},
                                       std::pair{cyr.value(), kLongName}}) {
      if (auto added = b.addFile(parent, name, data); !added) return added.error();
    }
    return {};
  };
  tree::ScanCounters counters;
  const tree::ScanOutput output{folder.path()};
  if (form == tree::TreeForm::Ntfs) {
    sample::NtfsBuilder b({});
    if (auto filled = fill(b, sample::NtfsBuilder::kRootRecord); !filled) return filled.error();
    auto image = b.build();
    if (!image) return image.error();
    disks.add(0, std::move(image.value()));
    ntfs::NtfsVolumeParams params;
    // The geometry comes straight from the builder here, while the FAT-32 branch reads it back
    // from the image.
    params.sectorsPerCluster = b.params().sectorsPerCluster;
    params.mftLcn = b.params().mftLcn;
    params.serial = "NAMES";
    if (ntfs::scanLogicalDisk(disks, params, allFilesFilter(), counters, output).status != ntfs::ScanStatus::Done)
      return disk::makeError(disk::Status::IoError, "the NTFS scan failed");
  } else {
    sample::Fat32Builder b({});
    if (auto filled = fill(b, b.rootCluster()); !filled) return filled.error();
    auto image = b.build();
    if (!image) return image.error();
    // The volume's parameters from its boot sector.
    const disk::ByteSpan boot(image.value().data(), 512);
    // boot is a view into the image's own bytes, so these fields have to be read before the image
    // is moved into disks below.
    fat::Fat32VolumeParams params;
    params.sectorsPerCluster = disk::le8(boot, 0x0D);
    params.reservedSectors = disk::le16(boot, 0x0E);
    params.fatCount = disk::le8(boot, 0x10);
    params.volumeSectors = disk::le32(boot, 0x20);
    params.sectorsPerFat = disk::le32(boot, 0x24);
    params.rootCluster = disk::le32(boot, 0x2C);
    params.serial = "NAMES";
    disks.add(0, std::move(image.value()));
    if (fat::scanFat32(disks, params, allFilesFilter(), counters, output).status != fat::Fat32ScanStatus::Done)
      return disk::makeError(disk::Status::IoError, "the FAT-32 scan failed");
  }
  // The result is read back from the file the scan wrote, so the names shown have also passed
  // through saving and loading.
  return tree::readResultFile(tree::programFilePath(folder.path(), tree::kResultFileName));
}

// One kind of volume with the root label expected in each interface language. On FAT both labels
// are the Russian text, so there the label must not change with the language.
struct VolumeCase {
  tree::TreeForm form;
  const char* rootEnglish;  // the root folder's label
  const char* rootRussian;
  // Base name of the saved picture, and the trace label on failures; the Russian window adds
  // "_ru", as in "names_fat_ru".
  const char* picture;
};

TEST(BrowserFullNames, TreeAndListShowNamesWhole) {
  for (const VolumeCase& c : {VolumeCase{tree::TreeForm::Ntfs, "ROOT FOLDER", "КОРНЕВАЯ ПАПКА", "names"},
                              VolumeCase{tree::TreeForm::Fat, "КОРНЕВАЯ ПАПКА", "КОРНЕВАЯ ПАПКА", "names_fat"}}) {
    SCOPED_TRACE(c.picture);
    // Declared outside the language loop because the setup of both windows keeps a pointer to
    // disks, which must outlive them.
    testing::MemoryDiskProvider disks;
    TempDir folder;
    auto result = scannedVolume(c.form, disks, folder);
    ASSERT_TRUE(result.ok()) << result.error().message;
    for (const texts::UiLanguage lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
      browser::ui::BrowserSetup setup;
      setup.title = browser::ui::scanTitle('C', lang);
      setup.driveLetter = 'C';
      setup.disks = &disks;
      setup.language = lang;
      // The result is passed without a move: the second language builds its window from the same
      // scan.
      browser::ui::BrowserWindow w(nullptr, tree::TreeTable(result.value()), std::move(setup));
      w.show();
      // The tree is searched after the window has gone idle, and the wait is repeated after the
      // selection below, before the list rows are read.
      ASSERT_TRUE(waitIdle(w));
      const bool russian = lang == texts::UiLanguage::Russian;
      const QModelIndex root = treeChild(treeTop(w), QString::fromUtf8(russian ? c.rootRussian : c.rootEnglish));
      ASSERT_TRUE(root.isValid());
      const QModelIndex reports = treeChild(root, QStringLiteral("Отчёты ЁёІіЇїЄєҐґ"));
      ASSERT_TRUE(reports.isValid());
      ASSERT_TRUE(treeChild(reports, QStringLiteral("中文目录")).isValid());
      // Making the folder current in the tree is what brings its contents into the list.
      w.treeView()->setCurrentIndex(reports);
      ASSERT_TRUE(waitIdle(w));
      QStringList names;
      for (int row = 0; row < rowCount(w); ++row) names << cell(w, row, 0);
      // Looks for presence alone: the order of the rows and any further rows do not matter.
      for (const char* name : {"中文目录", "Ελληνικά.doc", "mixed Ж中😀.jpg", kLongName.c_str()})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << "\n" << names.join('\n').toStdString();
      // The name column widens to the longest full name, not to its cut single-byte form.
      for (int row = 0; row < rowCount(w); ++row)
        EXPECT_TRUE(cellShowsWhole(w, row, 0)) << cell(w, row, 0).toStdString();

      const QImage picture = w.grab().toImage();
      ASSERT_FALSE(picture.isNull());
      EXPECT_TRUE(testing::savePictureWhenAsked(
          picture, QString::fromUtf8(c.picture) + (russian ? QStringLiteral("_ru") : QString())));
    }
  }
}

}  // namespace
}  // namespace vartena::browser_ui_test
