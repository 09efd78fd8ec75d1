// Linux block devices: size and geometry from ioctls.
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "disk/detail/fd_device.h"

namespace vartena::disk::detail {
namespace {

class BlockDevice final : public FdDevice {
 public:
  using FdDevice::FdDevice;
  DeviceKind kind() const override { return DeviceKind::BlockDevice; }
  Result<MediaInfo> mediaInfo() override {
    MediaInfo info;
    info.sizeBytes = sizeBytes();
    int sectorSize = 0;
    if (::ioctl(fd(), BLKSSZGET, &sectorSize) == 0 && sectorSize > 0)
      info.bytesPerSector = static_cast<std::uint32_t>(sectorSize);
    hd_geometry geo{};
    if (::ioctl(fd(), HDIO_GETGEO, &geo) == 0 && geo.heads != 0 && geo.sectors != 0) {
      info.heads = geo.heads;
      info.sectorsPerTrack = geo.sectors;
    } else {
      info.heads = 255;
      info.sectorsPerTrack = 63;
    }
    info.cylinders = static_cast<std::uint32_t>(info.sizeBytes / kSectorSize / (info.heads * info.sectorsPerTrack));
    return info;
  }
};

}  // namespace

std::unique_ptr<SectorDevice> makeBlockDevice(int fd, std::string path, OpenMode mode) {
  std::uint64_t size = 0;
  if (::ioctl(fd, BLKGETSIZE64, &size) != 0) size = 0;
  return std::make_unique<BlockDevice>(fd, std::move(path), mode, size);
}

}  // namespace vartena::disk::detail
