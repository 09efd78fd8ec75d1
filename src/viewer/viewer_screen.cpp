#include "viewer/viewer_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "texts/cp1251.h"
#include "viewer/fat_boot_view.h"
#include "viewer/fat_directory_view.h"
#include "viewer/fat_table_view.h"
#include "viewer/file_record_view.h"
#include "viewer/gpt_copy_view.h"
#include "viewer/hex_text.h"
#include "viewer/ntfs_boot_view.h"
#include "viewer/panels.h"
#include "viewer/partition_table_view.h"

namespace vartena::viewer {
namespace {

constexpr ScreenStyle kGrey{kPanelGrey, false, kWhite};
constexpr ScreenStyle kData{kBlack, false, kWhite};
constexpr ScreenStyle kBlue{kOverlayBlue, true, kWhite};
constexpr ScreenStyle kRed{kErrorRed, false, kWhite};

struct Point {
  int x = -1, y = -1;
  bool shown() const { return x >= 0; }
};

// Where a view puts its panels (Point{} for a panel it does not show).
struct PanelPlaces {
  Point physical, logical, virtualDisk, presentation, navigation, readError;
};

PanelPlaces placesOf(char mode) {
  switch (mode) {
    case 'H': return {{20, 10}, {20, 114}, {20, 204}, {20, 350}, {}, {30, 320}};
    // The presentation panel stands above the run list: at the foot of the screen it would lie
    // under the navigation and the virtual-disk panels.
    case 'M': return {{20, 450}, {220, 450}, {420, 450}, {550, 130}, {630, 434}, {}};
    case 'N':
    case 'B': return {{20, 10}, {20, 114}, {20, 216}, {20, 389}, {}, {30, 320}};
    case 'P': return {{40, 440}, {240, 440}, {440, 440}, {550, 10}, {40, 10}, {40, 537}};
    case 'F':
    case 'f':
    case 'D': return {{40, 400}, {240, 400}, {}, {550, 400}, {440, 400}, {40, 505}};
    case 'G': return {{40, 440}, {240, 440}, {}, {550, 10}, {40, 10}, {}};
    default: return {};
  }
}

template <std::size_t W, std::size_t N>
void emit(ScreenSink& sink, Point at, const ScreenStyle& style, const FixedLines<W, N>& text) {
  std::array<std::string_view, N> lines;
  for (std::size_t i = 0; i < N; ++i) lines[i] = text.line(i);
  sink.block(at.x, at.y, style, lines.data(), N);
}

void emit(ScreenSink& sink, Point at, const ScreenStyle& style, const std::vector<std::string>& text) {
  std::vector<std::string_view> lines(text.begin(), text.end());
  sink.block(at.x, at.y, style, lines.data(), lines.size());
}

void emitOne(ScreenSink& sink, Point at, const ScreenStyle& style, std::string_view line) {
  sink.block(at.x, at.y, style, &line, 1);
}

// A panel frame: a top edge with a gap for the title (from dx1 to dx2 after the panel's x), and
// the other three edges, relative to the panel's text position.
void frame(ScreenSink& sink, Point p, int gapFrom, int gapTo, int bottom) {
  const int left = p.x - 4, right = p.x + 158, top = p.y + 8;
  sink.frameLine(left, top, p.x + gapFrom, top);
  sink.frameLine(p.x + gapTo, top, right, top);
  sink.frameLine(right, top, right, p.y + bottom);
  sink.frameLine(right, p.y + bottom, left, p.y + bottom);
  sink.frameLine(left, p.y + bottom, left, top);
}

std::optional<ViewedVolume> containing(const ScreenInput& in) {
  const ViewerPosition& p = in.state.position;
  return volumeAt(in.partitions, p.disk, p.lba);
}

void composePanels(const ScreenInput& in, const PanelPlaces& at, ScreenSink& sink) {
  const ViewerState& s = in.state;
  const ViewerPosition& p = s.position;
  if (at.physical.shown()) {
    PhysicalPanel panel;
    buildPhysicalPanel(p, in.language, panel);
    emit(sink, at.physical, kGrey, panel);
    frame(sink, at.physical, 18, 136, 97);
    emitOne(sink, {at.physical.x + 16 * kCellWidth, at.physical.y}, kBlue, panel.line(0).substr(16, 3));
  }
  const std::optional<ViewedVolume> volume = containing(in);
  if (at.logical.shown() && volume) {
    LogicalPanel panel;
    buildLogicalPanel(volume, p.lba, in.language, panel);
    emit(sink, at.logical, kGrey, panel);
    frame(sink, at.logical, 10, 143, 81);
    emitOne(sink, {at.logical.x + static_cast<int>(kLogicalLetterColumn) * kCellWidth, at.logical.y}, kBlue,
            panel.line(0).substr(kLogicalLetterColumn, 2));
  }
  if (at.virtualDisk.shown() && s.virtualVolume) {
    VirtualPanel panel;
    buildVirtualPanel(&*s.virtualVolume, p.disk, p.lba, in.language, panel);
    emit(sink, at.virtualDisk, kGrey, panel);
    frame(sink, at.virtualDisk, 4, 151, 96);
    emitOne(sink, {at.virtualDisk.x + static_cast<int>(kVirtualNameColumn) * kCellWidth, at.virtualDisk.y}, kBlue,
            panel.line(0).substr(kVirtualNameColumn, 3));
  }
  if (at.presentation.shown()) {
    PresentationPanel panel;
    buildPresentationPanel(in.language, panel);
    emit(sink, at.presentation, kGrey, panel);
  }
  if (at.navigation.shown()) {
    NavigationPanel panel;
    buildNavigationPanel(in.language, panel);
    emit(sink, at.navigation, kGrey, panel);
  }
  if (at.readError.shown() && s.view.readFailed) {
    ReadErrorLine line;
    buildReadErrorLine(in.language, s.view.systemCode, line);
    emit(sink, at.readError, kRed, line);
  }
}

const std::string& headerText(CharSet set) {
  static const std::string cp1251 = hexHeader(CharSet::Cp1251);
  static const std::string cp866 = hexHeader(CharSet::Cp866);
  return set == CharSet::Cp866 ? cp866 : cp1251;
}

void composeHex(const ScreenInput& in, ScreenSink& sink) {
  const ViewerState& s = in.state;
  emitOne(sink, {235, 10}, kGrey, headerText(s.charSet));
  std::array<std::string_view, kHexLines> offsets;
  for (std::size_t i = 0; i < kHexLines; ++i) offsets[i] = offsetText(i);
  sink.block(200, 27, kGrey, offsets.data(), offsets.size());
  const disk::ByteSpan sector = disk::ByteSpan(s.view.bytes).first(disk::kSectorSize);
  HexText hex;
  buildHexText(sector, hex);
  emit(sink, {227, 27}, ScreenStyle{kBlack, true, kHexBackground}, hex);
  CharText chars;
  buildCharText(sector, s.charSet, chars);
  emit(sink, {575, 27}, ScreenStyle{kBlack, true, kCharBackground}, chars);
  sink.rectangle(225, 25, 565, 540);
  sink.rectangle(573, 25, 716, 540);
}

// Lines of a block from (x, y) on, cut to `room` lines with its "more" line; the rest overflows.
void emitBlock(const ScreenInput& in, ScreenSink& sink, Point at, const TextBlock& block, std::size_t room) {
  std::vector<std::string> rest;
  emit(sink, at, kData, fitBlock(block, room, in.language, &rest));
  if (rest.empty()) return;
  for (const std::string& line : block.head) sink.overflow(line);
  for (const std::string& line : rest) sink.overflow(line);
}

void composeFileRecord(const ScreenInput& in, ScreenSink& sink) {
  const SectorView& v = in.state.view;
  const RecordExtras* extras = v.record.gathered || v.record.haveNameRecord ? &v.record : nullptr;
  const FileRecordScreen screen = fileRecordView(v.bytes, extras, v.recordVolume, in.language);
  emit(sink, {10, 8}, kData, screen.values);
  if (!screen.addresses.empty()) emit(sink, {370, 8}, kData, screen.addresses);
  if (!screen.data.head.empty()) emitBlock(in, sink, {10, 290}, screen.data, 9);
}

TableStart tableStartOf(const ScreenInput& in) {
  const auto volume = containing(in);
  if (!volume || !volume->isFat()) return TableStart::Unknown;
  const std::uint64_t sector = in.state.position.lba - volume->start;
  const auto copy = volume->fatCopySector();
  return sector == volume->fatSector() || (copy && sector == *copy) ? TableStart::Yes : TableStart::No;
}

void composeData(const ScreenInput& in, ScreenSink& sink) {
  const ViewerState& s = in.state;
  const disk::ByteSpan buffer(s.view.bytes);
  const disk::ByteSpan sector = buffer.first(disk::kSectorSize);
  switch (in.viewMode) {
    case 'H': composeHex(in, sink); break;
    case 'M': composeFileRecord(in, sink); break;
    case 'N': emit(sink, {227, 27}, kData, ntfsBootView(sector, in.language)); break;
    case 'B': emit(sink, {227, 27}, kData, fatBootView(sector, in.language)); break;
    case 'D':
      emitOne(sink, {10, 20}, kData, fatDirectoryHeader());
      emit(sink, {35, 35}, kData, fatDirectoryView(sector));
      break;
    case 'F':
    case 'f': {
      const auto lines = in.viewMode == 'F' ? fat32TableView(sector, tableStartOf(in)) : fat16TableView(sector, tableStartOf(in));
      emitOne(sink, {35, 19}, kData, lines.front());
      emit(sink, {35, 35}, kData, std::vector<std::string>(lines.begin() + 1, lines.end()));
      break;
    }
    case 'P': {
      const disk::ByteSpan entries = s.view.haveGptEntries ? disk::ByteSpan(s.view.gptEntries) : disk::ByteSpan{};
      emit(sink, {10, 140}, kData, partitionTableView(buffer, entries, in.language));
      break;
    }
    case 'G':
      if (s.gptCopy.present) emitBlock(in, sink, {145, 180}, gptCopyView(s.gptCopy, in.language), 16);
      break;
    default: break;
  }
}

}  // namespace

bool isSectorView(char mode) {
  switch (mode) {
    case 'H': case 'M': case 'D': case 'F': case 'f': case 'B': case 'P': case 'N': case 'G': return true;
    default: return false;
  }
}

void composeScreen(const ScreenInput& in, ScreenSink& sink) {
  if (!isSectorView(in.viewMode)) return;
  composeData(in, sink);
  composePanels(in, placesOf(in.viewMode), sink);
}

void ViewerScreen::block(int x, int y, const ScreenStyle& style, const std::string_view* text, std::size_t count) {
  ScreenBlock b{x, y, style, {}};
  for (std::size_t i = 0; i < count; ++i) b.lines.emplace_back(text[i]);
  blocks.push_back(std::move(b));
}
void ViewerScreen::frameLine(int x1, int y1, int x2, int y2) { lines.push_back({x1, y1, x2, y2}); }
void ViewerScreen::rectangle(int x1, int y1, int x2, int y2) { rectangles.push_back({x1, y1, x2, y2}); }
void ViewerScreen::overflow(std::string_view line) { overflowLines.emplace_back(line); }

const ScreenBlock* ViewerScreen::blockAt(int x, int y) const {
  for (const ScreenBlock& b : blocks)
    if (b.x == x && b.y == y) return &b;
  return nullptr;
}

ViewerScreen screenOf(const ScreenInput& input) {
  ViewerScreen screen;
  composeScreen(input, screen);
  return screen;
}

namespace {

// Copies a line's cells eight at a time: lines are short, and the compiler's inline copy of a
// length it does not know costs more than the copy itself.
void copyCells(char* to, const char* from, std::size_t n) {
  for (; n >= 8; n -= 8, to += 8, from += 8) std::memcpy(to, from, 8);
  for (; n > 0; --n) *to++ = *from++;
}

// Whether a byte from 0x80 (a cp1251 letter) stands in text, eight bytes at a time.
bool hasHighByte(std::string_view text) {
  std::size_t i = 0;
  std::uint64_t any = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    any |= word;
  }
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  return (any & 0x8080808080808080ull) != 0;
}

}  // namespace

