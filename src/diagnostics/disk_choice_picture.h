// The disk table as the diagnostics' disk choice draws it, computed without painting: the heading
// block and the eight disk blocks at their pixel positions and backgrounds, the frame, and the disk
// digit and drive letters drawn again in red on each block's second line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/partition_scan.h"
#include "texts/language.h"

namespace vartena::diagnostics {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Text drawn with its top-left corner at (x, y) in the 7 × 16 fixed-pitch cell, one line per 16
// pixels, on an opaque background.
struct TextRun {
  int x = 0;
  int y = 0;
  Rgb colour;
  Rgb background;
  std::vector<std::string> lines;  // UTF-8
};

struct Segment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DiskChoicePicture {
  std::vector<TextRun> runs;       // in drawing order: blocks first, the red characters last
  std::vector<Segment> rectangles;  // outlines
  std::vector<Segment> lines;
};

inline constexpr int kPictureWidth = 890;
inline constexpr int kPictureHeight = 452;
inline constexpr int kCellWidth = 7;
inline constexpr int kCellHeight = 16;

DiskChoicePicture diskChoicePicture(const disk::PartitionTables& tables, texts::UiLanguage lang);

}  // namespace vartena::diagnostics
