// SectorDevice: the one interface behind which image files, block devices and test fixtures
// serve 512-byte sectors by 64-bit LBA.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "disk/disk_types.h"
#include "disk/le_bytes.h"
#include "disk/result.h"

namespace vartena::disk {

// Exclusive is ReadWrite with O_EXCL on block devices: the kernel then refuses the open while a
// partition of the disk is mounted or held, and refuses to mount one while the device is open.
enum class OpenMode { Read, ReadWrite, Exclusive };
constexpr bool isWritable(OpenMode mode) { return mode != OpenMode::Read; }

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

// What the open device is on the machine, from fstat() of its descriptor: a block device by its
// device number, a file by the file system it lies on and its inode. Two disk numbers name one
// device when these are equal.
struct DeviceIdentity {
  enum class Kind { Block, File };
  Kind kind = Kind::File;
  unsigned major = 0;          // Block: st_rdev
  unsigned minor = 0;
  std::uint64_t fileSystem = 0;  // File: st_dev
  std::uint64_t inode = 0;       // File: st_ino
};
bool sameDevice(const DeviceIdentity& a, const DeviceIdentity& b);

// What the kernel said to a request to re-read the partition table.
enum class TableReread { NotNeeded, Reread, Refused, NotABlockDevice };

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
  // The device on the machine; nothing for devices that live only in this process.
  virtual std::optional<DeviceIdentity> identity() const { return std::nullopt; }
  // Forces what was written onto the medium (fdatasync); a device without a cache has nothing to do.
  [[nodiscard]] virtual Outcome flush() { return {}; }
  // Asks the kernel to re-read the partition table (BLKRRPART): Reread, Refused (with the
  // system code in systemCode, EBUSY while a partition is in use) or NotABlockDevice.
  virtual TableReread rereadPartitionTable(int& systemCode) {
    systemCode = 0;
    return TableReread::NotABlockDevice;
  }
};

// Opens the image file or block device at path. A directory, a missing file or a
// character device is refused with a clear error. Exclusive opens a block device with O_EXCL
// (EBUSY while it is in use); a path that turns into a block device between the check and the
// open is refused rather than opened without it.
Result<std::unique_ptr<SectorDevice>> openDevicePath(const std::string& path, OpenMode mode);

}  // namespace vartena::disk