void TextCanvas::clear() {
  for (std::size_t r = 0; r < kRows; ++r) {
    if (m_rowEnd[r] > m_rowStart[r]) std::fill_n(m_cells[r].begin() + m_rowStart[r], m_rowEnd[r] - m_rowStart[r], ' ');
    m_rowStart[r] = kColumns;
    m_rowEnd[r] = 0;
    m_rowHigh[r] = false;
  }
  m_overflow.clear();
}

void TextCanvas::block(int x, int y, const ScreenStyle& style, const std::string_view* text, std::size_t count) {
  const std::size_t col = x < 0 ? 0 : static_cast<std::size_t>(x / kCellWidth);
  const std::size_t row = y < 0 ? 0 : static_cast<std::size_t>(y / kCellHeight);
  if (col >= kColumns) return;
  for (std::size_t i = 0; i < count && row + i < kRows; ++i) {
    const std::size_t r = row + i;
    char* cells = m_cells[r].data();
    const std::string_view line = text[i];
    // Trailing spaces never show; leading ones of a transparent block leave what lies under them.
    std::size_t end = std::min(line.size(), kColumns - col);
    while (end > 0 && line[end - 1] == ' ') --end;
    std::size_t begin = 0;
    if (!style.opaque)
      while (begin < end && line[begin] == ' ') ++begin;
    if (begin >= end) continue;
    const std::size_t from = col + begin, to = col + end;
    bool high = false;
    // Over cells still blank a transparent block writes as an opaque one does; elsewhere its inner
    // spaces leave what lies under them, as on the screen.
    if (style.opaque || to <= m_rowStart[r] || from >= m_rowEnd[r]) {
      copyCells(cells + from, line.data() + begin, end - begin);
      high = hasHighByte(line.substr(begin, end - begin));
    } else {
      for (std::size_t c = begin; c < end; ++c) {
        if (line[c] == ' ') continue;
        cells[col + c] = line[c];
        high |= static_cast<unsigned char>(line[c]) >= 0x80;
      }
    }
    m_rowStart[r] = std::min(m_rowStart[r], from);
    m_rowEnd[r] = std::max(m_rowEnd[r], to);
    m_rowHigh[r] = m_rowHigh[r] || high;
  }
}

