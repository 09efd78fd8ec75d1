/*
 * Puts a real BrowserWindow over a sample result and checks what a user sees: the folder tree, the
 * file list, sorting, marking, the counters and the texts in two languages. Most tests take their
 * window from the fixture's open(), which shows it and waits for it to settle; they then act by
 * clicks, model edits or the window's own methods and read the models and labels back. Marking
 * goes on after the call that starts it, so waitIdle has to stand between a marking and the
 * reading of its counters. The expected names and numbers come from one sample table, so a change
 * to it shifts several tests at once.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>

#include "browser/ui/browser_window.h"
#include "browser_fixture.h"
#include "widgets/wait_windows.h"

namespace vartena::browser_ui_test {
namespace {

using browser::ui::BrowserSetup;
using browser::ui::BrowserWindow;
using browser::ui::StatRow;
using texts::UiLanguage;

// The disk provider and the program folder are members because the window is given a pointer and a
// path to them. Each test holds its window in a local variable, which is destroyed before these
// members are.
class BrowserWindowTest : public UiRecorder {
 protected:
  std::unique_ptr<BrowserWindow> open(bool viewOnly = false, UiLanguage lang = UiLanguage::English) {
    BrowserSetup setup;
    setup.title = QStringLiteral("test");
    setup.driveLetter = 'D';
    setup.viewOnly = viewOnly;
    setup.language = lang;
    setup.disks = &disks;
    setup.programFolder = programFolder.path();
    auto window = std::make_unique<BrowserWindow>(nullptr, sampleTable(), std::move(setup));
    window->show();
    // EXPECT and not ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void. A window that does not settle is still returned and the test goes on with a
    // recorded failure.
    EXPECT_TRUE(waitIdle(*window));
    return window;
  }

  // Clicks the middle of a section, away from its edges, where a press would start a resize. A
  // section at 200 that is 70 wide is hit at x = 235. The column is the logical one, so the
  // position stays right if sections are moved.
  static void clickHeader(BrowserWindow& w, int c) {
    QHeaderView* header = w.listView()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    // Item views take mouse events on their viewport, so the click is sent there and the point is
    // in viewport coordinates.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

  testing::MemoryDiskProvider disks;
  TempDir programFolder;
};

TEST_F(BrowserWindowTest, TreeHoldsRootAndLostFolderUnderTheDiskItem) {
  auto w = open();
  const QAbstractItemModel* tree = w->treeModel();
  ASSERT_EQ(tree->rowCount(), 1);
  const QModelIndex top = treeTop(*w);
  EXPECT_EQ(label(top), QStringLiteral("Disk D:"));
  ASSERT_EQ(tree->rowCount(top), 2);
  // L sorts before R, so the lost folder is row 0 under the disk item and ROOT FOLDER comes after
  // it. Later steps reach the lost folder by this row and not by its label.
  EXPECT_EQ(label(tree->index(0, 0, top)), QStringLiteral("Lost folder              77"));  // sorted by label
  const QModelIndex root = treeChild(top, QStringLiteral("ROOT FOLDER"));
  ASSERT_TRUE(root.isValid());
  const QModelIndex docs = treeChild(root, QStringLiteral("docs"));
  ASSERT_TRUE(docs.isValid());
  EXPECT_TRUE(treeChild(docs, QStringLiteral("old")).isValid());
  EXPECT_FALSE(treeChild(root, QStringLiteral("empty")).isValid());  // no listed file below it
  EXPECT_FALSE(top.data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_TRUE(w->treeView()->isExpanded(top));
  EXPECT_TRUE(w->treeView()->isExpanded(root));

  // The root is listed first, sorted by name: folders by their tree presence, files not zero-length
  // are all listed (zero.txt too, it is a listed file of size 0).
  EXPECT_EQ(w->currentFolder(), w->table().findFolder(5, ' '));
  // The list's folder and the tree's current folder are read separately, so that a listing without
  // a matching tree selection would fail.
  EXPECT_EQ(w->treeCurrentFolder(), w->currentFolder());
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"docs", "Lost folder              77", "top.jpg", "zero.txt"}));

  // Setting the current index is enough to list the folder, no click is needed. The only row is
  // the deleted c.doc, which is why column 5 has its word.
  w->treeView()->setCurrentIndex(tree->index(0, 0, top));
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"c.doc"}));
  EXPECT_EQ(column(*w, 5), (std::vector<QString>{"Delete"}));
  w->treeView()->setCurrentIndex(top);  // the top item lists nothing
  // The rows of the lost folder stay: choosing the disk item keeps the previous listing and does
  // not empty it.
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"c.doc"}));
}

// The tree and list models keep the item-model contract through a build, listings, sorts and marks.
TEST_F(BrowserWindowTest, ModelsPassTheItemModelTester) {
  auto w = open();
  // The testers check a model when they are made and again on its signals, so they come before the
  // changes. In Fatal mode a broken rule aborts the whole test program, which is why no EXPECT for
  // the contract follows.
  QAbstractItemModelTester treeTester(w->treeModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester listTester(w->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  w->doubleClickRow(rowNamed(*w, "docs"));
  w->headerClicked(1);
  w->headerClicked(0);
  w->selectAll();
  ASSERT_TRUE(waitIdle(*w));
  // One row is cleared only after the marking of all has ended, since an edit made while marking
  // runs is refused.
  ASSERT_TRUE(setChecked(*w, 0, false));
  ASSERT_TRUE(waitIdle(*w));
  w->treeView()->setCurrentIndex(w->treeModel()->index(0, 0, treeTop(*w)));
  EXPECT_EQ(rowCount(*w), 1);
  // The tree shown again (under another letter) resets its model.
  w->treeModel()->setTree(w->folderTree(), w->table(), 'E');
  // A reset makes old indexes invalid, so the top item is fetched again and not kept from before.
  EXPECT_EQ(label(treeTop(*w)), QStringLiteral("Disk E:"));
}

// One expected header cell. The width is the one before font scaling, and 3 selects the exact
// comparison in the loop below.
struct CaptionCase {
  tree::TreeForm form;
  UiLanguage lang;
  int column;
  const char* caption;
  int width;
};

// The form comes from the result's header and the language from the setup, so a table without
// entries is enough and the windows are neither shown nor waited for.
TEST_F(BrowserWindowTest, ColumnCaptionsAndWidthsInBothLanguagesAndVariants) {
  const CaptionCase cases[] = {
      {tree::TreeForm::Ntfs, UiLanguage::English, 0, "The name of a file or folder", 200},
      {tree::TreeForm::Ntfs, UiLanguage::English, 1, "Size", 70},
      {tree::TreeForm::Ntfs, UiLanguage::English, 5, "Delete", 52},
      {tree::TreeForm::Ntfs, UiLanguage::English, 6, "#", 3},
      {tree::TreeForm::Ntfs, UiLanguage::English, 9, "LBA beg. data", 96},
      {tree::TreeForm::Ntfs, UiLanguage::Russian, 0, "Наименование файла или папки", 200},
      {tree::TreeForm::Ntfs, UiLanguage::Russian, 1, "Размер", 80},
      {tree::TreeForm::Ntfs, UiLanguage::Russian, 5, "Удален.", 52},
      {tree::TreeForm::Ntfs, UiLanguage::Russian, 9, "LBA нач.данных", 96},
      {tree::TreeForm::Ntfs, UiLanguage::Russian, 10, "Фрагм.", 50},
      {tree::TreeForm::Fat, UiLanguage::English, 4, "LBA оглавления", 90},
      {tree::TreeForm::Fat, UiLanguage::English, 6, "Ext.", 42},
      {tree::TreeForm::Fat, UiLanguage::English, 7, "#", 3},
      {tree::TreeForm::Fat, UiLanguage::English, 10, "Fragm.", 70},
      {tree::TreeForm::Fat, UiLanguage::Russian, 1, "Размер", 80},
      {tree::TreeForm::Fat, UiLanguage::Russian, 8, "Кл. родителя", 80},
      {tree::TreeForm::Fat, UiLanguage::English, 11, "Delete", 52},  // FAT-32 trees hold deleted entries too
      {tree::TreeForm::Fat, UiLanguage::Russian, 11, "Удален.", 52},
  };
  // Form and language are given when a window is built, so each case makes its own.
  for (const CaptionCase& c : cases) {
    tree::ResultFile empty;
    empty.header.mode = c.form;
    BrowserSetup setup;
    setup.language = c.lang;
    BrowserWindow w(nullptr, tree::TreeTable(std::move(empty)), std::move(setup));
    EXPECT_EQ(w.listModel()->headerData(c.column, Qt::Horizontal).toString(), QString::fromUtf8(c.caption)) << c.caption;
    EXPECT_EQ(w.listModel()->startWidth(c.column), c.width) << c.caption;
    // A column starts at its width (in the font's scale), wider only where its caption needs it.
    if (c.width == 3) {
      // The narrow column must stay at exactly 3 pixels: neither the font's scale nor its caption
      // may widen it. For a column such as Size, 70 is only the lower bound, taken after scaling.
      EXPECT_EQ(w.listView()->columnWidth(c.column), 3);
    } else {
      EXPECT_GE(w.listView()->columnWidth(c.column), w.listView()->partPixels(c.width)) << c.caption;
    }
    // Scaling may enlarge a width but not shrink it: 70 must give 70 or more.
    EXPECT_GE(w.listView()->partPixels(c.width), c.width);
  }
}

// The first click on size sorts ascending and the second descending. A listing already counts as a
// name sort, so the first name click turns it to descending.
TEST_F(BrowserWindowTest, HeaderClicksSortBySizeAscendingFirstAndByNameDescendingAfterAListing) {
  auto w = open();
  QHeaderView* header = w->listView()->horizontalHeader();
  EXPECT_TRUE(header->sectionsMovable());
  // After the listing the arrow shows name ascending; every sort turns it.
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  clickHeader(*w, 1);
  EXPECT_EQ(w->sorter().sizeCode(), 11);
  // Both folders come before the files, then zero.txt with 0 bytes, then top.jpg as the largest.
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"docs", "Lost folder              77", "zero.txt", "top.jpg"}));
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  clickHeader(*w, 1);
  EXPECT_EQ(w->sorter().sizeCode(), 12);
  // Only the first row is checked here; the order of the smaller entries is left open.
  EXPECT_EQ(column(*w, 0).front(), QStringLiteral("top.jpg"));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  clickHeader(*w, 0);
  // The two size sorts do not make the name column start afresh. Its last order was the ascending
  // one of the listing, so this click gives descending, code 2.
  EXPECT_EQ(w->sorter().sharedCode(), 2);
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"zero.txt", "top.jpg", "Lost folder              77", "docs"}));
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

  // Another folder is listed by name ascending; the first name click then descends.
  w->doubleClickRow(rowNamed(*w, "docs"));
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"b.xls", "old"}));
  // Opening a folder from the list also moves the tree's selection to it.
  EXPECT_EQ(label(w->treeView()->currentIndex()), QStringLiteral("docs"));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  clickHeader(*w, 0);
  EXPECT_EQ(w->sorter().sharedCode(), 2);
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"old", "b.xls"}));
  clickHeader(*w, 10);  // the fragment column does not sort, and its arrow is not shown
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"old", "b.xls"}));
  // QHeaderView by itself moves a shown arrow to the clicked section, so finding it still on
  // section 0 proves that a click on column 10 is handled apart.
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A mark on a folder reaches files that are not in the current listing: a.doc lies one level
// deeper, in old. The counters are read before, after marking and after one file is cleared.
TEST_F(BrowserWindowTest, CheckingAFolderMarksItsSubfoldersFilesAndRecounts) {
  auto w = open();
  EXPECT_EQ(w->statText(StatRow::Found, 0), QStringLiteral("7"));
  EXPECT_EQ(w->statText(StatRow::FoundMb, 0), QStringLiteral("9000"));
  EXPECT_EQ(w->statText(StatRow::Selected, 1), QStringLiteral("2"));
  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("0"));
  EXPECT_EQ(w->firstSectorText(), QStringLiteral("2128"));  // 10 × 8 + 2048
  // By the same reckoning as the first sector, 900 × 8 + 2048 = 9248.
  EXPECT_EQ(w->lastSectorText(), QStringLiteral("9248"));
  EXPECT_FALSE(w->restoreButton()->isEnabled());

  const int docs = rowNamed(*w, "docs");
  const int top = rowNamed(*w, "top.jpg");
  ASSERT_TRUE(setChecked(*w, docs, true));
  // The edit returns while the marking is still running; the checks up to the next waitIdle rely
  // on that.
  ASSERT_TRUE(w->busy());
  auto waits = w->findChildren<widgets::WaitPWindow*>();
  ASSERT_EQ(waits.size(), 1);
  EXPECT_EQ(waits.front()->windowTitle(), QStringLiteral("INSTALLATION OF THE FEATURE SELECTION."));
  // A check box changed while the marking runs is ignored.
  EXPECT_FALSE(setChecked(*w, top, true));
  ASSERT_TRUE(waitIdle(*w));

  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("2"));  // a.doc in old, b.xls in docs
  EXPECT_EQ(w->statText(StatRow::MarkedMb, 0), QStringLiteral("5000"));
  EXPECT_EQ(w->statText(StatRow::Marked, 1), QStringLiteral("0"));
  EXPECT_TRUE(w->restoreButton()->isEnabled());
  EXPECT_EQ(checkState(*w, top), Qt::Unchecked);
  EXPECT_EQ(checkState(*w, docs), Qt::Checked);
  // The refused edit must not have reached the table either; an unchecked box alone would not show
  // this.
  EXPECT_FALSE(w->table().marked(w->rowTableIndex(top)));

  // Clearing one file inside does not clear its folder.
  w->doubleClickRow(docs);
  // Row numbers hold for one listing only. After the double click docs and top no longer point at
  // their rows, so b.xls is looked up by name.
  const int bxls = rowNamed(*w, "b.xls");
  ASSERT_TRUE(setChecked(*w, bxls, false));
  ASSERT_TRUE(waitIdle(*w));
  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("1"));
  // Clearing b.xls takes the count from 2 to 1 and the megabytes from 5000 to 0, so a.doc is too
  // small to show in this figure.
  EXPECT_EQ(w->statText(StatRow::MarkedMb, 0), QStringLiteral("0"));
  EXPECT_TRUE(w->table().marked(w->table().findFolder(40, ' ')));
}

TEST_F(BrowserWindowTest, SelectAllAndRepayAllWorkOnTheListedFolder) {
  auto w = open();
  w->selectAll();
  auto waits = w->findChildren<widgets::WaitPWindow*>();
  ASSERT_EQ(waits.size(), 1);
  EXPECT_EQ(waits.front()->windowTitle(), QStringLiteral("INSTALLATION OF THE FEATURE SELECTION."));
  ASSERT_TRUE(waitIdle(*w));
  // Every file below the root: top.jpg, zero.txt, b.xls, a.doc and the lost folder's c.doc (deleted).
  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("4"));
  EXPECT_EQ(w->statText(StatRow::Marked, 1), QStringLiteral("1"));
  // Folder rows must be checked too, not only the files that the counters cover.
  for (int r = 0; r < rowCount(*w); ++r) EXPECT_EQ(checkState(*w, r), Qt::Checked) << r;
  EXPECT_EQ(w->sorter().sharedCode(), 1);

  w->repayAll();
  waits = w->findChildren<widgets::WaitPWindow*>();
  ASSERT_FALSE(waits.empty());
  // The wait window of the first run may still be among the children, so their number is not fixed
  // and the last one, the newest, is read.
  EXPECT_EQ(waits.back()->windowTitle(), QStringLiteral("REMOVING THE FEATURE SELECTION."));
  ASSERT_TRUE(waitIdle(*w));
  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("0"));
  EXPECT_EQ(w->statText(StatRow::Marked, 1), QStringLiteral("0"));
  EXPECT_FALSE(w->restoreButton()->isEnabled());
}

TEST_F(BrowserWindowTest, ViewOnlyDisablesTheButtonsMarkingAndTheRightClick) {
  auto w = open(/*viewOnly=*/true);
  EXPECT_FALSE(w->selectAllButton()->isEnabled());
  EXPECT_FALSE(w->repayAllButton()->isEnabled());
  EXPECT_FALSE(w->restoreButton()->isEnabled());
  const int top = rowNamed(*w, "top.jpg");
  EXPECT_FALSE(w->listModel()->flags(w->listModel()->index(top, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(setChecked(*w, top, true));
  // From here the window's methods are called directly, past the disabled buttons, so each of them
  // has to refuse by itself.
  w->selectAll();
  EXPECT_FALSE(w->busy());
  w->rightClickRow(top);
  // With marking allowed, this call without marks brings an error box; in view-only mode even that
  // must not appear.
  w->restoreFiles();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(fs::is_empty(programFolder.path()));
  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("0"));
}

TEST_F(BrowserWindowTest, RestoreWithoutMarkedFilesShowsTheErrorBox) {
  auto w = open();
  bool chooserCalled = false;
  // Stands in for the folder dialog, which would block the test. The empty string it returns means
  // a cancelled choice.
  browser::ui::setFolderChooser([&](QWidget*, const QString&, const QString&, const QString&) {
    chooserCalled = true;
    return QString();
  });
  w->restoreFiles();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "ERROR");
  EXPECT_EQ(messages[0].text, "You do not select any file to restore.");
  EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Warning);
  EXPECT_FALSE(chooserCalled);
}

