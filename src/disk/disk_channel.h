// DiskChannel: one open disk and its current position, as the operations use it: open, seek,
// transfer whole sectors, close. Closing always returns the channel to "not open".
#pragma once

#include <memory>

#include "disk/disk_provider.h"

namespace vartena::disk {

class DiskChannel {
 public:
  explicit DiskChannel(DiskProvider& provider) : m_provider(&provider) {}
  DiskChannel(const DiskChannel&) = delete;
  DiskChannel& operator=(const DiskChannel&) = delete;

  // Opens disk n, closing whatever the channel had open first. Refuses numbers outside 0-7.
  Outcome open(DiskNumber n, OpenMode mode = OpenMode::Read);
  void close();
  bool isOpen() const { return m_device != nullptr; }
  DiskNumber disk() const { return m_disk; }

  void seekLba(Lba lba) { m_position = lba; }
  Lba position() const { return m_position; }

  // Reads count sectors at the current position into buffer (zero-filled first over
  // count × 512 bytes) and advances the position by the sectors transferred.
  TransferResult readSectors(MutableByteSpan buffer, std::uint32_t count);
  TransferResult writeSectors(ByteSpan buffer, std::uint32_t count);

  std::uint64_t sizeBytes() const { return m_device ? m_device->sizeBytes() : 0; }
  SectorDevice* device() { return m_device.get(); }
  DiskProvider& provider() { return *m_provider; }

 private:
  DiskProvider* m_provider;
  std::unique_ptr<SectorDevice> m_device;
  DiskNumber m_disk = -1;
  Lba m_position = 0;
};

}  // namespace vartena::disk
