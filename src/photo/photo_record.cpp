/*
 * Builds the stored bytes by shifting, so the layout does not depend on the machine's byte order.
 */
#include "photo/photo_record.h"

namespace vartena::photo {

std::array<std::uint8_t, kPhotoRecordBytes> encodeRecord(const PhotoRecord& record) {
  std::array<std::uint8_t, kPhotoRecordBytes> out{};
  // LBA 0x123456 is stored as 56 34 12 00 00.
  for (unsigned k = 0; k < 5; ++k) out[k] = static_cast<std::uint8_t>(record.lba >> (8 * k));
  for (unsigned k = 0; k < 3; ++k) out[5 + k] = static_cast<std::uint8_t>(record.sectors >> (8 * k));
  return out;
}

PhotoRecord decodeRecord(disk::ByteSpan bytes) {
  return {disk::leN(bytes, 0, 5), static_cast<std::uint32_t>(disk::leN(bytes, 5, 3))};
}

}  // namespace vartena::photo
