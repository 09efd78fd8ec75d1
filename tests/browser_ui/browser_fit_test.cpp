// The browser as it meets the screen: it opens inside a 1280 x 1024 screen with every button
// reachable, every column shows its widest value and its caption whole, and Esc or the close box
// ask first when files are marked.
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeView>

#include "browser_fixture.h"
#include "texts/cp1251.h"
#include "tree/fat_tree_record.h"

namespace vartena::browser_ui_test {
namespace {

using browser::ui::BrowserSetup;
using browser::ui::BrowserWindow;
using texts::UiLanguage;

std::unique_ptr<BrowserWindow> openBrowser(tree::TreeTable table, UiLanguage lang) {
  BrowserSetup setup;
  setup.title = browser::ui::scanTitle('D', lang);
  setup.driveLetter = 'D';
  setup.language = lang;
  auto window = std::make_unique<BrowserWindow>(nullptr, std::move(table), std::move(setup));
  window->show();
  EXPECT_TRUE(waitIdle(*window));
  return window;
}

// Whether a caption is drawn whole, with room for the sort arrow that any column may get.
bool captionShowsWhole(const BrowserWindow& w, int column) {
  const QHeaderView* header = w.listView()->horizontalHeader();
  QStyleOptionHeader option;
  option.initFrom(header);
  option.orientation = Qt::Horizontal;
  option.state |= QStyle::State_Horizontal;
  option.section = column;
  option.text = w.listModel()->headerData(column, Qt::Horizontal).toString();
  option.sortIndicator = QStyleOptionHeader::SortDown;
  option.rect = QRect(0, 0, header->sectionSize(column), header->height());
  const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
  return header->fontMetrics().horizontalAdvance(option.text) <= label.width();
}

// An NTFS root holding the widest values each column can show: a long Cyrillic name, 3,670,016,000
// bytes, a deleted folder ("Удалена") and file, the largest record number, LBAs of 13 characters.
tree::TreeTable widestNtfsTable() {
  tree::ResultFile result;
  result.header.mode = tree::TreeForm::Ntfs;
  tree::TreeRecord root = testing::folderRecord(5, 5, ".");
  tree::TreeRecord folder = testing::folderRecord(4'294'967'295u, 5, "Old", true);
  tree::TreeRecord inFolder = testing::fileRecord(70, 4'294'967'295u, "kept.txt", "TXT", 10);
  tree::TreeRecord big = testing::fileRecord(71, 5, "", "WWW", 3'670'016'000ull, true);
  big.setName(texts::utf8ToCp1251("Квартальный отчёт для налоговой инспекции ЖЖЖ ШШШ.www"));
  big.setCreated("2017.12.31 23:59");
  big.setModified("2088.08.28 08:08");
  big.setRecordNumber(4'294'967'294u);
  big.setRecordLba(8'888'888'888ull);
  big.setDataLba((1ull << 40) - 1);  // beyond ten digits: "? ??? ??? ???"
  big.setRunCount(255);
  for (const tree::TreeRecord& r : {root, folder, inFolder, big}) result.records.push_back(r.bytes());
  return tree::TreeTable(std::move(result));
}

// A FAT-32 root with the widest values of its columns: 32-bit LBAs and clusters, the "Смещ."
// offset of the last entry of a sector, a broken chain (">>>>>") and a deleted file.
tree::TreeTable widestFatTable() {
  tree::ResultFile result;
  result.header.mode = tree::TreeForm::Fat;
  result.header.fatRootCluster = 2;
  result.records.push_back(tree::makeFatRootRecord(2).bytes());
  for (int k = 0; k < 2; ++k) {
    tree::FatTreeRecord r;
    r.setName(k == 0 ? texts::utf8ToCp1251("Квартальный отчёт для налоговой инспекции ЖЖЖ.doc") : "SHORT.TXT");
    r.setExtension(k == 0 ? "WWW" : "TXT");
    r.setSize(k == 0 ? 3'670'016'000u : 1);
    r.setParentCluster(2);
    r.setSectorLba(4'294'967'295u);
    r.setEntryOffset(480);
    r.setFirstCluster(k == 0 ? 268'435'455u : 9);
    r.setFragments(k == 0 ? tree::kBrokenChainFragments : 1);
    r.setCreated("2017.12.31 23:59");
    r.setModified("2088.08.28 08:08");
    r.setDeleted(k == 0);
    result.records.push_back(r.bytes());
  }
  return tree::TreeTable(std::move(result));
}

class BrowserFitTest : public UiRecorder {};

TEST_F(BrowserFitTest, EveryColumnShowsItsWidestValueAndCaptionWhole) {
  struct Case {
    tree::TreeForm form;
    UiLanguage lang;
    // Texts the listing must show (so that the table above holds what it means to).
    std::vector<std::pair<int, const char*>> shown;
  };
  const Case cases[] = {
      {tree::TreeForm::Ntfs, UiLanguage::English,
       {{1, " 3670016000"}, {2, "2017.12.31 23:59"}, {5, "Delete"}, {7, "4294967294"}, {8, "8 888 888 888"},
        {9, "? ??? ??? ???"}, {10, "      255"}}},
      {tree::TreeForm::Ntfs, UiLanguage::Russian, {{5, "Удален"}, {5, "Удалена"}, {1, " 3670016000"}}},
      {tree::TreeForm::Fat, UiLanguage::English,
       {{1, "3670016000"}, {4, "4294967295"}, {5, "      480"}, {9, "268435455"}, {10, ">>>>>"}, {11, "Delete"}}},
      {tree::TreeForm::Fat, UiLanguage::Russian, {{5, "      480"}, {11, "Удален"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.form == tree::TreeForm::Ntfs ? "NTFS " : "FAT ")
                                    << (c.lang == UiLanguage::English ? "en" : "ru"));
    auto w = openBrowser(c.form == tree::TreeForm::Ntfs ? widestNtfsTable() : widestFatTable(), c.lang);
    ASSERT_GE(rowCount(*w), 2);
    for (const auto& [col, text] : c.shown) {
      const std::vector<QString> texts = column(*w, col);
      EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromUtf8(text)), texts.end()) << col << " " << text;
    }
    const int number = browser::numberColumn(c.form);
    for (int col = 0; col < w->listModel()->columnCount(); ++col) {
      if (col == number) {
        EXPECT_EQ(w->listView()->columnWidth(col), 3);  // the table number stays out of sight
        continue;
      }
      EXPECT_TRUE(captionShowsWhole(*w, col)) << "caption of column " << col;
      for (int row = 0; row < rowCount(*w); ++row)
        EXPECT_TRUE(cellShowsWhole(*w, row, col)) << "column " << col << " row " << row << ": " << cell(*w, row, col).toStdString();
    }
  }
}

TEST_F(BrowserFitTest, OpensInsideTheScreenResizableWithEveryButtonReachable) {
  tree::ResultFile result;
  result.header.mode = tree::TreeForm::Ntfs;
  result.records.push_back(testing::folderRecord(5, 5, ".").bytes());
  for (std::uint32_t k = 0; k < 300; ++k)
    result.records.push_back(testing::fileRecord(100 + k, 5, ("file" + std::to_string(k) + ".doc").c_str(), "DOC", 3'670'016'000ull).bytes());
  for (const UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
    auto w = openBrowser(tree::TreeTable(result), lang);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1280, 1024));
    EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
                                                     << w->frameGeometry().width() << "x" << w->frameGeometry().height();
    EXPECT_TRUE(w->isSizeGripEnabled());
    // As it opens, every statistics text is wholly in view.
    for (const QLabel* text : w->findChildren<QLabel*>())
      EXPECT_EQ(text->visibleRegion().boundingRect(), text->rect()) << text->text().toStdString();
    // At 150 % the screen is 853 x 683 pixels of the program's own: the window can be made that small.
    const QSize smallest = w->minimumSizeHint();
    EXPECT_LE(smallest.width(), 853 - 16);
    EXPECT_LE(smallest.height(), 683 - 40);
    w->resize(w->minimumSize().expandedTo(smallest));
    QTest::qWait(20);
    for (QPushButton* button : {w->selectAllButton(), w->repayAllButton(), w->restoreButton()}) {
      const QRect inWindow(button->mapTo(w.get(), QPoint(0, 0)), button->size());
      EXPECT_TRUE(w->rect().contains(inWindow)) << button->text().toStdString();
      EXPECT_TRUE(button->isVisible());
    }
    // The list scrolls both ways instead of pushing the window off the screen.
    EXPECT_GT(w->listView()->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(w->listView()->horizontalScrollBar()->maximum(), 0);
  }
}

TEST_F(BrowserFitTest, EscAndTheCloseBoxAskFirstWhenFilesAreMarked) {
  struct Case {
    bool marked;
    bool byKey;  // Esc, else the close box
    widgets::MessageAnswer answer;
    bool asked;
    bool closes;
  };
  const Case cases[] = {
      {false, true, widgets::MessageAnswer::No, false, true},
      {false, false, widgets::MessageAnswer::No, false, true},
      {true, true, widgets::MessageAnswer::No, true, false},
      {true, false, widgets::MessageAnswer::No, true, false},
      {true, true, widgets::MessageAnswer::Yes, true, true},
      {true, false, widgets::MessageAnswer::Yes, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "marked " << c.marked << " key " << c.byKey << " yes "
                                    << (c.answer == widgets::MessageAnswer::Yes));
    messages.clear();
    answer = c.answer;
    auto w = openBrowser(sampleTable(), UiLanguage::English);
    if (c.marked) {
      ASSERT_TRUE(setChecked(*w, rowNamed(*w, "top.jpg"), true));
      ASSERT_TRUE(waitIdle(*w));
    }
    if (c.byKey) {
      QTest::keyClick(w.get(), Qt::Key_Escape);
    } else {
      w->close();
    }
    EXPECT_EQ(w->isVisible(), !c.closes);
    ASSERT_EQ(messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(messages[0].title, "Close the directory tree?");
      EXPECT_TRUE(messages[0].yesNo);
      EXPECT_EQ(messages[0].text.rfind("Files marked for restoration: 1\n\n", 0), 0u) << messages[0].text;
    }
  }
}

}  // namespace
}  // namespace vartena::browser_ui_test
