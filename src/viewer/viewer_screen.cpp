#include "viewer/viewer_screen.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The two panels that hold only words, built once for each language.
template <typename Panel, void (*build)(texts::UiLanguage, Panel&)>
const Panel& wordsPanel(texts::UiLanguage lang) {
  static const std::array<Panel, 2> panels = [] {
    std::array<Panel, 2> p;
    build(texts::UiLanguage::English, p[0]);
    build(texts::UiLanguage::Russian, p[1]);
    return p;
  }();
  return panels[lang == texts::UiLanguage::Russian ? 1 : 0];
}
const PresentationPanel& presentationPanel(texts::UiLanguage lang) {
  return wordsPanel<PresentationPanel, buildPresentationPanel>(lang);
}
const NavigationPanel& navigationPanel(texts::UiLanguage lang) { return wordsPanel<NavigationPanel, buildNavigationPanel>(lang); }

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
  if (at.presentation.shown()) emit(sink, at.presentation, kGrey, presentationPanel(in.language));
  if (at.navigation.shown()) emit(sink, at.navigation, kGrey, navigationPanel(in.language));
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
  static const std::array<std::string_view, kHexLines> offsets = [] {
    std::array<std::string_view, kHexLines> o;
    for (std::size_t i = 0; i < kHexLines; ++i) o[i] = offsetText(i);
    return o;
  }();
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

constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Copies n cells in pieces of 16 bytes, the last piece reaching back over the one before (lines
// are short, and a copy of a length the compiler does not know costs more than the copy itself);
// true when a byte from 0x80 was among them, seen in the same pieces. Inlined where it is used:
// the call would cost as much as a short line's copy.
[[gnu::always_inline]] inline bool copyCells(char* to, const char* from, std::size_t n) {
  std::uint64_t any = 0;
  if (n >= 16) {
    auto piece = [&](std::size_t at) {
      std::uint64_t words[2];
      std::memcpy(words, from + at, 16);
      std::memcpy(to + at, words, 16);
      any |= words[0] | words[1];
    };
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) piece(i);
    if (i < n) piece(n - 16);
  } else if (n >= 8) {
    std::uint64_t first, last;
    std::memcpy(&first, from, 8);
    std::memcpy(&last, from + n - 8, 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + n - 8, &last, 8);
    any = first | last;
  } else if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + n - 4, 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
    any = first | last;
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      to[i] = from[i];
      any |= static_cast<unsigned char>(from[i]);
    }
  }
  return (any & kHighBits) != 0;
}

// The length of text without its trailing spaces, tested eight bytes at a time from the end.
std::size_t trimmedLength(const char* text, std::size_t n) {
  for (; n >= 8; n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, text + n - 8, 8);
    if (const std::uint64_t other = word ^ kSpaces; other != 0)
      return n - static_cast<std::size_t>(std::countl_zero(other)) / 8;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// The UTF-8 form of every cp1251 byte, at most three bytes (all of cp1251 lies in the BMP), held
// in the low bytes of a word so that one store writes it.
struct Utf8Char {
  std::uint32_t bytes = 0;
  std::uint32_t length = 0;
};
const std::array<Utf8Char, 256>& utf8Table() {
  static const std::array<Utf8Char, 256> table = [] {
    std::array<Utf8Char, 256> t;
    for (unsigned b = 0; b < 256; ++b) {
      std::string utf8;
      texts::appendUtf8(utf8, texts::cp1251ToUnicode(static_cast<std::uint8_t>(b)));
      t[b].length = static_cast<std::uint32_t>(std::min<std::size_t>(utf8.size(), 3));
      for (std::uint32_t i = 0; i < t[b].length; ++i)
        t[b].bytes |= std::uint32_t{static_cast<unsigned char>(utf8[i])} << (8 * i);
    }
    return t;
  }();
  return table;
}

// Writes a cp1251 text as UTF-8 from o on and returns the end: runs of ASCII eight bytes at a
// time, cp1251 letters one word each. o must have room for three bytes a character and one more
// (the fourth byte the last letter's word stores).
char* writeUtf8Text(char* o, const char* p, const char* e) {
  const std::array<Utf8Char, 256>& utf8 = utf8Table();
  while (p < e) {
    std::uint64_t word;
    if (e - p >= 8 && (std::memcpy(&word, p, 8), (word & kHighBits) == 0)) {
      std::memcpy(o, &word, 8);
      p += 8;
      o += 8;
      continue;
    }
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
    } else {
      std::memcpy(o, &utf8[b].bytes, 4);
      o += utf8[b].length;
    }
  }
  return o;
}

}  // namespace

