// NamesWriter: the names file written in step with the result file (names_file.h), by the result
// writer of result_file.cpp. The names a scan kept go out from where they lie; records without
// one are named by their single-byte names.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "tree/detail/gather_writer.h"
#include "tree/names_file.h"
#include "tree/record_names.h"
#include "tree/tree_link.h"
#include "tree/tree_record.h"

namespace vartena::tree::detail {

class NamesWriter {
 public:
  // The first line's length: "VartenaDataRecoveryNAMES 1 ", 20 digits, a space, 16 hex digits,
  // a space, 20 digits, the line feed.
  static constexpr std::size_t kHeaderLine = 86;

  // Opens the file at path for writing over whatever it held (it is cut to length at the end).
  NamesWriter(std::string path, const RecordNames* names, TreeForm form);
  ~NamesWriter();
  NamesWriter(const NamesWriter&) = delete;
  NamesWriter& operator=(const NamesWriter&) = delete;

  // Closes and removes the file (the result it belonged to was not written).
  void abandon();
  // The result gets the records of table indices first .. first + records.size() - 1.
  void add(std::size_t first, std::span<const TreeRecordBytes> records);
  // Writes the first line and closes the file; on any failure the file is removed and false returned.
  bool finish(std::size_t records, const TreeRecordBytes& header, const ScanNotes& notes);

 private:
  void addNamed(std::size_t first, std::size_t count);
  void addDerived(const TreeRecordBytes& record);

  std::string m_path;
  int m_fd = -1;
  GatherWriter m_out;
  const RecordNames* m_names;
  std::size_t m_nameField;
  std::size_t m_run = 0;      // the stretch that holds the next named record
  NameRun m_derived;          // names made from single-byte names, until the next flush
  std::uint64_t m_bytes = 0;  // written so far, the first line included
  std::array<char, kHeaderLine> m_placeholder{};
};

}  // namespace vartena::tree::detail
