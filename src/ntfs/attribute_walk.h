// The walk over the attributes of one FILE record for the readers that look for one attribute
// (the attribute list, a $DATA extent, a $FILE_NAME) rather than decode the record in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "disk/le_bytes.h"
#include "ntfs/attribute_types.h"
#include "ntfs/file_record.h"

namespace vartena::ntfs {

// Calls visit(pos, type, attribute) for every attribute of record (fixup applied) from its first
// one on, inside its bytes in use (at most 1024), until the end marker or an attribute that is
// shorter than a resident header or leaves the bytes in use. visit returns true to stop there.
template <class Visit>
void walkAttributes(disk::ByteSpan record, Visit visit) {
  if (record.size() < kFileRecordSize) return;
  record = record.first(kFileRecordSize);
  std::size_t end = disk::le32(record, 0x18);
  if (end > kFileRecordSize) end = kFileRecordSize;
  std::size_t pos = disk::le16(record, 0x14);
  while (pos + 8 <= end) {
    const std::uint32_t type = disk::le32(record, pos);
    const std::uint32_t length = disk::le32(record, pos + 4);
    if (type == kTypeEnd || length < 0x18 || length > end - pos) return;
    if (visit(pos, type, record.subspan(pos, length))) return;
    pos += length;
  }
}

}  // namespace vartena::ntfs
