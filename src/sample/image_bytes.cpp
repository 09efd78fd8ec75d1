/*
 * Places volumes inside a disk image in memory and saves an image to a file, leaving out blocks
 * that hold zeros.
 */
#include "sample/image_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vartena::sample {

disk::Outcome placeVolume(ImageBytes& diskImage, std::uint64_t lba, const ImageBytes& volume) {
  const std::uint64_t offset = lba * kSectorSize;
  // The first test keeps the subtraction from wrapping, and subtracting avoids a sum that could
  // overflow.
  if (offset > diskImage.size() || volume.size() > diskImage.size() - offset) {
    return disk::makeError(disk::Status::OutOfRange, "the volume does not fit on the disk image");
  }
  std::copy(volume.begin(), volume.end(), diskImage.begin() + static_cast<std::ptrdiff_t>(offset));
  return {};
}

disk::Outcome writeImageFile(const std::string& path, const ImageBytes& image) {
  // Truncation matters for the result: zero blocks are never written, so the old content of an
  // existing file would show through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int code = errno;
    return disk::makeError(disk::statusFromErrno(code), path + ": " + std::strerror(code), code);
  }
  constexpr std::size_t kBlock = 4096;
  const std::uint8_t* data = image.data();
  std::size_t pos = 0;
  while (pos < image.size()) {
    const std::size_t n = std::min(kBlock, image.size() - pos);
    const bool zero = std::all_of(data + pos, data + pos + n, [](std::uint8_t b) { return b == 0; });
    if (!zero) {
      std::size_t done = 0;
      // pwrite may take fewer bytes than asked, so the rest is sent from where it stopped.
      while (done < n) {
        const ssize_t w = ::pwrite(fd, data + pos + done, n - done, static_cast<off_t>(pos + done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          const int code = errno;
          ::close(fd);
          return disk::makeError(disk::Status::IoError, path + ": " + std::strerror(code), code);
        }
        done += static_cast<std::size_t>(w);
      }
    }
    pos += n;
  }
  // Gives trailing zero blocks their place: if just the first block of 8192 bytes has data, the
  // file is 4096 long until here.
  if (::ftruncate(fd, static_cast<off_t>(image.size())) != 0 || ::close(fd) != 0) {
    const int code = errno;
    return disk::makeError(disk::Status::IoError, path + ": " + std::strerror(code), code);
  }
  return {};
}

}  // namespace vartena::sample