void TextCanvas::overflow(std::string_view line) { m_overflow.emplace_back(line); }

void TextCanvas::appendUtf8(std::string& out) const {
  static const auto kUtf8 = [] {
    std::array<std::string, 256> table;
    for (unsigned b = 0; b < 256; ++b) texts::appendUtf8(table[b], texts::cp1251ToUnicode(static_cast<std::uint8_t>(b)));
    return table;
  }();
  auto appendLine = [&](std::string_view line) {
    std::size_t length = line.size();
    while (length > 0 && line[length - 1] == ' ') --length;
    const char* p = line.data();
    const char* e = p + length;
    // Runs of ASCII go out as they are, eight bytes tested at a time; cp1251 letters one by one.
    while (p < e) {
      const char* q = p;
      for (std::uint64_t word = 0; e - q >= 8; q += 8) {
        std::memcpy(&word, q, 8);
        if (word & 0x8080808080808080ull) break;
      }
      while (q < e && static_cast<unsigned char>(*q) < 0x80) ++q;
      out.append(p, static_cast<std::size_t>(q - p));
      if (q < e) out += kUtf8[static_cast<unsigned char>(*q++)];
      p = q;
    }
    out.push_back('\n');
  };
  std::size_t rows = kRows;
  while (rows > 0 && m_rowEnd[rows - 1] == 0) --rows;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string_view line(m_cells[r].data(), m_rowEnd[r]);
    if (m_rowHigh[r]) {
      appendLine(line);
    } else {
      out.append(line);
      out.push_back('\n');
    }
  }
  for (const std::string& line : m_overflow) appendLine(line);
}

}  // namespace vartena::viewer
