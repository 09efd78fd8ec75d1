/*
 * Finds the disk that an earlier photo result was made from and returns the two together. The disk
 * number in the result's header is tried first, then the other disks in order. A disk matches only
 * when its serial, size and first sector all agree; an unreadable result or no match gives
 * nothing.
 */
#include "photo/earlier_result.h"

#include <algorithm>

#include "disk/disk_catalogue.h"

namespace vartena::photo {

bool isSourceDisk(disk::DiskProvider& disks, disk::DiskNumber n, const PhotoResult& result) {
  if (!disk::validDiskNumber(n)) return false;
  const disk::DiskRecord record = disk::identifyDisk(disks, n);
  if (!record.present) return false;
  std::string serial = record.serial;
  // Brings the serial to the header's width: AB12 gets 16 spaces, and one longer than 20 is cut.
  serial.resize(20, ' ');
  if (serial != result.header.serial) return false;
  auto device = disks.open(n, disk::OpenMode::Read);
  if (!device) return false;
  if (device.value()->sizeBytes() / disk::kSectorSize != result.header.diskSectors) return false;
  std::array<std::uint8_t, 512> sector{};
  const disk::TransferResult read = device.value()->read(0, sector);
  // A short read is no match, even if the bytes that came agree.
  return read.ok && read.bytes == sector.size() && sector == result.sectorZero;
}

disk::DiskNumber findSourceDisk(disk::DiskProvider& disks, const PhotoResult& result) {
  if (isSourceDisk(disks, result.header.disk, result)) return result.header.disk;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
    if (n != result.header.disk && isSourceDisk(disks, n, result)) return n;
  return -1;
}

std::optional<EarlierResult> findEarlierResult(const std::string& folder, disk::DiskProvider& disks) {
  const std::string path = resultPathIn(folder);
  auto read = readPhotoResult(path);
  if (!read) return std::nullopt;
  const disk::DiskNumber source = findSourceDisk(disks, read.value());
  if (source < 0) return std::nullopt;
  return EarlierResult{path, source, read->header.createdText, read->countText, read->header.count};
}

}  // namespace vartena::photo
