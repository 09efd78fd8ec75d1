// The full names of a table's records (UTF-8: NTFS names from their FILE records, FAT long
// names), which the 128-byte records hold only as 62 single-byte characters. A scan keeps them
// beside its records and writes them into the names file beside the result (names_file.h), one
// entry per record written; the browser and the CLI read them back from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vartena::tree {

// The names of a stretch of records, one per record in the records' order, each held as the
// names file holds it: one line, a backslash, a line feed and the other control characters
// escaped ("\\", "\n", "\xHH"). A scan keeps one run per stretch it fills, adds one name per
// record it keeps, and clears the run for the next stretch; within the room reserved (it grows
// where a stretch needs more, and keeps that room), adding a name allocates nothing.
class NameRun {
 public:
  NameRun() = default;
  NameRun(NameRun&&) noexcept = default;
  NameRun& operator=(NameRun&&) noexcept = default;

  void reserve(std::size_t records, std::size_t bytes);
  void clear() {
    m_size = 0;
    m_count = 0;
  }

  // The next record's name, in UTF-8. A name with nothing to escape that fits the room is copied
  // here, inline in the scan's loop; the others take the longer way.
  void add(std::string_view utf8) {
    if (utf8.size() < m_capacity - m_size && m_count < m_endCapacity && plainLine(utf8)) {
      std::memcpy(m_bytes.get() + m_size, utf8.data(), utf8.size());
      m_size += utf8.size();
      m_bytes[m_size++] = '\n';
      m_ends[m_count++] = m_size;
      return;
    }
    addEscaped(utf8);
  }
  // The next record's name from UTF-16 units as a disk holds them (little-endian, in a record's
  // bytes); a NUL unit ends it, a lone surrogate becomes U+FFFD.
  void addUtf16le(const std::uint8_t* utf16le, std::size_t units);
  // The next record's name from its single-byte (cp1251) name.
  void addCp1251(std::string_view cp1251);

  std::size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  // The lines of names first .. first + count - 1, one after another as the file holds them.
  std::string_view lines(std::size_t first, std::size_t count) const;
  // Where name k's line ends in bytes().
  std::size_t lineEnd(std::size_t k) const { return m_ends[k]; }
  std::string_view bytes() const { return {m_bytes.get(), m_size}; }

  // True when no byte of the name needs an escape: none below 0x20, no 0x7F, no backslash;
  // eight bytes at a time.
  static bool plainLine(std::string_view utf8) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kTops = 0x8080808080808080ull;
    const auto anyZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kTops) != 0; };
    const auto plainWord = [&](std::uint64_t v) {
      return ((v - 0x20 * kOnes) & ~v & kTops) == 0 && !anyZero(v ^ (0x7F * kOnes)) && !anyZero(v ^ (0x5C * kOnes));
    };
    std::size_t k = 0;
    for (std::uint64_t v = 0; k + 8 <= utf8.size(); k += 8) {
      std::memcpy(&v, utf8.data() + k, sizeof v);
      if (!plainWord(v)) return false;
    }
    if (k == utf8.size()) return true;
    // The last bytes, padded with spaces.
    std::uint64_t v = 0x2020202020202020ull;
    std::memcpy(&v, utf8.data() + k, utf8.size() - k);
    return plainWord(v);
  }
  // Writes the line of a name (escaped, with its line feed) at out, which has room for
  // 4 x its size + 1 bytes; returns the end.
  static char* writeLine(std::string_view utf8, char* out);

 private:
  void addEscaped(std::string_view utf8);
  void grow(std::size_t bytes);

  std::unique_ptr<char[]> m_bytes;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
  std::unique_ptr<std::size_t[]> m_ends;  // the end of each name's line in m_bytes
  std::size_t m_count = 0;
  std::size_t m_endCapacity = 0;
  std::string m_scratch;  // a name on its way in, where it has to be converted or escaped
};

// A stretch of names that lie one after another in memory: their lines, and where each ends.
struct NameStretch {
  std::size_t first = 0;                // the table index of its first name (set by RecordNames)
  std::size_t count = 0;
  const char* bytes = nullptr;
  const std::uint32_t* ends = nullptr;  // the end of each line, from bytes
  // The lines of names from .. from + n - 1 of the stretch.
  std::string_view lines(std::size_t from, std::size_t n) const {
    const std::uint32_t begin = from == 0 ? 0 : ends[from - 1];
    return {bytes + begin, ends[from + n - 1] - begin};
  }
};

