// Linux block devices: size and geometry from ioctls, the removable flag from sysfs, the ATA
// identity through SG_IO.
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "disk/detail/fd_device.h"
#include "disk/sg_io.h"
#include "disk/system_disks.h"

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
    // As the platform geometry counts them: whole cylinders of device sectors.
    info.cylinders = static_cast<std::uint32_t>(info.sizeBytes / info.bytesPerSector / (info.heads * info.sectorsPerTrack));
    struct stat st {};
    if (::fstat(fd(), &st) == 0 && S_ISBLK(st.st_mode))
      info.removable = removableFlag(major(st.st_rdev), minor(st.st_rdev)).value_or(false);
    return info;
  }
  Result<IdentifyBlock> identify(IdentifyPath path) override { return sgIdentify(fd(), path); }
  TableReread rereadPartitionTable(int& systemCode) override {
    systemCode = 0;
    // The kernel may be busy for a moment after the last write (udev looking at the disk).
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (::ioctl(fd(), BLKRRPART) == 0) return TableReread::Reread;
      systemCode = errno;
      if (systemCode != EBUSY) break;
      ::usleep(200'000);
    }
    return TableReread::Refused;
  }
};

}  // namespace

std::unique_ptr<SectorDevice> makeBlockDevice(int fd, std::string path, OpenMode mode) {
  std::uint64_t size = 0;
  if (::ioctl(fd, BLKGETSIZE64, &size) != 0) size = 0;
  return std::make_unique<BlockDevice>(fd, std::move(path), mode, size);
}

}  // namespace vartena::disk::detail
