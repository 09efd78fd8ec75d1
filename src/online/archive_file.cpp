/*
 * Reads a whole regular file into memory, or reports why it could not. The size measured on the
 * open descriptor sets the buffer, and the read must then match it exactly.
 */
#include "online/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vartena::online {

ArchiveFile readArchive(const std::string& path) {
  ArchiveFile file;
  // O_NONBLOCK keeps a FIFO from blocking the open before the file type is checked; O_NOFOLLOW
  // makes a symbolic link as the last path component fail.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    file.status = errno == ENOENT ? ArchiveStatus::Missing : ArchiveStatus::Unreadable;
    file.detail = path + ": " + std::strerror(errno);
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    file.status = ArchiveStatus::Unreadable;
    file.detail = path + ": not a regular file";
    return file;
  }
  file.size = static_cast<std::uint64_t>(st.st_size);
  // Checked before the buffer is allocated; a size equal to the limit is already refused.
  if (file.size >= kArchiveLimit) {
    ::close(fd);
    file.status = ArchiveStatus::TooLarge;
    return file;
  }
  file.bytes.resize(static_cast<std::size_t>(file.size));
  std::size_t done = 0;
  bool failed = false;
  while (done < file.bytes.size()) {
    const ssize_t n = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero here means the file ended before its measured size.
    if (n <= 0) {
      failed = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // A file that grew while it was read is not the file that was measured.
  char extra = 0;
  if (!failed && ::read(fd, &extra, 1) != 0) failed = true;
  ::close(fd);
  if (failed) {
    file.status = ArchiveStatus::Unreadable;
    file.detail = path + ": not read whole";
    file.bytes.clear();
  }
  return file;
}

}  // namespace vartena::online
