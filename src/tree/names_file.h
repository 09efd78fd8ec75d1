// The names file "VartenaDataRecoveryNAMES.txt" beside the result file: what a scan keeps that the
// result's fixed layout has no room for. UTF-8 text; its first line
//   VartenaDataRecoveryNAMES 1 RECORDS HEADER UNREADABLE
// gives the number of records in the result after its header (20 digits), a hash of the result's
// 128-byte header record (16 hex digits; a names file left by another scan does not match it) and
// the MFT records the scan lost to unreadable sectors (20 digits). Then one line per record of
// the result, in its order: the entry's full name (NTFS: the UTF-16 name of its $FILE_NAME; FAT:
// its long name), a backslash, a line feed and the other control characters escaped as "\\",
// "\n" and "\xHH". The result writer writes both in one pass (result_file.h); the browser and the
// CLI read it through readResultFile, and take the single-byte names where it is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "disk/result.h"
#include "tree/record_names.h"
#include "tree/tree_record.h"

namespace vartena::tree {

constexpr const char* kNamesFileName = "VartenaDataRecoveryNAMES.txt";

// What a scan noted of its own reading.
struct ScanNotes {
  std::uint64_t unreadableRecords = 0;  // MFT records lost to unreadable sectors
};

// What a scan hands the result writer to keep beside the result.
struct ResultCompanion {
  // The full names of the table's first names->size() records; records after them and every
  // record when there are none are named by their single-byte names.
  const RecordNames* names = nullptr;
  ScanNotes notes;
};

// The names file's path beside a result file's path.
std::string namesFilePath(const std::string& resultPath);

// The hash of a result's header record that ties a names file to it.
std::uint64_t resultHeaderHash(const TreeRecordBytes& header);

// The names file as read, when it belongs to the result beside it.
struct ResultNames {
  NameTable names;  // one per record after the result's header
  ScanNotes notes;
};

// Reads the names file of a result with `records` records after the header record `header`.
// Nothing (no error) when the file is missing, damaged, or belongs to another result.
std::optional<ResultNames> readNamesFile(const std::string& path, const TreeRecordBytes& header, std::size_t records);

}  // namespace vartena::tree
