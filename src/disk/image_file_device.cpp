// Image files stand in for physical disks: fixed media with a 255 × 63 geometry derived from the size.
#include "disk/detail/fd_device.h"

namespace vartena::disk::detail {
namespace {

class ImageFileDevice final : public FdDevice {
 public:
  using FdDevice::FdDevice;
  DeviceKind kind() const override { return DeviceKind::ImageFile; }
  Result<MediaInfo> mediaInfo() override {
    MediaInfo info;
    info.removable = false;
    info.heads = 255;
    info.sectorsPerTrack = 63;
    info.bytesPerSector = kSectorSize;
    info.sizeBytes = sizeBytes();
    const std::uint64_t sectors = (sizeBytes() + kSectorSize - 1) / kSectorSize;
    info.cylinders = static_cast<std::uint32_t>(sectors / (255u * 63u));
    return info;
  }
};

}  // namespace

std::unique_ptr<SectorDevice> makeImageFileDevice(int fd, std::string path, OpenMode mode, std::uint64_t size) {
  return std::make_unique<ImageFileDevice>(fd, std::move(path), mode, size);
}

}  // namespace vartena::disk::detail
