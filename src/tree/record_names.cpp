#include "tree/record_names.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <utility>

#include "texts/cp1251.h"
#include "texts/utf16_local.h"
#include "texts/utf8_check.h"

namespace vartena::tree {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

bool needsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void NameRun::reserve(std::size_t records, std::size_t bytes) {
  if (records > m_endCapacity) {
    auto ends = std::make_unique<std::size_t[]>(records);
    if (m_count != 0) std::memcpy(ends.get(), m_ends.get(), m_count * sizeof(std::size_t));
    m_ends = std::move(ends);
    m_endCapacity = records;
  }
  if (bytes > m_capacity) grow(bytes - m_size);
}

// Room for `bytes` more bytes and one more name, at least doubling what there was.
void NameRun::grow(std::size_t bytes) {
  if (m_size + bytes > m_capacity) {
    const std::size_t capacity = std::max(m_size + bytes, 2 * m_capacity);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_size != 0) std::memcpy(grown.get(), m_bytes.get(), m_size);
    m_bytes = std::move(grown);
    m_capacity = capacity;
  }
  if (m_count == m_endCapacity) reserve(std::max<std::size_t>(16, 2 * m_endCapacity), 0);
}

void NameRun::addUtf16le(const std::uint8_t* utf16le, std::size_t units) {
  m_scratch.clear();
  texts::appendUtf16leAsUtf8(m_scratch, utf16le, units);
  add(m_scratch);
}

void NameRun::addCp1251(std::string_view cp1251) {
  m_scratch.clear();
  for (const char c : cp1251) texts::appendUtf8(m_scratch, texts::cp1251ToUnicode(static_cast<std::uint8_t>(c)));
  add(m_scratch);
}

// A name that needs escapes or more room than is left: escaped as it is copied, after the room
// has grown for the longest form it can take.
void NameRun::addEscaped(std::string_view utf8) {
  grow(4 * utf8.size() + 1);
  m_size = static_cast<std::size_t>(writeLine(utf8, m_bytes.get() + m_size) - m_bytes.get());
  m_ends[m_count++] = m_size;
}

char* NameRun::writeLine(std::string_view utf8, char* out) {
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (!needsEscape(c)) {
      *out++ = ch;
    } else if (c == '\\' || c == '\n') {
      *out++ = '\\';
      *out++ = c == '\\' ? '\\' : 'n';
    } else {
      *out++ = '\\';
      *out++ = 'x';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 0x0F];
    }
  }
  *out++ = '\n';
  return out;
}

std::string_view NameRun::lines(std::size_t first, std::size_t count) const {
  if (count == 0) return {};
  const std::size_t begin = first == 0 ? 0 : m_ends[first - 1];
  return {m_bytes.get() + begin, m_ends[first + count - 1] - begin};
}

void RecordNames::append(const NameRun& run) {
  std::size_t from = 0;
  while (from < run.size()) {
    // A stretch keeps its line ends in 32 bits: a run of more than 4 GiB of names (only ever a
    // damaged volume's) goes into several.
    const std::size_t base = from == 0 ? 0 : run.lineEnd(from - 1);
    std::size_t to = from;
    while (to < run.size() && run.lineEnd(to) - base <= UINT32_MAX) ++to;
    const std::size_t count = to - from;
    const std::size_t bytes = run.lineEnd(to - 1) - base;
    m_stretches.reserve(m_stretches.size() + 1);
    if (bytes > m_textLeft) {
      const std::size_t size = std::max(bytes, kBlockBytes);
      m_text.reserve(m_text.size() + 1);
      m_text.emplace_back(new char[size]);
      m_textLeft = size;
      m_textUsed = 0;
    }
    if (count > m_endsLeft) {
      const std::size_t size = std::max(count, kBlockBytes / sizeof(std::uint32_t));
      m_ends.reserve(m_ends.size() + 1);
      m_ends.emplace_back(new std::uint32_t[size]);
      m_endsLeft = size;
      m_endsUsed = 0;
    }
    char* text = m_text.back().get() + m_textUsed;
    std::uint32_t* ends = m_ends.back().get() + m_endsUsed;
    std::memcpy(text, run.bytes().data() + base, bytes);
    for (std::size_t k = 0; k < count; ++k) ends[k] = static_cast<std::uint32_t>(run.lineEnd(from + k) - base);
    m_textUsed += bytes;
    m_textLeft -= bytes;
    m_endsUsed += count;
    m_endsLeft -= count;
    m_stretches.push_back(Stretch{m_size, count, text, ends});
    m_size += count;
    from = to;
  }
}

