// OffsetDevice: a window of sectors of another device, seen from its own LBA 0. The volume of a
// drive letter is read this way through its physical disk, starting at the volume's first LBA.
#pragma once

#include <memory>

#include "disk/sector_device.h"

namespace vartena::disk {

class OffsetDevice final : public SectorDevice {
 public:
  // sectorCount 0: the window runs to the end of the inner device.
  OffsetDevice(std::unique_ptr<SectorDevice> inner, Lba startLba, std::uint64_t sectorCount);

  // Reads and writes are confined to the window: a read past its end returns zeros for that
  // part and counts only the bytes inside; a write past its end is refused.
  TransferResult read(Lba lba, MutableByteSpan buffer) override;
  TransferResult write(Lba lba, ByteSpan data) override;
  std::uint64_t sizeBytes() const override { return m_sectorCount * kSectorSize; }
  DeviceKind kind() const override { return m_inner->kind(); }
  Result<MediaInfo> mediaInfo() override;
  std::optional<DeviceIdentity> identity() const override { return m_inner->identity(); }
  Outcome flush() override { return m_inner->flush(); }
  Lba startLba() const { return m_start; }

 private:
  std::unique_ptr<SectorDevice> m_inner;
  Lba m_start;
  std::uint64_t m_sectorCount;
};

}  // namespace vartena::disk
