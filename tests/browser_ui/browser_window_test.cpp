#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "browser/ui/browser_window.h"
#include "browser_fixture.h"
#include "widgets/wait_windows.h"

namespace vartena::browser_ui_test {
namespace {

using browser::ui::BrowserSetup;
using browser::ui::BrowserWindow;
using browser::ui::StatRow;
using texts::UiLanguage;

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
    EXPECT_TRUE(waitIdle(*window));
    return window;
  }

  static QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& label) {
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->child(i)->text(0) == label) return parent->child(i);
    return nullptr;
  }
  static std::vector<QString> column(const BrowserWindow& w, int c) {
    std::vector<QString> texts;
    for (int r = 0; r < w.listWidget()->rowCount(); ++r) texts.push_back(w.listWidget()->item(r, c)->text());
    return texts;
  }
  static int rowNamed(const BrowserWindow& w, const QString& name) {
    for (int r = 0; r < w.listWidget()->rowCount(); ++r)
      if (w.listWidget()->item(r, 0)->text() == name) return r;
    return -1;
  }
  static void clickHeader(BrowserWindow& w, int c) {
    QHeaderView* header = w.listWidget()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

  testing::MemoryDiskProvider disks;
  TempDir programFolder;
};

TEST_F(BrowserWindowTest, TreeHoldsRootAndLostFolderUnderTheDiskItem) {
  auto w = open();
  QTreeWidget* tree = w->treeWidget();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* top = tree->topLevelItem(0);
  EXPECT_EQ(top->text(0), QStringLiteral("Disk D:"));
  ASSERT_EQ(top->childCount(), 2);
  EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Lost folder              77"));  // sorted by label
  QTreeWidgetItem* root = child(top, QStringLiteral("ROOT FOLDER"));
  ASSERT_NE(root, nullptr);
  QTreeWidgetItem* docs = child(root, QStringLiteral("docs"));
  ASSERT_NE(docs, nullptr);
  EXPECT_NE(child(docs, QStringLiteral("old")), nullptr);
  EXPECT_EQ(child(root, QStringLiteral("empty")), nullptr);  // no listed file below it
  EXPECT_FALSE(top->icon(0).isNull());

  // The root is listed first, sorted by name: folders by their tree presence, files not zero-length
  // are all listed (zero.txt too, it is a listed file of size 0).
  EXPECT_EQ(w->currentFolder(), w->table().findFolder(5, ' '));
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"docs", "Lost folder              77", "top.jpg", "zero.txt"}));

  tree->setCurrentItem(top->child(0));
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"c.doc"}));
  EXPECT_EQ(column(*w, 5), (std::vector<QString>{"Delete"}));
  tree->setCurrentItem(top);  // the top item lists nothing
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"c.doc"}));
}

struct CaptionCase {
  tree::TreeForm form;
  UiLanguage lang;
  int column;
  const char* caption;
  int width;
};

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
  for (const CaptionCase& c : cases) {
    tree::ResultFile empty;
    empty.header.mode = c.form;
    BrowserSetup setup;
    setup.language = c.lang;
    BrowserWindow w(nullptr, tree::TreeTable(std::move(empty)), std::move(setup));
    EXPECT_EQ(w.listWidget()->horizontalHeaderItem(c.column)->text(), QString::fromUtf8(c.caption)) << c.caption;
    EXPECT_EQ(w.listWidget()->columnWidth(c.column), w.listColumnPixels(c.width)) << c.caption;
    if (c.width == 3) {
      EXPECT_EQ(w.listWidget()->columnWidth(c.column), 3);
    }
    EXPECT_GE(w.listColumnPixels(c.width), c.width);
  }
}

TEST_F(BrowserWindowTest, HeaderClicksSortBySizeAscendingFirstAndByNameDescendingAfterAListing) {
  auto w = open();
  EXPECT_TRUE(w->listWidget()->horizontalHeader()->sectionsMovable());
  clickHeader(*w, 1);
  EXPECT_EQ(w->sorter().sizeCode(), 11);
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"docs", "Lost folder              77", "zero.txt", "top.jpg"}));
  clickHeader(*w, 1);
  EXPECT_EQ(w->sorter().sizeCode(), 12);
  EXPECT_EQ(column(*w, 0).front(), QStringLiteral("top.jpg"));
  clickHeader(*w, 0);
  EXPECT_EQ(w->sorter().sharedCode(), 2);
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"zero.txt", "top.jpg", "Lost folder              77", "docs"}));

  // Another folder is listed by name ascending; the first name click then descends.
  w->doubleClickRow(rowNamed(*w, "docs"));
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"b.xls", "old"}));
  EXPECT_EQ(w->treeWidget()->currentItem()->text(0), QStringLiteral("docs"));
  clickHeader(*w, 0);
  EXPECT_EQ(w->sorter().sharedCode(), 2);
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"old", "b.xls"}));
  clickHeader(*w, 10);  // the fragment column does not sort
  EXPECT_EQ(column(*w, 0), (std::vector<QString>{"old", "b.xls"}));
}

