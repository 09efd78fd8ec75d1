// Reading one FILE record of a virtual disk for the computations.
#pragma once

#include <array>
#include <cstdint>

#include "disk/sector_device.h"
#include "ntfs/file_record.h"

namespace vartena::vdisk {

using RecordBytes = std::array<std::uint8_t, ntfs::kFileRecordSize>;

enum class RecordRead { Unreadable, Rejected, Decoded };

// Reads the two sectors at lba and decodes them into info. A read that fails or reaches past the
// disk's end is Unreadable; a record the decoder refuses is Rejected.
RecordRead readRecord(disk::SectorDevice& device, disk::Lba lba, RecordBytes& bytes, ntfs::FileRecordInfo& info);

// A decoded record whose name is exactly "$MFT".
bool isMftRecord(const ntfs::FileRecordInfo& info);

}  // namespace vartena::vdisk
