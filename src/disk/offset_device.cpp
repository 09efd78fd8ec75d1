/*
 * Shifts sector numbers by a fixed start and hands the transfers to the inner device, which it
 * owns. The constructor fits the window to that device once, and later bounds checks rely on the
 * resulting count.
 */
#include "disk/offset_device.h"

#include <algorithm>
#include <cerrno>

namespace vartena::disk {

OffsetDevice::OffsetDevice(std::unique_ptr<SectorDevice> inner, Lba startLba, std::uint64_t sectorCount)
    : m_inner(std::move(inner)), m_start(startLba), m_sectorCount(sectorCount) {
  const std::uint64_t innerSectors = (m_inner->sizeBytes() + kSectorSize - 1) / kSectorSize;
  // A start beyond the inner device gives an empty window instead of a wrapped subtraction.
  const std::uint64_t available = innerSectors > m_start ? innerSectors - m_start : 0;
  if (m_sectorCount == 0 || m_sectorCount > available) m_sectorCount = available;
}

TransferResult OffsetDevice::read(Lba lba, MutableByteSpan buffer) {
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
  if (lba >= m_sectorCount) return TransferResult{true, 0, 0};
  // With 3 sectors left, an 8-sector buffer passes on only its first 3; the rest keeps the zeros
  // filled in above.
  const std::size_t inside =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size() / kSectorSize, m_sectorCount - lba)) * kSectorSize;
  return m_inner->read(m_start + lba, buffer.first(inside));
}

TransferResult OffsetDevice::write(Lba lba, ByteSpan data) {
  if (lba >= m_sectorCount || data.size() / kSectorSize > m_sectorCount - lba) return TransferResult{false, 0, ENOSPC};
  return m_inner->write(m_start + lba, data);
}

Result<MediaInfo> OffsetDevice::mediaInfo() {
  auto info = m_inner->mediaInfo();
  if (!info) return info;
  // Only the size is narrowed to the window; the geometry remains the inner device's.
  info->sizeBytes = sizeBytes();
  return info;
}

}  // namespace vartena::disk
