// Shared pieces of the browser window tests: tables built record by record, a small NTFS disk
// scanned into a result file, a stand-in for the shell, and the recorders of messages and ends.
#pragma once

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tree/tree_table.h"
#include "browser/ui/browser_window.h"
#include "browser/ui/folder_list_model.h"
#include "browser/ui/folder_list_view.h"
#include "browser/ui/folder_tree_model.h"
#include "disk/disk_catalogue.h"
#include "disk/partition_scan.h"
#include "filters/filter_settings.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "fixtures/tree_records.h"
#include "fixtures/ui_pictures.h"
#include "ntfs/mft_scan.h"
#include "tree/result_file.h"
#include "tree/tree_record.h"
#include "sample/mbr_builder.h"
#include "sample/ntfs_builder.h"
#include "widgets/message_box.h"
#include "widgets/shell_services.h"
#include "state/termination.h"

namespace vartena::browser_ui_test {

namespace fs = std::filesystem;

using TempDir = vartena::testing::TempDir;

// Reads in binary mode so that no line ending is translated. A file that cannot be opened gives an
// empty vector, just like an empty file, so a caller who must tell them apart has to check that it
// exists.
inline std::vector<std::uint8_t> readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits (running the event loop) until the window has no worker and its list is ready.
inline bool waitIdle(const browser::ui::BrowserWindow& window, int timeoutMs = 15000) {
  // Returns at once when the window is already idle, and false when timeoutMs runs out, so callers
  // check the result before they read the list or the tree.
  return QTest::qWaitFor([&] { return !window.busy() && window.ready(); }, timeoutMs);
}

// The list as the user sees it: rows, cells, check boxes.
inline int rowCount(const browser::ui::BrowserWindow& w) { return w.listModel()->rowCount(); }
inline QString cell(const browser::ui::BrowserWindow& w, int row, int column) { return w.listModel()->cellText(row, column); }
inline std::vector<QString> column(const browser::ui::BrowserWindow& w, int c) {
  std::vector<QString> texts;
  for (int r = 0; r < rowCount(w); ++r) texts.push_back(cell(w, r, c));
  return texts;
}
// Compares the whole name with case and returns the first matching row, or -1 when there is none.
inline int rowNamed(const browser::ui::BrowserWindow& w, const QString& name) {
  for (int r = 0; r < rowCount(w); ++r)
    if (cell(w, r, 0) == name) return r;
  return -1;
}
// An empty QVariant converts to the zero value, so a row without a check state reads as Unchecked.
inline Qt::CheckState checkState(const browser::ui::BrowserWindow& w, int row) {
  return w.listModel()->data(w.listModel()->index(row, 0), Qt::CheckStateRole).value<Qt::CheckState>();
}
// Changes a row's check box as the list view does when it is clicked.
inline bool setChecked(browser::ui::BrowserWindow& w, int row, bool on) {
  // The result is the model's own answer; false means the change was not taken. Tests call
  // waitIdle afterwards, before they read totals or mark another row.
  return w.listModel()->setData(w.listModel()->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// Whether the text of a cell gets the room to be drawn whole: the style's text rectangle of the
// cell (after check box and icon) less the text margins, as the item delegate lays it out.
inline bool cellShowsWhole(const browser::ui::BrowserWindow& w, int row, int column) {
  const browser::ui::FolderListView* view = w.listView();
  const QModelIndex index = w.listModel()->index(row, column);
  // Starts from the view's own option so that font and style match what is drawn; the fields that
  // depend on the cell are filled in below.
  QStyleOptionViewItem option = view->cellOption();
  option.rect = view->visualRect(index);
  option.text = cell(w, row, column);
  option.features |= QStyleOptionViewItem::HasDisplay;
  if (column == 0) {
    // The style sets room aside for the check box and icon only when these features are set.
    // Without them the text rectangle of column 0 would come out too wide and a cut name would
    // pass.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    option.icon = index.data(Qt::DecorationRole).value<QIcon>();
    option.decorationSize = view->iconSize();
  }
  const QStyle* style = view->style();
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
  // Qt's item drawing keeps this margin on both sides of the text. With a metric of 2 the margin
  // is 3, so a rectangle 100 wide leaves 94 for the text.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  return option.fontMetrics.horizontalAdvance(option.text) <= textRect.width() - 2 * margin;
}

// The tree: labels and children of its items.
inline QString label(const QModelIndex& index) { return index.data(Qt::DisplayRole).toString(); }
inline QModelIndex treeTop(const browser::ui::BrowserWindow& w) { return w.treeModel()->topIndex(); }
// Finds a direct child by its displayed label, which may depend on the interface language. An
// invalid parent has no model and gives an invalid index back, so lookups can be chained and
// checked once at the end.
inline QModelIndex treeChild(const QModelIndex& parent, const QString& name) {
  const QAbstractItemModel* model = parent.model();
  if (!model) return {};
  for (int r = 0; r < model->rowCount(parent); ++r)
    if (label(model->index(r, 0, parent)) == name) return model->index(r, 0, parent);
  return {};
}
// Reaches the root folder without knowing its label: the picture tests expect it as the last item
// under the top, after any lost folders.
inline QModelIndex lastTreeChild(const QModelIndex& parent) {
  const QAbstractItemModel* model = parent.model();
  return model ? model->index(model->rowCount(parent) - 1, 0, parent) : QModelIndex();
}

using vartena::testing::fileRecord;
using vartena::testing::folderRecord;

// root(5): docs(40) { old(41, deleted) { a.doc 1000 }, b.xls 5 GB }, empty(42), top.jpg 10,
// zero.txt 0; c.doc (deleted) whose parent 77 is gone.
inline tree::TreeTable sampleTable() {
  tree::ResultFile result;
  result.header.mode = tree::TreeForm::Ntfs;
  // The header totals are set by hand and not counted from the records below. All eight differ, so
  // a test that reads the wrong one sees a wrong number.
  result.header.existingFound = 7;
  result.header.deletedFound = 3;
  result.header.existingFoundBytes = 9'000'000'000ull;
  result.header.deletedFoundBytes = 2'000'000;
  result.header.existingSelected = 4;
  result.header.deletedSelected = 2;
  // The sum of the four files not flagged deleted: 1,000 + 5,000,000,000 + 10 + 0. A change to one
  // of those sizes has to be made here as well.
  result.header.existingSelectedBytes = 5'000'001'010ull;
  result.header.deletedSelectedBytes = 1'300;
  result.header.sectorsPerCluster = 8;
  result.header.volumeStart = 2048;
  // With 8 sectors per cluster and the volume at 2048, cluster 10 begins at LBA 2048 + 80 = 2128
  // and cluster 900 at 2048 + 7200 = 9248.
  result.header.lowestLcn = 10;
  result.header.highestLcn = 900;
  for (const tree::TreeRecord& r :
       {folderRecord(5, 5, "."), folderRecord(40, 5, "docs"), folderRecord(41, 40, "old", true),
        folderRecord(42, 5, "empty"), fileRecord(100, 41, "a.doc", "DOC", 1000),
        fileRecord(101, 40, "b.xls", "XLS", 5'000'000'000ull), fileRecord(102, 77, "c.doc", "DOC", 300, true),
        fileRecord(103, 5, "top.jpg", "JPG", 10), fileRecord(104, 5, "zero.txt", "TXT", 0)})
    result.records.push_back(r.bytes());
  return tree::TreeTable(std::move(result));
}

// Lets through existing and deleted files, system files included, whatever their name or
// extension. Settings not named here keep their defaults.
inline filters::FilterSettings allFilesFilter() {
  filters::FilterSettings f;
  f.noExtensionFilter = true;
  f.noNameFilter = true;
  f.excludeSystemFiles = false;
  f.searchDeleted = true;
  f.searchExisting = true;
  return f;
}

inline std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  // Values wrap at 256: with seed 1 the bytes run 1, 8, 15 and byte 37 is 260 - 256 = 4. The 7 * i
  // part repeats every 256 bytes, so without i / 511 all sectors would be alike. With it sector k
  // starts with seed + k (byte 512 is seed + 1), which tells apart all sectors of a file up to 128
  // KiB and exposes swapped or repeated ones.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 511);
  return bytes;
}

// A disk with one MBR partition at LBA 2048 holding a small NTFS volume, and the contents of
// its files by their expected path below the output folder.
struct SampleDisk {
  static constexpr std::uint32_t kStart = 2048;
  static constexpr std::uint64_t kVolumeSectors = 32768;
  std::vector<std::uint8_t> bytes;
  std::map<std::string, std::vector<std::uint8_t>> files;  // "Razd0/docs/report.doc" -> bytes
  // scanIntoResult takes the cluster size and the position of the MFT from here, so these must
  // stay the values the volume was built with.
  sample::NtfsParams params;
};

inline SampleDisk buildSampleDisk() {
  SampleDisk disk;
  disk.params.totalSectors = SampleDisk::kVolumeSectors;
  // The boot sector of an NTFS volume states how many sectors lie before it, so this has to equal
  // the partition's start in the MBR.
  disk.params.hiddenSectors = SampleDisk::kStart;
  sample::NtfsBuilder builder(disk.params);
  auto docs = builder.addFolder(sample::NtfsBuilder::kRootRecord, "docs");
  // EXPECT is used throughout because gtest's ASSERT macros return without a value, which a
  // function returning a SampleDisk cannot do.
  EXPECT_TRUE(docs.ok());
  auto old = builder.addFolder(docs.value(), "old", true);
  EXPECT_TRUE(old.ok());
  // Adds a file and keeps its content under the path where it should be restored. That path is not
  // worked out from parent and name, so all three must be changed together.
  auto put = [&](std::uint32_t parent, const char* name, const std::string& expected, std::size_t size,
                 std::uint8_t seed, sample::FileOptions options = {}) {
    auto content = pattern(size, seed);
    auto added = builder.addFile(parent, name, content, options);
    EXPECT_TRUE(added.ok()) << name;
    disk.files[expected] = content;
  };
  sample::FileOptions fragmented;
  fragmented.fragments = 3;
  // Split in three, so a reader has to follow more than one run to get the content. The five files
  // use seeds 1 to 5, and as byte 0 equals the seed, mixed-up files differ from the first byte.
  put(docs.value(), "report.doc", "Razd0/docs/report.doc", 70'000, 1, fragmented);
  put(docs.value(), "Отчёт.xls", "Razd0/docs/Отчёт.xls", 9'000, 2);
  sample::FileOptions deleted;
  deleted.deleted = true;
  put(old.value(), "notes.txt", "Razd0/docs/old/notes.txt", 5'000, 3, deleted);
  put(sample::NtfsBuilder::kRootRecord, "photo.jpg", "Razd0/photo.jpg", 40'000, 4);
  put(sample::NtfsBuilder::kRootRecord, "tiny.txt", "Razd0/tiny.txt", 200, 5);
  auto volume = builder.build();
  EXPECT_TRUE(volume.ok());
  // 2048 sectors before the volume, 32,768 for it and 2048 after it make 36,864 sectors, or
  // 18,874,368 bytes, all zero until the MBR and the volume are written in.
  sample::ImageBytes image((SampleDisk::kStart + SampleDisk::kVolumeSectors + 2048) * 512, 0);
  sample::MbrLayout layout;
  layout.primaries.push_back({sample::kTypeNtfs, SampleDisk::kStart, static_cast<std::uint32_t>(SampleDisk::kVolumeSectors), true});
  EXPECT_TRUE(sample::writeMbr(image, layout).ok());
  EXPECT_TRUE(sample::placeVolume(image, SampleDisk::kStart, volume.value()).ok());
  disk.bytes = std::move(image);
  return disk;
}

// Scans disk 0 of disks into the result file of folder, storing serial as its source.
inline void scanIntoResult(disk::DiskProvider& disks, const SampleDisk& disk, const std::string& folder,
                           const std::string& serial) {
  ntfs::NtfsVolumeParams params;
  params.disk = 0;
  params.volumeStart = SampleDisk::kStart;
  params.sectorsPerCluster = disk.params.sectorsPerCluster;
  params.mftLcn = disk.params.mftLcn;
  params.serial = serial;
  tree::ScanCounters counters;
  const ntfs::ScanReport report =
      ntfs::scanLogicalDisk(disks, params, allFilesFilter(), counters, tree::ScanOutput{folder, texts::UiLanguage::English});
  // A failed ASSERT leaves only this helper; the calling test runs on unless it checks
  // HasFatalFailure itself.
  ASSERT_EQ(report.status, ntfs::ScanStatus::Done) << report.detail;
}

// Keeps the ids in the order they were posted and runs nothing, so a posted command has no further
// effect in a test.
class RecordingPoster final : public state::CommandPoster {
 public:
  void post(int commandId) override { posted.push_back(commandId); }
  std::vector<int> posted;
};

// The shell as the commands see it, without a main window.
class FakeShell final : public widgets::ShellServices {
 public:
  // The state starts out with its defaults; a test fills in what it needs, such as disks, through
  // this reference.
  app::AppState& app() override { return m_app; }
  // There is no main window here, so commands run against this shell must cope with a null parent.
  QWidget* mainWindow() override { return nullptr; }
  widgets::CommandTable& commands() override { return m_commands; }
  state::CommandPoster& poster() override { return m_poster; }
  void changeScreen(char, widgets::ScreenSize, bool) override {}
  void repaint() override {}
  void rebuildCatalogue() override {
    // Without disks the present partitions stay as they are; otherwise a new search replaces them.
    if (m_app.disks) m_app.partitions = disk::discoverPartitions(*m_app.disks);
  }
  // Leaves just the flag behind, by which a test can see that the greying was asked for.
  void greyRecoveryCommands() override { m_app.recoveryCommandsGreyed = true; }
  void refreshCommandStates() override {}
  void setViewPainter(char, widgets::ViewPainter) override {}

  // Gives the concrete type, since poster() returns the interface, which does not show the posted
  // list.
  RecordingPoster& recordingPoster() { return m_poster; }

 private:
  app::AppState m_app;
  widgets::CommandTable m_commands;
  RecordingPoster m_poster;
};

// Records every message (answering with answer) and every end of the run.
class UiRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handlers are set outside this object and capture this, so they must be replaced before
    // the fixture goes away. A derived fixture that overrides SetUp or TearDown has to call these
    // as well.
    m_previousTermination = state::setTerminationHandler([this](int status) { terminations.push_back(status); });
    m_previousPresenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& request) {
      messages.push_back(request);
      // The answer is read when the question comes, so a test may change it between two questions.
      // Messages without a yes/no choice get Ok.
      return request.yesNo ? answer : widgets::MessageAnswer::Ok;
    });
  }
  void TearDown() override {
    state::setTerminationHandler(m_previousTermination);
    widgets::setMessagePresenter(m_previousPresenter);
    // The folder chooser is reset rather than restored, because SetUp saves none; a test may set
    // its own and leave it.
    browser::ui::setFolderChooser({});
  }
  bool sawMessageTitled(const std::string& title) const {
    for (const auto& m : messages)
      if (m.title == title) return true;
    return false;
  }

  // Grows through the whole test; one that loops over cases clears it before each case.
  std::vector<widgets::MessageRequest> messages;
  std::vector<int> terminations;
  widgets::MessageAnswer answer = widgets::MessageAnswer::Yes;

 private:
  state::TerminationHandler m_previousTermination;
  widgets::MessagePresenter m_previousPresenter;
};

}  // namespace vartena::browser_ui_test
