// The result of an earlier photo scan, offered for viewing only when it belongs to a disk that is
// present now: the same serial number, the same size and the same sector 0 as when it was made.
#pragma once

#include <optional>
#include <string>

#include "disk/disk_provider.h"
#include "photo/photo_result_file.h"

namespace vartena::photo {

struct EarlierResult {
  std::string path;
  disk::DiskNumber disk = -1;     // where the source disk is now
  std::string createdText;        // 18 characters
  std::string countText;          // 8 characters
  std::uint32_t count = 0;
};

// Whether disk n is the disk a result was made on (serial, size in sectors, sector 0).
bool isSourceDisk(disk::DiskProvider& disks, disk::DiskNumber n, const PhotoResult& result);

// The disk that holds the source of result: the disk of the recorded number first, then every
// other disk; -1 when none matches.
disk::DiskNumber findSourceDisk(disk::DiskProvider& disks, const PhotoResult& result);

// Looks for "VartenaPhotoRecovery.bin" in folder; nothing when there is none, it cannot be read,
// or its disk is not present.
std::optional<EarlierResult> findEarlierResult(const std::string& folder, disk::DiskProvider& disks);

}  // namespace vartena::photo
