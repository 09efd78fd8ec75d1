// The screens of the sector viewer as plain text at pixel positions: for each view mode the
// panels, the data texts, their colours and the frame lines, composed from the viewer's state.
// The GUI paints what this gives in the fixed-pitch font (7 x 16 pixel cells); the CLI lays the
// same texts on a character grid. Nothing here reads a disk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disk/partition_scan.h"
#include "texts/language.h"
#include "viewer/viewer_state.h"

namespace vartena::viewer {

inline constexpr int kCellWidth = 7;
inline constexpr int kCellHeight = 16;

struct ScreenRgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const ScreenRgb&) const = default;
};

inline constexpr ScreenRgb kPanelGrey{100, 100, 100};
inline constexpr ScreenRgb kBlack{0, 0, 0};
inline constexpr ScreenRgb kWhite{255, 255, 255};
inline constexpr ScreenRgb kHexBackground{230, 230, 230};
inline constexpr ScreenRgb kCharBackground{240, 240, 240};
inline constexpr ScreenRgb kOverlayBlue{51, 0, 255};
inline constexpr ScreenRgb kErrorRed{255, 0, 0};

struct ScreenStyle {
  ScreenRgb colour = kBlack;
  bool opaque = false;  // the background is drawn behind the characters
  ScreenRgb background = kWhite;
};

// What a screen is drawn on. Lines are cp1251, one byte per cell.
class ScreenSink {
 public:
  virtual ~ScreenSink() = default;
  // count lines drawn from (x, y) down, one per cell height.
  virtual void block(int x, int y, const ScreenStyle& style, const std::string_view* lines, std::size_t count) = 0;
  virtual void frameLine(int x1, int y1, int x2, int y2) = 0;
  virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
  // Lines of a block that did not fit the screen (a scripted run prints them after it).
  virtual void overflow(std::string_view line) { (void)line; }
};

struct ScreenInput {
  char viewMode = 'H';  // 'H', 'M', 'D', 'F', 'f', 'B', 'P', 'N', 'G'
  const ViewerState& state;
  const disk::PartitionTables& partitions;
  texts::UiLanguage language = texts::UiLanguage::English;
};

// True for the view modes that are sector views.
bool isSectorView(char viewMode);

// Composes the screen of the view mode onto the sink.
void composeScreen(const ScreenInput& input, ScreenSink& sink);

// A composed screen held as values (the GUI's paint and the tests).
struct ScreenBlock {
  int x = 0;
  int y = 0;
  ScreenStyle style;
  std::vector<std::string> lines;
};
struct ScreenSegment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const ScreenSegment&) const = default;
};
struct ViewerScreen final : ScreenSink {
  std::vector<ScreenBlock> blocks;
  std::vector<ScreenSegment> lines;
  std::vector<ScreenSegment> rectangles;
  std::vector<std::string> overflowLines;

  void block(int x, int y, const ScreenStyle& style, const std::string_view* lines, std::size_t count) override;
  void frameLine(int x1, int y1, int x2, int y2) override;
  void rectangle(int x1, int y1, int x2, int y2) override;
  void overflow(std::string_view line) override;

  // The block drawn at (x, y), or null.
  const ScreenBlock* blockAt(int x, int y) const;
};
ViewerScreen screenOf(const ScreenInput& input);

// The screen laid on a grid of characters (column x / 7, row y / 16), for the CLI. Reused from
// screen to screen without allocating.
class TextCanvas final : public ScreenSink {
 public:
  static constexpr std::size_t kColumns = 112;
  static constexpr std::size_t kRows = 36;

  void clear();
  void block(int x, int y, const ScreenStyle& style, const std::string_view* lines, std::size_t count) override;
  void frameLine(int, int, int, int) override {}
  void rectangle(int, int, int, int) override {}
  void overflow(std::string_view line) override;
  // Appends the grid, then the overflow lines, as UTF-8 lines without trailing spaces.
  void appendUtf8(std::string& out) const;
  // The same text written from out on, which has room for utf8Bound() bytes; returns its end.
  char* writeUtf8(char* out) const;
  std::size_t utf8Bound() const;

 private:
  std::array<std::array<char, kColumns>, kRows> m_cells = blankCells();
  // Of each row: the first column written, the column past the last one (never a space), whether
  // a cp1251 letter (a byte from 0x80) stands in it.
  std::array<std::size_t, kRows> m_rowStart = filled(kColumns);
  std::array<std::size_t, kRows> m_rowEnd{};
  std::array<bool, kRows> m_rowHigh{};
  std::vector<std::string> m_overflow;

  static std::array<std::size_t, kRows> filled(std::size_t value) {
    std::array<std::size_t, kRows> a;
    a.fill(value);
    return a;
  }
  static std::array<std::array<char, kColumns>, kRows> blankCells() {
    std::array<std::array<char, kColumns>, kRows> cells;
    for (auto& row : cells) row.fill(' ');
    return cells;
  }
};

}  // namespace vartena::viewer
