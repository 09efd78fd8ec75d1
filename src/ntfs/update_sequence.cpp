/*
 * Checks a record's first sector against its update sequence number and restores the last word of
 * both sectors in place.
 */
#include "ntfs/update_sequence.h"

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"

namespace vartena::ntfs {

bool applyUpdateSequence(std::span<std::uint8_t> record, std::size_t usaOffset) {
  if (record.size() < kFileRecordSize) return false;
  const auto bytes = disk::ByteSpan(record.data(), kFileRecordSize);
  const auto out = disk::MutableByteSpan(record.data(), kFileRecordSize);
  if (!disk::inBounds(bytes, usaOffset, 6)) return false;
  if (disk::le16(bytes, usaOffset) != disk::le16(bytes, 0x1FE)) return false;
  // The last words start at 512 - 2 = 0x1FE and 1024 - 2 = 0x3FE.
  disk::put16(out, 0x1FE, disk::le16(bytes, usaOffset + 2));
  disk::put16(out, 0x3FE, disk::le16(bytes, usaOffset + 4));
  return true;
}

}  // namespace vartena::ntfs