// Where one decoding thread of a scan writes the full names of the records it keeps, as the
// names file holds them: blocks of a megabyte or more that only that thread touches, a stretch
// of names per transfer. The scan takes the stretches into RecordNames in the table's order and
// hands the blocks over at its end: each name is written once, straight where it stays.
class NameArena {
 public:
  NameArena() = default;
  NameArena(NameArena&&) noexcept = default;
  NameArena& operator=(NameArena&&) noexcept = default;

  // The names added from now on make a new stretch.
  void begin();
  // The next record's name, in UTF-8; inline where it has nothing to escape and fits the room.
  void add(std::string_view utf8) {
    if (utf8.size() < m_textLeft && m_endsLeft != 0 && NameRun::plainLine(utf8)) {
      std::memcpy(m_text + m_textUsed, utf8.data(), utf8.size());
      m_textUsed += utf8.size();
      m_text[m_textUsed++] = '\n';
      m_textLeft -= utf8.size() + 1;
      m_ends[m_endsUsed++] = static_cast<std::uint32_t>(m_textUsed - m_stretchText);
      --m_endsLeft;
      return;
    }
    addEscaped(utf8);
  }
  // As NameRun's.
  void addUtf16le(const std::uint8_t* utf16le, std::size_t units);
  void addCp1251(std::string_view cp1251);
  // The names added since begin(). Valid as long as the arena, or the RecordNames it goes to.
  NameStretch stretch() const;

 private:
  void addEscaped(std::string_view utf8);
  void room(std::size_t bytes);

  std::vector<std::unique_ptr<char[]>> m_textBlocks;
  std::vector<std::unique_ptr<std::uint32_t[]>> m_endBlocks;
  char* m_text = nullptr;  // the block being filled
  std::size_t m_textUsed = 0;
  std::size_t m_textLeft = 0;
  std::size_t m_stretchText = 0;  // where the stretch begins in it
  std::uint32_t* m_ends = nullptr;
  std::size_t m_endsUsed = 0;
  std::size_t m_endsLeft = 0;
  std::size_t m_stretchEnds = 0;
  std::string m_scratch;

  friend class RecordNames;
};

// The names of a whole table: the names of records 0 .. size() - 1, stretch after stretch in the
// table's order. Records after them (the lost folders the linking pass appends) have none: the
// names file names them by their single-byte names.
class RecordNames {
 public:
  using Stretch = NameStretch;

  // The names of the records that follow those added so far, copied into storage of its own (a
  // run of more than 4 GiB of names, only ever a damaged volume's, goes in as several stretches).
  void append(const NameRun& run);
  // The names of the records that follow, where they lie; the arena they lie in must be adopted
  // (before it goes) or outlive this table. An empty stretch adds nothing.
  void append(const NameStretch& stretch);
  // Takes over the blocks of an arena whose stretches were appended.
  void adopt(NameArena&& arena);
  // The above throw std::bad_alloc where the storage cannot grow.
  std::size_t size() const { return m_size; }
  void clear();
  const std::vector<NameStretch>& stretches() const { return m_stretches; }

 private:
  std::vector<NameStretch> m_stretches;
  std::vector<std::unique_ptr<char[]>> m_text;  // blocks of the copied runs; the last one is being filled
  std::vector<std::unique_ptr<std::uint32_t[]>> m_ends;
  std::size_t m_textUsed = 0;
  std::size_t m_textLeft = 0;
  std::size_t m_endsUsed = 0;
  std::size_t m_endsLeft = 0;
  std::vector<NameArena> m_arenas;
  std::size_t m_size = 0;
};

// The names as a reader loaded them (no escapes left): name i of the records after the header.
class NameTable {
 public:
  std::size_t size() const { return m_ends.size(); }
  bool empty() const { return m_ends.empty(); }
  std::string_view at(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : m_ends[i - 1];
    return std::string_view(m_text).substr(start, m_ends[i] - start);
  }
  // Adds a name given as one line of the names file (without its line feed); false when the line
  // holds an escape the file never writes or is not UTF-8 once unescaped.
  bool addLine(std::string_view line);
  void reserve(std::size_t names, std::size_t bytes);
  void clear();

 private:
  std::string m_text;
  std::vector<std::size_t> m_ends;
};

}  // namespace vartena::tree
