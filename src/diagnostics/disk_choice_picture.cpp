/*
 * Turns the partition tables into positioned text runs, rectangles and lines. The heading run
 * comes first, then one run per disk number whether or not a disk is there, then single red
 * characters that cover black ones, so runs must be painted in order. Both passes take their text
 * from diskTableLines, padded to one width, so a column number converts directly to a pixel
 * offset.
 */
#include "diagnostics/disk_choice_picture.h"

#include "disktexts/disk_table.h"
#include "texts/cp1251.h"

namespace vartena::diagnostics {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kHeadingBackground{218, 218, 218};
constexpr Rgb kEvenBackground{245, 245, 245};
constexpr Rgb kOddBackground{235, 235, 235};
constexpr int kLeft = 10;
constexpr int kFirstBlockTop = 58;
constexpr int kBlockHeight = 48;

// Pads (or cuts) while the line is still cp1251, one byte per character; after the conversion
// resize would count UTF-8 bytes and leave Cyrillic lines short.
std::string utf8Line(const std::string& cp1251) {
  std::string line = cp1251;
  line.resize(disktexts::kDiskTableWidth, ' ');
  return texts::cp1251ToUtf8(line);
}

}  // namespace

DiskChoicePicture diskChoicePicture(const disk::PartitionTables& tables, texts::UiLanguage lang) {
  DiskChoicePicture picture;
  TextRun heading{kLeft, kLeft, kBlack, kHeadingBackground, {}};
  for (const std::string& line : disktexts::diskTableHeading(lang)) heading.lines.push_back(utf8Line(line));
  picture.runs.push_back(heading);
  for (int k = 0; k < disk::kMaxDisks; ++k) {
    const disk::DiskPartitions& d = tables.disks[static_cast<std::size_t>(k)];
    TextRun block{kLeft, kFirstBlockTop + kBlockHeight * k, kBlack, k % 2 == 0 ? kEvenBackground : kOddBackground, {}};
    for (const std::string& line : disktexts::diskTableLines(d, k, lang)) block.lines.push_back(utf8Line(line));
    picture.runs.push_back(block);
  }
  // The digit and the letters again in red, where a disk and its lettered slots are.
  for (int k = 0; k < disk::kMaxDisks; ++k) {
    const disk::DiskPartitions& d = tables.disks[static_cast<std::size_t>(k)];
    if (!d.record.present) continue;
    const Rgb background = k % 2 == 0 ? kEvenBackground : kOddBackground;
    // One cell below the top of the block, its second text line: for k = 2 that is 58 + 96 + 16 =
    // 170.
    const int y = kFirstBlockTop + kBlockHeight * k + kCellHeight;
    std::string letters = disktexts::diskTableLines(d, k, lang)[1];
    // Kept in cp1251 so that a column is a byte index; the padding makes the slot columns readable
    // in a short line too.
    letters.resize(disktexts::kDiskTableWidth, ' ');
    const auto red = [&](std::size_t column) {
      const char c = letters[column];
      picture.runs.push_back({kLeft + static_cast<int>(column) * kCellWidth, y, kRed, background, {std::string(1, c)}});
    };
    red(3);
    for (std::size_t s = 0; s < disk::kSlotsPerDisk; ++s) {
      const std::size_t column = disktexts::kSlotColumnsStart + disktexts::kSlotColumnWidth * s;
      const char c = letters[column];
      if (c >= 'A' && c <= 'Z') red(column);  // a slot number stays black
    }
  }
  // The inner frame closes at the blocks' lower edge, 58 + 8 × 48 = 442.
  picture.rectangles = {{10, 10, 879, 442}, {8, 8, 881, 444}};
  picture.lines = {{10, 57, 879, 57}, {333, 10, 333, 57}};
  return picture;
}

}  // namespace vartena::diagnostics
