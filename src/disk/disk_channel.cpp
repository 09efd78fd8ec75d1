/*
 * Keeps one device and a position in 512-byte sectors, and moves data between that device and the
 * caller's buffers. Opening puts the position at 0, seeking sets it, and each transfer advances it
 * by the whole sectors moved. A volume is opened as its physical disk wrapped in an OffsetDevice,
 * so the transfer methods work the same way for both. readRun bundles open, seek, read and close,
 * and is stricter about short reads than the channel itself.
 */
#include "disk/disk_channel.h"

#include <algorithm>
#include <cerrno>

#include "disk/offset_device.h"
#include "disk/partition_scan.h"
#include "disk/volume_geometry.h"

namespace vartena::disk {

Outcome DiskChannel::open(DiskNumber n, OpenMode mode) {
  // Closing comes before any check, so a refused or failed open leaves the channel closed instead
  // of still on the previous disk.
  close();
  if (!validDiskNumber(n)) return makeError(Status::OutOfRange, "disk number outside 0-7");
  auto opened = m_provider->open(n, mode);
  if (!opened) return opened.error();
  m_device = std::move(opened).value();
  m_disk = n;
  m_position = 0;
  return {};
}

Outcome DiskChannel::openVolume(const PartitionTables& tables, char letter, OpenMode mode) {
  close();
  const MountedVolume* volume = tables.volumeOf(letter);
  if (volume == nullptr || !validDiskNumber(volume->diskNumber))
    return makeError(Status::NotFound, std::string("no volume ") + letter + ":");
  auto opened = m_provider->open(volume->diskNumber, mode);
  if (!opened) return opened.error();
  const VolumeGeometry geometry = volumeGeometryOf(*volume);
  // The wrapper takes over the opened disk, so resetting m_device releases both.
  m_device = std::make_unique<OffsetDevice>(std::move(opened).value(), geometry.startLba, geometry.sectorCount);
  m_disk = volume->diskNumber;
  m_position = 0;
  return {};
}

void DiskChannel::close() {
  m_device.reset();
  m_disk = -1;
}

TransferResult DiskChannel::readSectors(MutableByteSpan buffer, std::uint32_t count) {
  // The count is widened before multiplying: 8,388,608 sectors are 2^32 bytes, which would wrap to
  // 0 in 32 bits. The buffer size caps the result.
  const std::size_t length = std::min<std::size_t>(buffer.size(), std::size_t{count} * kSectorSize);
  auto target = buffer.first(length);
  if (!m_device) {
    std::fill(target.begin(), target.end(), std::uint8_t{0});
    return TransferResult{false, 0, EBADF};
  }
  TransferResult r = m_device->read(m_position, target);
  // Applies to failed transfers too, so the position follows what was really read. A partial
  // sector is not counted: 1,300 bytes advance it by 2.
  m_position += r.bytes / kSectorSize;
  return r;
}

TransferResult DiskChannel::writeSectors(ByteSpan buffer, std::uint32_t count) {
  const std::size_t length = std::min<std::size_t>(buffer.size(), std::size_t{count} * kSectorSize);
  if (!m_device) return TransferResult{false, 0, EBADF};
  TransferResult r = m_device->write(m_position, buffer.first(length));
  m_position += r.bytes / kSectorSize;
  return r;
}

TransferResult readRun(DiskChannel& channel, DiskNumber n, Lba lba, std::uint32_t count, MutableByteSpan buffer) {
  const std::size_t length = std::min<std::size_t>(buffer.size(), std::size_t{count} * kSectorSize);
  std::fill(buffer.begin(), buffer.begin() + static_cast<long>(length), std::uint8_t{0});
  Outcome opened = channel.open(n, OpenMode::Read);
  if (!opened) {
    // An error without a system code is reported as ENODEV, so a failed open does not come back
    // with code 0.
    const int code = opened.error().systemCode != 0 ? opened.error().systemCode : ENODEV;
    return TransferResult{false, 0, code};
  }
  channel.seekLba(lba);
  TransferResult r = channel.readSectors(buffer, count);
  channel.close();
  // A device may report success for a read that meets the end of the disk. Asking for 8 sectors
  // where 3 remain gives 1,536 of 4,096 bytes, which counts as a failure here; the bytes read stay
  // in the buffer.
  if (r.ok && r.bytes < length) {
    r.ok = false;  // the run lies partly past the end of the disk
    if (r.systemCode == 0) r.systemCode = EIO;
  }
  return r;
}

}  // namespace vartena::disk