void TextCanvas::clear() {
  // One fill of the whole grid costs less than one for each row's written part.
  std::memset(m_cells.data(), ' ', sizeof m_cells);
  m_rowStart.fill(kColumns);
  m_rowEnd.fill(0);
  m_rowHigh.fill(false);
  m_overflow.clear();
}

void TextCanvas::block(int x, int y, const ScreenStyle& style, const std::string_view* text, std::size_t count) {
  const std::size_t col = x < 0 ? 0 : static_cast<std::size_t>(x / kCellWidth);
  const std::size_t row = y < 0 ? 0 : static_cast<std::size_t>(y / kCellHeight);
  if (col >= kColumns || row >= kRows) return;
  const std::size_t room = kColumns - col;
  const std::size_t rows = std::min(count, kRows - row);
  const bool opaque = style.opaque;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::size_t r = row + i;
    const char* line = text[i].data();
    // Trailing spaces never show; leading ones of a transparent block leave what lies under them.
    const std::size_t end = trimmedLength(line, std::min(text[i].size(), room));
    std::size_t begin = 0;
    if (!opaque)
      while (begin < end && line[begin] == ' ') ++begin;
    if (begin >= end) continue;
    const std::size_t from = col + begin, to = col + end;
    char* cells = m_cells[r].data();
    bool high = false;
    // Over cells still blank a transparent block writes as an opaque one does; elsewhere its inner
    // spaces leave what lies under them, as on the screen.
    if (opaque || to <= m_rowStart[r] || from >= m_rowEnd[r]) {
      high = copyCells(cells + from, line + begin, end - begin);
    } else {
      for (std::size_t c = begin; c < end; ++c) {
        if (line[c] == ' ') continue;
        cells[col + c] = line[c];
        high |= static_cast<unsigned char>(line[c]) >= 0x80;
      }
    }
    m_rowStart[r] = std::min(m_rowStart[r], from);
    // The last cell of every write is no space, so neither is the row's last cell.
    m_rowEnd[r] = std::max(m_rowEnd[r], to);
    m_rowHigh[r] = m_rowHigh[r] || high;
  }
}

void TextCanvas::overflow(std::string_view line) { m_overflow.emplace_back(line); }

std::size_t TextCanvas::utf8Bound() const {
  // A row of ASCII is its cells and a line end, a row with letters up to three bytes a cell; one
  // more byte for the word the last letter stores.
  std::size_t most = 1;
  for (std::size_t r = 0; r < kRows; ++r) most += (m_rowHigh[r] ? 3 : 1) * m_rowEnd[r] + 1;
  for (const std::string& line : m_overflow) most += 3 * line.size() + 1;
  return most;
}

char* TextCanvas::writeUtf8(char* o) const {
  std::size_t rows = kRows;
  while (rows > 0 && m_rowEnd[rows - 1] == 0) --rows;
  for (std::size_t r = 0; r < rows; ++r) {
    const char* cells = m_cells[r].data();
    if (m_rowHigh[r]) {
      o = writeUtf8Text(o, cells, cells + m_rowEnd[r]);
    } else {
      copyCells(o, cells, m_rowEnd[r]);
      o += m_rowEnd[r];
    }
    *o++ = '\n';
  }
  for (const std::string& line : m_overflow) {
    o = writeUtf8Text(o, line.data(), line.data() + trimmedLength(line.data(), line.size()));
    *o++ = '\n';
  }
  return o;
}

void TextCanvas::appendUtf8(std::string& out) const {
  const std::size_t at = out.size();
  out.resize(at + utf8Bound());
  char* end = writeUtf8(out.data() + at);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace vartena::viewer
