// The $ATTRIBUTE_LIST of a base FILE record: where its value lies, and the entries of the
// unnamed data stream ($DATA without a name), which name the records holding its extents.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"

namespace vartena::ntfs {

// NTFS never makes a list larger than this; a larger size is damage.
constexpr std::uint64_t kMaxAttributeListBytes = 256 * 1024;
// More extents than a list of the largest size could name are not taken.
constexpr std::size_t kMaxDataExtents = kMaxAttributeListBytes / 0x20;

enum class AttributeListKind { None, Resident, NonResident, Damaged };

struct AttributeListRef {
  AttributeListKind kind = AttributeListKind::None;
  std::uint32_t valueOffset = 0;  // Resident: the value inside the record
  std::uint32_t valueLength = 0;
  std::uint64_t realSize = 0;     // NonResident: the list's size and its runs
  std::vector<DataRun> runs;      // no terminator
};

// Finds the first $ATTRIBUTE_LIST of a FILE record whose update-sequence fixup is applied.
// The attribute walk stays inside the 1024 bytes and the record's bytes in use; a list whose
// value or runlist would leave its attribute, or whose size exceeds kMaxAttributeListBytes, is
// Damaged.
[[nodiscard]] AttributeListRef findAttributeList(disk::ByteSpan record);

// One extent of the unnamed data stream as the list names it.
struct DataExtentEntry {
  std::uint64_t lowestVcn = 0;
  std::uint64_t recordNumber = 0;  // low 48 bits of the MFT reference
};

struct DataExtentEntries {
  std::vector<DataExtentEntry> entries;  // in list order
  bool damaged = false;  // an entry that leaves the value or has an impossible length ended the
                         // walk, or more than kMaxDataExtents were listed
};

// Walks the list value and keeps the entries of type 0x80 with no name.
[[nodiscard]] DataExtentEntries dataExtentEntries(disk::ByteSpan listValue);

// The record (low 48 bits of the MFT reference) holding the first $FILE_NAME the list names, or
// 0 when it names none before its end or before a damaged entry.
[[nodiscard]] std::uint64_t fileNameRecordNumber(disk::ByteSpan listValue);

}  // namespace vartena::ntfs
