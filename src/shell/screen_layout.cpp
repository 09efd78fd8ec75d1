/*
 * Turns a screen kind into window sizes, and language texts and partition tables into positioned
 * text blocks, colours and frame lines. The two layout functions fill a fresh ScreenLayout from
 * their arguments alone, so equal input gives an equal layout. Coordinates are pixels, and the
 * font cell sizes given here also fix the spacing of the lines.
 */
#include "shell/screen_layout.h"

#include "disktexts/disk_table.h"
#include "texts/cp1251.h"

namespace vartena::shell {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrey{100, 100, 100};
constexpr Rgb kGreen{6, 170, 31};
constexpr Rgb kLightRow{245, 245, 245};
constexpr Rgb kDarkRow{218, 218, 218};

}  // namespace

Size windowSize(widgets::ScreenSize size) {
  switch (size) {
    case widgets::ScreenSize::Start: return {995, 635};
    case widgets::ScreenSize::Table: return {897, 506};
    case widgets::ScreenSize::Sector595: return {740, 595};
    case widgets::ScreenSize::Sector605: return {740, 605};
  }
  return {995, 635};
}

Size clientSize(widgets::ScreenSize size) {
  Size outer = windowSize(size);
  // The Start size of 995 x 635 gives 995 - 6 = 989 by 635 - 41 - 3 = 591.
  return {outer.width - 2 * kFrameLeft, outer.height - kFrameTop - kFrameBottom};
}

int fontCellWidth(ScreenFont font) { return font == ScreenFont::Slogan ? 12 : 7; }
int fontHeight(ScreenFont font) { return font == ScreenFont::Slogan ? 22 : 16; }

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // A final '\n' adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a", ""
  // and "b".
  if (!current.empty()) lines.push_back(current);
  return lines;
}

ScreenLayout startScreenLayout(const texts::LanguageTexts& texts) {
  ScreenLayout layout;
  layout.hasPicture = true;
  layout.picture = {15, 25};
  layout.blocks.push_back({230, 52, ScreenFont::Text, kBlack, false, {}, splitLines(texts.startParagraph1)});
  layout.blocks.push_back({12, 340, ScreenFont::Text, kBlack, false, {}, splitLines(texts.startParagraph2)});
  layout.blocks.push_back({26, 205, ScreenFont::Text, kGrey, false, {}, splitLines(texts.aboutBlock)});
  layout.blocks.push_back({320, 20, ScreenFont::Slogan, kGreen, false, {}, {texts.slogan}});
  return layout;
}

ScreenLayout diskTableLayout(const texts::LanguageTexts& texts, const disk::PartitionTables& partitions) {
  ScreenLayout layout;
  layout.blocks.push_back({10, 10, ScreenFont::Text, kBlack, true, kDarkRow,
                           {texts.buffer(texts::WorkingText::DiskTableHeading1),
                            texts.buffer(texts::WorkingText::DiskTableHeading2),
                            texts.buffer(texts::WorkingText::DiskTableHeading3)}});
  for (int k = 0; k < disk::kMaxDisks; ++k) {
    const disktexts::DiskTableLines tableLines =
        disktexts::diskTableLines(partitions.disks[static_cast<std::size_t>(k)], k, texts.language);
    // Three lines of 16 pixels make a block 48 high, directly below the heading that ends at 10 +
    // 48 = 58. Disk 7 starts at 58 + 336 = 394 and ends at 442, the bottom of the frame, so a
    // change of font height must change these numbers too.
    TextBlock block{10, 58 + 48 * k, ScreenFont::Text, kBlack, true, k % 2 == 0 ? kLightRow : kDarkRow, {}};
    // The table lines arrive in code page 1251, while TextBlock holds UTF-8.
    for (const std::string& line : tableLines) block.lines.push_back(texts::cp1251ToUtf8(line));
    layout.blocks.push_back(std::move(block));
  }
  layout.rectangles.push_back({10, 10, 879, 442});
  layout.rectangles.push_back({8, 8, 881, 444});
  layout.lines.push_back({10, 57, 879, 57});
  layout.lines.push_back({335, 10, 335, 442});
  // These column lines start below the heading, unlike the one at 335, which runs through it.
  for (int x : {421, 512, 603, 694, 785}) layout.lines.push_back({x, 58, x, 442});
  return layout;
}

}  // namespace vartena::shell
