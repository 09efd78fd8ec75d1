// The main window's own screens: sizes per screen, the status bar only on the start screen,
// the start screen's blocks, the disk table's text blocks over memory disks, and grabbed pictures.
#include <QImage>
#include <QPixmap>

#include "disktexts/disk_table.h"
#include "fixtures/ui_pictures.h"
#include "widgets/command_ids.h"
#include "shell/screen_layout.h"
#include "shell_fixture.h"
#include "texts/cp1251.h"

namespace vartena::ui_test {
namespace {

using widgets::ScreenSize;

// Checks the main window's screens in two ways: as layout data, with exact positions, colours and
// texts, and as grabbed pictures, where chosen pixels must carry the expected colours. SetUp
// places disks at numbers 0 and 2 and leaves 1 empty, so the disk table has both filled and blank
// rows; the disks are added before start(), which takes them over. The run opens in English on the
// start screen. Tests then move between screens by command or changeScreen and read the layout
// again, because it changes with the screen and the language.
class ScreensTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    disks.add(0, ntfsDisk(131072, 32768));
    disks.add(2, ntfsDisk(262144, 65536));
    start();
  }
};

TEST_F(ScreensTest, WindowSizeFollowsTheScreen) {
  struct Case {
    ScreenSize size;
    int width, height;
  };
  const Case sizes[] = {{ScreenSize::Start, 995, 635}, {ScreenSize::Table, 897, 506},
                        {ScreenSize::Sector595, 740, 595}, {ScreenSize::Sector605, 740, 605}};
  for (const Case& c : sizes) {
    EXPECT_EQ(shell::windowSize(c.size), (shell::Size{c.width, c.height}));
    // The client area is the window less 6 pixels in width and 44 in height: 995 x 635 leaves 989
    // x 591 on the start screen.
    EXPECT_EQ(shell::clientSize(c.size), (shell::Size{c.width - 6, c.height - 44}));
  }
  auto clientIs = [&](ScreenSize s) {
    shell::Size client = shell::clientSize(s);
    // MainWindow::screen() is the widget the screens are drawn on and hides QWidget::screen(),
    // which would give the monitor.
    EXPECT_EQ(window->screen()->size(), QSize(client.width, client.height));
    EXPECT_EQ(window->screenSize(), s);
  };
  clientIs(ScreenSize::Start);
  window->dispatchCommand(widgets::cmd::kDiskTable);
  clientIs(ScreenSize::Table);
  // The disk table sets the mode to 0; it is not the 'Z' of the start screen.
  EXPECT_EQ(app.viewMode, 0);
  window->dispatchCommand(widgets::cmd::kViewHex);
  clientIs(ScreenSize::Sector605);
  window->dispatchCommand(widgets::cmd::kViewFileRecord);
  clientIs(ScreenSize::Sector595);
  window->changeScreen('Z', ScreenSize::Start, true);
  clientIs(ScreenSize::Start);
  // The window is fixed: it cannot be resized or maximised by the user.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(ScreensTest, StatusBarOnlyOnTheStartScreen) {
  window->show();
  EXPECT_TRUE(window->statusBarShown());
  EXPECT_EQ(window->statusBarWidget()->currentMessage().toStdString(), "  Program  folder - " + app.programFolder);
  window->dispatchCommand(widgets::cmd::kDiskTable);
  EXPECT_FALSE(window->statusBarShown());
  // A second move between two other screens shows that the bar stays hidden and does not merely
  // toggle on each change.
  window->dispatchCommand(widgets::cmd::kViewFatTable);
  EXPECT_FALSE(window->statusBarShown());
  window->changeScreen('Z', ScreenSize::Start, true);
  EXPECT_TRUE(window->statusBarShown());
}

