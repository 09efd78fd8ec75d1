// Image files stand in for physical disks: fixed media with a 255 × 63 geometry derived from the size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

  // An image's ATA identity is an optional 512-byte sidecar file beside it, "IMAGE.identify",
  // served as the direct answer; the bridge probes have no meaning for a file.
  Result<IdentifyBlock> identify(IdentifyPath way) override {
    if (way != IdentifyPath::Direct) return makeError(Status::Unsupported, "no bridge on an image file");
    const std::string sidecar = path() + ".identify";
    int fd = ::open(sidecar.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return makeError(Status::Unsupported, "no identity sidecar", errno);
    IdentifyBlock block{};
    struct stat st {};
    bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(block.size());
    std::size_t done = 0;
    while (whole && done < block.size()) {
      ssize_t n = ::pread(fd, block.data() + done, block.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) whole = false;
      else done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!whole) return makeError(Status::BadFormat, sidecar + ": an identity sidecar must be 512 bytes");
    return block;
  }
};

}  // namespace

std::unique_ptr<SectorDevice> makeImageFileDevice(int fd, std::string path, OpenMode mode, std::uint64_t size) {
  // Scans stream an image front to back in large transfers: a larger read-ahead window helps
  // them, and the hint costs nothing when the file is in the page cache.
  (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return std::make_unique<ImageFileDevice>(fd, std::move(path), mode, size);
}

}  // namespace vartena::disk::detail