TEST_F(BrowserWindowTest, CheckingAFolderMarksItsSubfoldersFilesAndRecounts) {
  auto w = open();
  EXPECT_EQ(w->statText(StatRow::Found, 0), QStringLiteral("7"));
  EXPECT_EQ(w->statText(StatRow::FoundMb, 0), QStringLiteral("9000"));
  EXPECT_EQ(w->statText(StatRow::Selected, 1), QStringLiteral("2"));
  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("0"));
  EXPECT_EQ(w->firstSectorText(), QStringLiteral("2128"));  // 10 × 8 + 2048
  EXPECT_EQ(w->lastSectorText(), QStringLiteral("9248"));
  EXPECT_FALSE(w->restoreButton()->isEnabled());

  const int docs = rowNamed(*w, "docs");
  const int top = rowNamed(*w, "top.jpg");
  w->listWidget()->item(docs, 0)->setCheckState(Qt::Checked);
  ASSERT_TRUE(w->busy());
  auto waits = w->findChildren<widgets::WaitPWindow*>();
  ASSERT_EQ(waits.size(), 1);
  EXPECT_EQ(waits.front()->windowTitle(), QStringLiteral("INSTALLATION OF THE FEATURE SELECTION."));
  // A check box changed while the marking runs is ignored and put back.
  w->listWidget()->item(top, 0)->setCheckState(Qt::Checked);
  ASSERT_TRUE(waitIdle(*w));

  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("2"));  // a.doc in old, b.xls in docs
  EXPECT_EQ(w->statText(StatRow::MarkedMb, 0), QStringLiteral("5000"));
  EXPECT_EQ(w->statText(StatRow::Marked, 1), QStringLiteral("0"));
  EXPECT_TRUE(w->restoreButton()->isEnabled());
  EXPECT_EQ(w->listWidget()->item(top, 0)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(w->table().marked(w->rowTableIndex(top)));

  // Clearing one file inside does not clear its folder.
  w->doubleClickRow(docs);
  const int bxls = rowNamed(*w, "b.xls");
  w->listWidget()->item(bxls, 0)->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(waitIdle(*w));
  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("1"));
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
  for (int r = 0; r < w->listWidget()->rowCount(); ++r)
    EXPECT_EQ(w->listWidget()->item(r, 0)->checkState(), Qt::Checked) << r;
  EXPECT_EQ(w->sorter().sharedCode(), 1);

  w->repayAll();
  waits = w->findChildren<widgets::WaitPWindow*>();
  ASSERT_FALSE(waits.empty());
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
  EXPECT_FALSE(w->listWidget()->item(top, 0)->flags() & Qt::ItemIsUserCheckable);
  w->selectAll();
  EXPECT_FALSE(w->busy());
  w->rightClickRow(top);
  w->restoreFiles();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(fs::is_empty(programFolder.path()));
  EXPECT_EQ(w->statText(StatRow::Marked, 0), QStringLiteral("0"));
}

TEST_F(BrowserWindowTest, RestoreWithoutMarkedFilesShowsTheErrorBox) {
  auto w = open();
  bool chooserCalled = false;
  browser::ui::setFolderChooser([&](QWidget*, const QString&, const QString&) {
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
  w->treeWidget()->setCurrentItem(w->treeWidget()->topLevelItem(0)->child(0));
  EXPECT_EQ(column(*w, 5), (std::vector<QString>{QStringLiteral("Удален")}));
  EXPECT_EQ(browser::ui::scanTitle('E', UiLanguage::Russian), QStringLiteral("Дерево каталогов логического диска E:"));
  EXPECT_EQ(browser::ui::scanTitle('E', UiLanguage::English), QStringLiteral("The directory tree logical disk E:"));
  EXPECT_EQ(w->selectAllButton()->text(), QStringLiteral("Выбрать все"));
  EXPECT_EQ(w->restoreButton()->text(), QStringLiteral("ВОССТАНОВИТЬ ФАЙЛЫ"));
}

}  // namespace
}  // namespace vartena::browser_ui_test