TEST_F(ScreensTest, StartScreenBlocksAtTheirPositions) {
  shell::ScreenLayout layout = shell::startScreenLayout(app.texts);
  ASSERT_TRUE(layout.hasPicture);
  EXPECT_EQ(layout.picture.x, 15);
  EXPECT_EQ(layout.picture.y, 25);
  // The loop below reads four entries of both lists, so a different count must stop the test here.
  ASSERT_EQ(layout.blocks.size(), 4u);
  struct Expect {
    int x, y;
    shell::Rgb colour;
    shell::ScreenFont font;
  };
  // The order counts as well: block 2 is the grey text searched below and block 3 the slogan.
  const Expect e[] = {{230, 52, {0, 0, 0}, shell::ScreenFont::Text},
                      {12, 340, {0, 0, 0}, shell::ScreenFont::Text},
                      {26, 205, {100, 100, 100}, shell::ScreenFont::Text},
                      {320, 20, {6, 170, 31}, shell::ScreenFont::Slogan}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(layout.blocks[i].x, e[i].x);
    EXPECT_EQ(layout.blocks[i].y, e[i].y);
    EXPECT_EQ(layout.blocks[i].colour, e[i].colour);
    EXPECT_EQ(layout.blocks[i].font, e[i].font);
  }
  EXPECT_EQ(layout.blocks[3].lines, std::vector<std::string>{"      WE CAN HELP YOU, WHEREVER YOU ARE! "});
  std::string about;
  // The lines are joined so that the search does not depend on which line holds a phrase; the
  // newline keeps a match from running across two lines.
  for (const auto& line : layout.blocks[2].lines) about += line + "\n";
  EXPECT_NE(about.find("Vartena Data Recovery"), std::string::npos);
  EXPECT_NE(about.find("V-8.02"), std::string::npos);
  // Every block fits in the client area of the start screen.
  shell::Size client = shell::clientSize(ScreenSize::Start);
  for (const auto& b : layout.blocks) {
    // The width is characters times cell width. utf8Length counts characters and not bytes, so a
    // two-byte letter is not measured twice.
    for (const auto& line : b.lines)
      EXPECT_LE(b.x + static_cast<int>(texts::utf8Length(line.c_str())) * shell::fontCellWidth(b.font), client.width) << line;
    // Blocks must end 20 pixels above the bottom of the client area: with a height of 591, no
    // lower than 571.
    EXPECT_LE(b.y + static_cast<int>(b.lines.size()) * shell::fontHeight(b.font), client.height - 20);
  }
}

