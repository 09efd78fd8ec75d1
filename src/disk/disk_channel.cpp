#include "disk/disk_channel.h"

#include <algorithm>
#include <cerrno>

namespace vartena::disk {

Outcome DiskChannel::open(DiskNumber n, OpenMode mode) {
  close();
  if (!validDiskNumber(n)) return makeError(Status::OutOfRange, "disk number outside 0-7");
  auto opened = m_provider->open(n, mode);
  if (!opened) return opened.error();
  m_device = std::move(opened).value();
  m_disk = n;
  m_position = 0;
  return {};
}

void DiskChannel::close() {
  m_device.reset();
  m_disk = -1;
}

TransferResult DiskChannel::readSectors(MutableByteSpan buffer, std::uint32_t count) {
  const std::size_t length = std::min<std::size_t>(buffer.size(), std::size_t{count} * kSectorSize);
  auto target = buffer.first(length);
  if (!m_device) {
    std::fill(target.begin(), target.end(), std::uint8_t{0});
    return TransferResult{false, 0, EBADF};
  }
  TransferResult r = m_device->read(m_position, target);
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

}  // namespace vartena::disk