void RecordNames::append(const NameStretch& stretch) {
  if (stretch.count == 0) return;
  m_stretches.push_back(stretch);
  m_stretches.back().first = m_size;
  m_size += stretch.count;
}

void RecordNames::adopt(NameArena&& arena) { m_arenas.push_back(std::move(arena)); }

void RecordNames::clear() {
  m_stretches.clear();
  m_text.clear();
  m_ends.clear();
  m_arenas.clear();
  m_textLeft = m_endsLeft = m_textUsed = m_endsUsed = 0;
  m_size = 0;
}

void NameArena::begin() {
  m_stretchText = m_textUsed;
  m_stretchEnds = m_endsUsed;
}

// Room for `bytes` more bytes of the stretch and one more line end. A stretch that outgrows its
// block moves, with what it has so far, into a new one of at least twice its size.
void NameArena::room(std::size_t bytes) {
  if (bytes > m_textLeft) {
    const std::size_t have = m_textUsed - m_stretchText;
    const std::size_t size = std::max(kBlockBytes, 2 * (have + bytes));
    m_textBlocks.reserve(m_textBlocks.size() + 1);
    auto block = std::make_unique_for_overwrite<char[]>(size);
    if (have != 0) std::memcpy(block.get(), m_text + m_stretchText, have);
    m_text = block.get();
    m_textBlocks.push_back(std::move(block));
    m_stretchText = 0;
    m_textUsed = have;
    m_textLeft = size - have;
  }
  if (m_endsLeft == 0) {
    const std::size_t have = m_endsUsed - m_stretchEnds;
    const std::size_t size = std::max(kBlockBytes / sizeof(std::uint32_t), 2 * (have + 1));
    m_endBlocks.reserve(m_endBlocks.size() + 1);
    auto block = std::make_unique_for_overwrite<std::uint32_t[]>(size);
    if (have != 0) std::memcpy(block.get(), m_ends + m_stretchEnds, have * sizeof(std::uint32_t));
    m_ends = block.get();
    m_endBlocks.push_back(std::move(block));
    m_stretchEnds = 0;
    m_endsUsed = have;
    m_endsLeft = size - have;
  }
}

void NameArena::addEscaped(std::string_view utf8) {
  // A stretch is one transfer's names (a few hundred of at most about a kilobyte each): its line
  // ends never need more than 32 bits.
  room(4 * utf8.size() + 1);
  char* const at = m_text + m_textUsed;
  const auto written = static_cast<std::size_t>(NameRun::writeLine(utf8, at) - at);
  m_textUsed += written;
  m_textLeft -= written;
  m_ends[m_endsUsed++] = static_cast<std::uint32_t>(m_textUsed - m_stretchText);
  --m_endsLeft;
}

void NameArena::addUtf16le(const std::uint8_t* utf16le, std::size_t units) {
  m_scratch.clear();
  texts::appendUtf16leAsUtf8(m_scratch, utf16le, units);
  add(m_scratch);
}

void NameArena::addCp1251(std::string_view cp1251) {
  m_scratch.clear();
  for (const char c : cp1251) texts::appendUtf8(m_scratch, texts::cp1251ToUnicode(static_cast<std::uint8_t>(c)));
  add(m_scratch);
}

NameStretch NameArena::stretch() const {
  NameStretch s;
  s.count = m_endsUsed - m_stretchEnds;
  if (s.count != 0) {
    s.bytes = m_text + m_stretchText;
    s.ends = m_ends + m_stretchEnds;
  }
  return s;
}

bool NameTable::addLine(std::string_view line) {
  const std::size_t start = m_text.size();
  const auto refuse = [&] {
    m_text.resize(start);
    return false;
  };
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (c != '\\') {
      m_text.push_back(c);
      continue;
    }
    if (++k == line.size()) return refuse();
    if (line[k] == '\\') {
      m_text.push_back('\\');
    } else if (line[k] == 'n') {
      m_text.push_back('\n');
    } else if (line[k] == 'x' && k + 2 < line.size() && hexValue(line[k + 1]) >= 0 && hexValue(line[k + 2]) >= 0) {
      m_text.push_back(static_cast<char>(hexValue(line[k + 1]) * 16 + hexValue(line[k + 2])));
      k += 2;
    } else {
      return refuse();
    }
  }
  // A line that is not UTF-8 is damage: names go out as they are, so none may reach a path.
  if (!texts::isValidUtf8(std::string_view(m_text).substr(start))) return refuse();
  m_ends.push_back(m_text.size());
  return true;
}

void NameTable::reserve(std::size_t names, std::size_t bytes) {
  m_ends.reserve(names);
  m_text.reserve(bytes);
}

void NameTable::clear() {
  m_text.clear();
  m_ends.clear();
}

}  // namespace vartena::tree
