// One photograph found by the scan: its start sector and its length in sectors, stored in the
// result file as 8 little-endian bytes (40-bit LBA, 24-bit length).
#pragma once

#include <array>
#include <cstdint>

#include "disk/disk_types.h"
#include "disk/le_bytes.h"

namespace vartena::photo {

constexpr std::size_t kPhotoRecordBytes = 8;
constexpr disk::Lba kMaxRecordLba = (disk::Lba{1} << 40) - 1;
constexpr std::uint32_t kMaxRecordSectors = (std::uint32_t{1} << 24) - 1;  // 8 GiB less one sector

struct PhotoRecord {
  disk::Lba lba = 0;
  std::uint32_t sectors = 0;

  friend bool operator==(const PhotoRecord&, const PhotoRecord&) = default;
};

// The LBA is cut to its low 40 bits and the length to its low 24 bits; callers keep both within.
std::array<std::uint8_t, kPhotoRecordBytes> encodeRecord(const PhotoRecord& record);
PhotoRecord decodeRecord(disk::ByteSpan bytes);

}  // namespace vartena::photo
