// Shared base of the backends that sit on a file descriptor (image files and block devices).
#pragma once

#include <string>

#include "disk/sector_device.h"

namespace vartena::disk::detail {

class FdDevice : public SectorDevice {
 public:
  FdDevice(int fd, std::string path, OpenMode mode, std::uint64_t sizeBytes);
  ~FdDevice() override;

  TransferResult read(Lba lba, MutableByteSpan buffer) override;
  TransferResult write(Lba lba, ByteSpan data) override;
  std::uint64_t sizeBytes() const override { return m_size; }
  std::optional<DeviceIdentity> identity() const override;
  Outcome flush() override;

 protected:
  int fd() const { return m_fd; }
  const std::string& path() const { return m_path; }

 private:
  int m_fd;
  std::string m_path;
  OpenMode m_mode;
  std::uint64_t m_size;
};

// Backend constructors; each takes ownership of fd.
std::unique_ptr<SectorDevice> makeImageFileDevice(int fd, std::string path, OpenMode mode, std::uint64_t size);
std::unique_ptr<SectorDevice> makeBlockDevice(int fd, std::string path, OpenMode mode);

}  // namespace vartena::disk::detail