TEST_F(BrowserWindowTest, RussianRowsAndTitles) {
  auto w = open(false, UiLanguage::Russian);
  const QModelIndex top = treeTop(*w);
  EXPECT_EQ(label(top), QStringLiteral("Диск D:"));
  EXPECT_TRUE(treeChild(top, QStringLiteral("КОРНЕВАЯ ПАПКА")).isValid());
  w->treeView()->setCurrentIndex(w->treeModel()->index(0, 0, top));
  // The cell's word has no full stop, unlike the caption of the same column, which is "Удален." in
  // Russian.
  EXPECT_EQ(column(*w, 5), (std::vector<QString>{QStringLiteral("Удален")}));
  // The titles are asked for E while the window shows D, so they must come from the arguments and
  // not from the open window.
  EXPECT_EQ(browser::ui::scanTitle('E', UiLanguage::Russian), QStringLiteral("Дерево каталогов логического диска E:"));
  EXPECT_EQ(browser::ui::scanTitle('E', UiLanguage::English), QStringLiteral("The directory tree logical disk E:"));
  EXPECT_EQ(w->selectAllButton()->text(), QStringLiteral("Выбрать все"));
  EXPECT_EQ(w->restoreButton()->text(), QStringLiteral("ВОССТАНОВИТЬ ФАЙЛЫ"));
}

}  // namespace
}  // namespace vartena::browser_ui_test
