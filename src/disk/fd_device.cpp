#include "disk/detail/fd_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace vartena::disk {
namespace detail {
namespace {

// The last LBA whose byte offset still fits the signed 64-bit file offset of pread/pwrite.
constexpr Lba kLastAddressableLba = static_cast<Lba>(INT64_MAX) >> 9;

}  // namespace

FdDevice::FdDevice(int fd, std::string path, OpenMode mode, std::uint64_t sizeBytes)
    : m_fd(fd), m_path(std::move(path)), m_mode(mode), m_size(sizeBytes) {}

FdDevice::~FdDevice() {
  if (m_fd >= 0) ::close(m_fd);
}

TransferResult FdDevice::read(Lba lba, MutableByteSpan buffer) {
  // What the transfer does not fill is zero; a failed transfer keeps only the whole sectors it
  // reported. Only the bytes the read did not reach are cleared: zeroing a 32 MiB buffer before
  // every read would cost as much as the copy itself.
  TransferResult result;
  if (lba > kLastAddressableLba) {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    result.systemCode = EINVAL;
    return result;
  }
  const std::uint64_t offset = lbaToByteOffset(lba);
  if (offset >= m_size) {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    result.ok = true;  // nothing lies there: a transfer of 0 bytes ends a walk
    return result;
  }
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), m_size - offset));
  std::size_t done = 0;
  while (done < wanted) {
    ssize_t n = ::pread(m_fd, buffer.data() + done, wanted - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      result.systemCode = errno;
      result.bytes = done - done % kSectorSize;
      std::fill(buffer.begin() + static_cast<long>(result.bytes), buffer.end(), std::uint8_t{0});
      return result;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::fill(buffer.begin() + static_cast<long>(done), buffer.end(), std::uint8_t{0});
  result.ok = true;
  // A partial last sector of an image counts as a whole sector, its missing part zero.
  result.bytes = std::min<std::size_t>(buffer.size(), (done + kSectorSize - 1) / kSectorSize * kSectorSize);
  return result;
}

std::optional<DeviceIdentity> FdDevice::identity() const {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return std::nullopt;
  DeviceIdentity id;
  if (S_ISBLK(st.st_mode)) {
    id.kind = DeviceIdentity::Kind::Block;
    id.major = major(st.st_rdev);
    id.minor = minor(st.st_rdev);
  } else {
    id.kind = DeviceIdentity::Kind::File;
    id.fileSystem = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
  }
  return id;
}

Outcome FdDevice::flush() {
  if (!isWritable(m_mode)) return {};
  while (::fdatasync(m_fd) != 0) {
    if (errno == EINTR) continue;
    const int code = errno;
    return makeError(Status::IoError, m_path + ": flushing to the disk failed: " + std::strerror(code), code);
  }
  return {};
}

TransferResult FdDevice::write(Lba lba, ByteSpan data) {
  TransferResult result;
  if (!isWritable(m_mode)) {
    result.systemCode = EBADF;
    return result;
  }
  if (lba > kLastAddressableLba) {
    result.systemCode = EINVAL;
    return result;
  }
  const std::uint64_t offset = lbaToByteOffset(lba);
  // A disk does not grow: what lies past its end is refused, as a block device refuses it.
  if (offset >= m_size) {
    result.systemCode = ENOSPC;
    return result;
  }
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), m_size - offset));
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pwrite(m_fd, data.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      result.systemCode = errno;
      result.bytes = done;
      return result;
    }
    if (n == 0) {
      result.systemCode = ENOSPC;
      result.bytes = done;
      return result;
    }
    done += static_cast<std::size_t>(n);
  }
  result.ok = length == data.size();
  if (!result.ok) result.systemCode = ENOSPC;
  result.bytes = done;
  return result;
}

}  // namespace detail

namespace {

Error openError(const std::string& path, int code) {
  switch (code) {
    case ENOENT: return makeError(Status::NotFound, path + ": no such file or device", code);
    case EACCES: case EPERM:
      return makeError(Status::AccessDenied, path + ": permission denied (run as root or as a member of the disk group)", code);
    default: return makeError(statusFromErrno(code), path + ": " + std::strerror(code), code);
  }
}

}  // namespace

bool sameDevice(const DeviceIdentity& a, const DeviceIdentity& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == DeviceIdentity::Kind::Block) return a.major == b.major && a.minor == b.minor;
  return a.fileSystem == b.fileSystem && a.inode == b.inode;
}

Result<std::unique_ptr<SectorDevice>> openDevicePath(const std::string& path, OpenMode mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return openError(path, errno);
  if (S_ISDIR(st.st_mode)) return makeError(Status::NotADisk, path + ": is a directory, not a disk or image", EISDIR);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    return makeError(Status::NotADisk, path + ": not a block device or disk image file", ENODEV);
  int flags = (isWritable(mode) ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  // O_EXCL without O_CREAT has a meaning only for block devices.
  if (mode == OpenMode::Exclusive && S_ISBLK(st.st_mode)) flags |= O_EXCL;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    const int code = errno;
    if (code == EBUSY && (flags & O_EXCL))
      return makeError(Status::AccessDenied, path + ": the disk is in use (mounted, or held by another device)", code);
    return openError(path, code);
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || (opened.st_mode & S_IFMT) != (st.st_mode & S_IFMT)) {
    ::close(fd);
    return makeError(Status::NotADisk, path + ": changed while it was being opened", ENODEV);
  }
  if (S_ISREG(st.st_mode))
    return detail::makeImageFileDevice(fd, path, mode, static_cast<std::uint64_t>(st.st_size));
  return detail::makeBlockDevice(fd, path, mode);
}

}  // namespace vartena::disk