TEST_F(ScreensTest, DiskTableBlocksAreTheHeadingAndTheEightDiskTexts) {
  window->dispatchCommand(widgets::cmd::kDiskTable);
  shell::ScreenLayout layout = window->screen()->currentLayout();
  // One heading plus a block for each of the eight disk numbers, present or not.
  ASSERT_EQ(layout.blocks.size(), 9u);
  const auto& heading = layout.blocks[0];
  EXPECT_EQ(heading.x, 10);
  EXPECT_EQ(heading.y, 10);
  EXPECT_EQ(heading.background, (shell::Rgb{218, 218, 218}));
  ASSERT_EQ(heading.lines.size(), 3u);
  EXPECT_EQ(heading.lines[0].rfind("THE TYPE OF CHANNEL AND DISK PARTITIONING METHOD", 0), 0u);
  // Equal lengths in characters keep the columns of the heading lines at the same places.
  for (const auto& line : heading.lines) EXPECT_EQ(texts::utf8Length(line.c_str()), 124u);
  for (int k = 0; k < 8; ++k) {
    const auto& block = layout.blocks[static_cast<std::size_t>(k) + 1];
    EXPECT_EQ(block.x, 10);
    // Rows are 48 pixels apart: k = 0 lies at 58, k = 1 at 106 and k = 7 at 394.
    EXPECT_EQ(block.y, 58 + 48 * k);
    EXPECT_TRUE(block.opaque);
    // The heading has the darker grey, so the rows begin with the light one and alternate: even k
    // is 245, odd k is 218.
    EXPECT_EQ(block.background, k % 2 == 0 ? (shell::Rgb{245, 245, 245}) : (shell::Rgb{218, 218, 218}));
    // The expected text comes from the same function family as the screen's, so this checks the
    // conversion from code page 1251 to UTF-8 and the placing. What the lines say is checked
    // separately below.
    disktexts::DiskTableLines expected = disktexts::diskTableLines(app.partitions.disks[static_cast<std::size_t>(k)], k, app.language);
    ASSERT_EQ(block.lines.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(block.lines[static_cast<std::size_t>(i)], texts::cp1251ToUtf8(expected[static_cast<std::size_t>(i)])) << k;
  }
  // Disks 1 and 2 (numbers 0 and 2) carry text; the absent ones are blank.
  auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
  // The heading takes index 0, so disk number n is in blocks[n + 1]: number 0 in block 1, number 2
  // in block 3.
  EXPECT_FALSE(blank(layout.blocks[1].lines[0]));
  EXPECT_TRUE(blank(layout.blocks[2].lines[0]));
  EXPECT_FALSE(blank(layout.blocks[3].lines[0]));
  EXPECT_NE(layout.blocks[1].lines[0].find("NTFS"), std::string::npos);
  // Frame lines.
  ASSERT_EQ(layout.rectangles.size(), 2u);
  EXPECT_EQ(layout.rectangles[0].x2, 879);
  EXPECT_EQ(layout.rectangles[1].y2, 444);
  std::vector<int> verticals;
  for (const auto& l : layout.lines)
    if (l.x1 == l.x2) verticals.push_back(l.x1);
  // The vector also fixes the order: the vertical lines are listed from left to right.
  EXPECT_EQ(verticals, (std::vector<int>{335, 421, 512, 603, 694, 785}));
}

// Pictures a person can look at: the start screen and the disk table, in both languages (saved
// into VARTENA_UI_OUTPUT when it is set).
TEST_F(ScreensTest, GrabbedPicturesShowTheTextsAtTheirPlaces) {
  window->show();
  QImage start = window->grab().toImage();
  ASSERT_FALSE(start.isNull());
  ASSERT_TRUE(testing::savePictureWhenAsked(start, QStringLiteral("start_screen")));
  // The drawing widget is grabbed without menu and frame, so pixel coordinates equal those of the
  // layout.
  QImage startClient = window->screen()->grab().toImage();
  // The slogan's green and the about block's grey are where they belong.
  auto hasColour = [](const QImage& img, QRect area, QColor c) {
    // QRect's bottom() and right() are the last pixels inside the area, hence the inclusive
    // comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (img.pixelColor(x, y) == c) return true;
    return false;
  };
  // An area is searched, not one point, because the shapes of the letters depend on the font
  // installed. One pixel of the exact colour is enough.
  EXPECT_TRUE(hasColour(startClient, QRect(320, 20, 500, 22), QColor(6, 170, 31)));
  // The same colour must be absent below the slogan; otherwise a green background would satisfy
  // the check above.
  EXPECT_FALSE(hasColour(startClient, QRect(320, 50, 500, 100), QColor(6, 170, 31)));
  EXPECT_TRUE(hasColour(startClient, QRect(26, 205, 180, 100), QColor(100, 100, 100)));

  window->dispatchCommand(widgets::cmd::kDiskTable);
  QImage table = window->screen()->grab().toImage();
  ASSERT_TRUE(testing::savePictureWhenAsked(window->grab().toImage(), QStringLiteral("disk_table")));
  // Row backgrounds and the frame.
  EXPECT_EQ(table.pixelColor(600, 58 + 2), QColor(245, 245, 245));
  // Two pixels into the second row: 58 + 48 + 2 = 108, where the darker background must show.
  EXPECT_EQ(table.pixelColor(600, 58 + 48 + 2), QColor(218, 218, 218));
  // x = 335 is the first vertical line of the layout; the next two points lie on the line just
  // above the first row and on the frame's left side.
  EXPECT_EQ(table.pixelColor(335, 200), QColor(0, 0, 0));
  EXPECT_EQ(table.pixelColor(500, 57), QColor(0, 0, 0));
  EXPECT_EQ(table.pixelColor(8, 300), QColor(0, 0, 0));

  // The language changes while the table is open, so its layout must be built anew without leaving
  // the screen.
  window->dispatchCommand(widgets::cmd::kRussian);
  // In Russian the disk images connect as such too.
  EXPECT_NE(window->screen()->currentLayout().blocks[1].lines[0].find("Файл образа диска"), std::string::npos);
  ASSERT_TRUE(testing::savePictureWhenAsked(window->grab().toImage(), QStringLiteral("disk_table_ru")));
  window->changeScreen('Z', ScreenSize::Start, true);
  ASSERT_TRUE(testing::savePictureWhenAsked(window->grab().toImage(), QStringLiteral("start_screen_ru")));
}

}  // namespace
}  // namespace vartena::ui_test
