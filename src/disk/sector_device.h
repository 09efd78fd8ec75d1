// SectorDevice: the one interface behind which image files, block devices and test fixtures
// serve 512-byte sectors by 64-bit LBA.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "disk/disk_types.h"
#include "disk/le_bytes.h"
#include "disk/result.h"

namespace vartena::disk {

enum class OpenMode { Read, ReadWrite };

// The outcome of one transfer. bytes counts what lies inside the device: a read that runs past
// the end reports only the bytes up to the end (rounded up to whole sectors where the last
// sector of an image is partial). systemCode is the errno of a failed transfer.
struct TransferResult {
  bool ok = false;
  std::size_t bytes = 0;
  int systemCode = 0;
};

// Geometry as the platform reports it (DISK_GEOMETRY on the original platform).
struct MediaInfo {
  bool removable = false;
  std::uint32_t cylinders = 0;
  std::uint32_t heads = 0;
  std::uint32_t sectorsPerTrack = 0;
  std::uint32_t bytesPerSector = kSectorSize;
  std::uint64_t sizeBytes = 0;
};

// The ways of asking a drive for its 512-byte ATA IDENTIFY block, in the catalogue's order.
enum class IdentifyPath { Direct, Sat12, Sunplus, IoData, Logitec, Jmicron, Cypress };
using IdentifyBlock = std::array<std::uint8_t, 512>;

enum class DeviceKind { ImageFile, BlockDevice, Memory };

class SectorDevice {
 public:
  virtual ~SectorDevice() = default;
  SectorDevice() = default;
  SectorDevice(const SectorDevice&) = delete;
  SectorDevice& operator=(const SectorDevice&) = delete;

  // Reads buffer.size() bytes (a whole number of sectors) from lba. The buffer is zero-filled
  // over its full length first, so a failed or short read leaves zeros.
  virtual TransferResult read(Lba lba, MutableByteSpan buffer) = 0;
  // Writes data (a whole number of sectors) at lba. Fails on a device opened for reading.
  virtual TransferResult write(Lba lba, ByteSpan data) = 0;
  virtual std::uint64_t sizeBytes() const = 0;
  virtual DeviceKind kind() const = 0;
  virtual Result<MediaInfo> mediaInfo() = 0;
  // The ATA IDENTIFY block through one path; Unsupported where the device has no such path.
  virtual Result<IdentifyBlock> identify(IdentifyPath path) {
    (void)path;
    return makeError(Status::Unsupported, "no ATA identity on this device");
  }
};

// Opens the image file or block device at path. A directory, a missing file or a
// character device is refused with a clear error.
Result<std::unique_ptr<SectorDevice>> openDevicePath(const std::string& path, OpenMode mode);

}  // namespace vartena::disk
