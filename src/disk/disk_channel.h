// DiskChannel: one open disk and its current position, as the operations use it: open, seek,
// transfer whole sectors, close. Closing always returns the channel to "not open". The system
// keeps four of them (main, identification, target, volume) so that two disks can be open at
// once and identification never disturbs the disk an operation works on.
#pragma once

#include <memory>
#include <string>

#include "disk/disk_provider.h"

namespace vartena::disk {

struct PartitionTables;

class DiskChannel {
 public:
  explicit DiskChannel(DiskProvider& provider) : m_provider(&provider) {}
  DiskChannel(const DiskChannel&) = delete;
  DiskChannel& operator=(const DiskChannel&) = delete;

  // Opens disk n, closing whatever the channel had open first. Refuses numbers outside 0-7.
  Outcome open(DiskNumber n, OpenMode mode = OpenMode::Read);
  // Opens the volume of a drive letter (either case): its physical disk seen from the volume's
  // start LBA, confined to the volume's sectors. disk() then names the physical disk.
  Outcome openVolume(const PartitionTables& tables, char letter, OpenMode mode = OpenMode::Read);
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

// The named operations of the sector device, over a channel.
[[nodiscard]] inline Outcome openDisk(DiskChannel& channel, DiskNumber n, OpenMode mode = OpenMode::Read) {
  return channel.open(n, mode);
}
[[nodiscard]] inline Outcome openVolume(DiskChannel& channel, const PartitionTables& tables, char letter,
                                        OpenMode mode = OpenMode::Read) {
  return channel.openVolume(tables, letter, mode);
}
inline void seekLba(DiskChannel& channel, Lba lba) { channel.seekLba(lba); }
inline TransferResult readSectors(DiskChannel& channel, MutableByteSpan buffer, std::uint32_t count) {
  return channel.readSectors(buffer, count);
}
inline TransferResult writeSectors(DiskChannel& channel, ByteSpan buffer, std::uint32_t count) {
  return channel.writeSectors(buffer, count);
}
inline void closeDisk(DiskChannel& channel) { channel.close(); }

// Opens disk n on the channel, reads count sectors at lba into buffer (zero-filled first),
// closes the channel. A disk that cannot be opened, or a read that fails or stops short, gives
// ok == false with the system error code; the buffer keeps what was read, zeros elsewhere.
TransferResult readRun(DiskChannel& channel, DiskNumber n, Lba lba, std::uint32_t count, MutableByteSpan buffer);

}  // namespace vartena::disk
