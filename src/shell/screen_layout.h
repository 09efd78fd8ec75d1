// Layout of the main window's own screens, computed without painting: the window-size rule,
// the text blocks of the start screen and of the disk table with their positions, colours and
// fonts, and the disk table's frame lines. The screen widget only paints what this gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "widgets/screen_size.h"

namespace vartena::shell {

using widgets::ScreenSize;

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

Size windowSize(widgets::ScreenSize size);
// The client area inside a window of that size: the window's corner lies 3 pixels left of and 41
// pixels above the client origin, with a 3-pixel frame right and below.
Size clientSize(widgets::ScreenSize size);
inline constexpr int kFrameLeft = 3;
inline constexpr int kFrameTop = 41;   // frame, caption and menu bar
inline constexpr int kFrameBottom = 3;
inline constexpr int kCaptionHeight = 22;  // the part of kFrameTop a window manager draws

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class ScreenFont {
  Text,    // "Courier New" cell 7 x 16, weight 600
  Slogan,  // "Courier New" cell 12 x 22, weight 700
};

// A block of lines drawn with its top-left corner at (x, y), one line per font height.
struct TextBlock {
  int x = 0;
  int y = 0;
  ScreenFont font = ScreenFont::Text;
  Rgb colour;
  bool opaque = false;  // background drawn behind the characters
  Rgb background;
  std::vector<std::string> lines;  // UTF-8
};

struct Line {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Picture {
  int x = 0;
  int y = 0;
};

struct ScreenLayout {
  std::vector<TextBlock> blocks;
  std::vector<Line> lines;        // frame lines, 1 pixel, black
  std::vector<Line> rectangles;   // (x1, y1)-(x2, y2) outlines
  bool hasPicture = false;
  Picture picture;                // start-screen picture 1301
};

int fontCellWidth(ScreenFont font);
int fontHeight(ScreenFont font);

// The start screen ('Z') in the current language.
ScreenLayout startScreenLayout(const texts::LanguageTexts& texts);
// The disk table (view mode 0): heading and the eight three-line disk blocks.
ScreenLayout diskTableLayout(const texts::LanguageTexts& texts, const disk::PartitionTables& partitions);

// The lines of a text with "\n" breaks ("\r\n" accepted too).
std::vector<std::string> splitLines(const std::string& text);

}  // namespace vartena::shell
