// The listing "VartenaDataRecoveryLOG.txt": cp1251 text, a header line by language, then one
// 170-byte line per NTFS tree record (the FAT walk writes its own lines through appendRaw).
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "tree/tree_record.h"
#include "texts/language.h"

namespace vartena::tree {

constexpr const char* kListingFileName = "VartenaDataRecoveryLOG.txt";
constexpr std::size_t kListingLineSize = 170;
using ListingLine = std::array<char, kListingLineSize>;

// The 137-byte header line (CR LF included), cp1251.
std::string listingHeaderLine(texts::UiLanguage lang);

// The line of one NTFS record; false (no line) when its FILE-record LBA is 0, as for the
// invented "Lost folder" records.
bool formatListingLine(const TreeRecord& record, ListingLine& line);

// The listing file of one reconstruction: created anew, with header, on the first line written.
class ListingFile {
 public:
  ListingFile(std::string path, std::string headerLine);
  ~ListingFile();
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  // Appends the record's line (nothing for a record without one). Write errors are ignored.
  void appendListingLine(const TreeRecord& record);
  // Appends bytes as they are (the FAT walk's variable-length lines).
  void appendRaw(std::string_view bytes);
  void close();
  const std::string& path() const { return m_path; }
  std::size_t linesWritten() const { return m_lines; }

 private:
  bool ensureOpen();

  std::string m_path;
  std::string m_header;
  std::FILE* m_file = nullptr;
  bool m_failed = false;
  std::size_t m_lines = 0;
};

}  // namespace vartena::tree
