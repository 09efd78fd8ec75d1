// The full names of a table's records (UTF-8: NTFS names from their FILE records, FAT long
// names), which the 128-byte records hold only as 62 single-byte characters. A scan keeps them
// beside its records and writes them into the names file beside the result (names_file.h), one
// entry per record written; the browser and the CLI read them back from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vartena::tree {

// The names of a stretch of records, one per record in the records' order, each held as the
// names file holds it: one line, a backslash, a line feed and the other control characters
// escaped ("\\", "\n", "\xHH"). A scan keeps one run per stretch it fills, adds one name per
// record it keeps, and clears the run for the next stretch; within the room reserved, adding a
// name allocates nothing.
class NameRun {
 public:
  void reserve(std::size_t records, std::size_t bytes);
  void clear();

  // The next record's name, in UTF-8.
  void add(std::string_view utf8);
  // The next record's name from UTF-16 units as a disk holds them (little-endian, in a record's
  // bytes); a NUL unit ends it, a lone surrogate becomes U+FFFD.
  void addUtf16le(const std::uint8_t* utf16le, std::size_t units);
  // The next record's name from its single-byte (cp1251) name.
  void addCp1251(std::string_view cp1251);

  std::size_t size() const { return m_ends.size(); }
  bool empty() const { return m_ends.empty(); }
  // The lines of names first .. first + count - 1, one after another as the file holds them.
  std::string_view lines(std::size_t first, std::size_t count) const;

 private:
  void endName(std::size_t start);

  std::string m_bytes;
  std::vector<std::size_t> m_ends;  // the end of each name's line in m_bytes
};

// The names of a whole table: the runs of its stretches in order, the names of records 0 ..
// size() - 1. Records after them (the lost folders the linking pass appends) have none: the
// names file names them by their single-byte names.
class RecordNames {
 public:
  // The names of the records that follow those added so far (an empty run adds nothing).
  void append(NameRun run);
  std::size_t size() const { return m_size; }
  void clear();

  const std::vector<NameRun>& runs() const { return m_runs; }
  // The table index of each run's first name.
  const std::vector<std::size_t>& starts() const { return m_starts; }

 private:
  std::vector<NameRun> m_runs;
  std::vector<std::size_t> m_starts;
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
  // holds an escape the file never writes.
  bool addLine(std::string_view line);
  void reserve(std::size_t names, std::size_t bytes);
  void clear();

 private:
  std::string m_text;
  std::vector<std::size_t> m_ends;
};

}  // namespace vartena::tree
