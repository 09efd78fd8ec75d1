/*
 * Keeps an output file as one owned descriptor and can swap a file's whole content in one step.
 * Opening goes in a fixed order: open without following a link, check the type, let the caller vet
 * the descriptor, and only then empty the file; a failure after the open closes the descriptor.
 * The write methods loop until the whole span is out or an error ends them. Atomic replacement
 * uses the same class to fill, flush and close a neighbour file before renaming it over the
 * target.
 */
#include "service/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vartena::service {
namespace {

disk::Error fileError(const std::string& path, const char* what, int code) {
  return disk::makeError(disk::statusFromErrno(code), path + ": " + what + ": " + std::strerror(code), code);
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/var/a.txt" gives "/var".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

OutputFile::~OutputFile() {
  if (m_fd >= 0) ::close(m_fd);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
  }
  return *this;
}

disk::Result<OutputFile> OutputFile::open(const std::string& path, Mode mode,
                                          const std::function<disk::Outcome(int fd)>& vet) {
  // O_NONBLOCK: a pipe put in the file's place must not hang the open; O_NOFOLLOW: a link is refused.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  if (mode == Mode::CreateNew) flags |= O_EXCL;
  if (mode == Mode::Append) flags |= O_APPEND;
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    // errno is saved first, since the calls that build the message may change it.
    const int code = errno;
    if (code == ELOOP) return disk::makeError(disk::Status::NotADisk, path + ": is a symbolic link, not a file", code);
    return fileError(path, "cannot be created", code);
  }
  struct stat st {};
  // The type is read from the open descriptor, so it describes the very file that will be written,
  // even if the path has changed meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return disk::makeError(disk::Status::NotADisk, path + ": is not a regular file", ENODEV);
  }
  if (vet) {
    if (disk::Outcome vetted = vet(fd); !vetted) {
      if (mode == Mode::CreateNew) ::unlink(path.c_str());  // made a moment ago by this open: still empty
      ::close(fd);
      return vetted.error();
    }
  }
  // Only now that it is known to be a regular file may it be emptied.
  if (mode == Mode::Replace && ::ftruncate(fd, 0) != 0) {
    const int code = errno;
    ::close(fd);
    return fileError(path, "cannot be emptied", code);
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  OutputFile file;
  file.m_fd = fd;
  file.m_path = path;
  return file;
}

disk::Outcome OutputFile::write(disk::ByteSpan data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(m_fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 sets no errno, so it is reported as a full disk instead of being retried
    // forever.
    if (n <= 0) return fileError(m_path, "write failed", n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

disk::Outcome OutputFile::writeAt(std::uint64_t offset, disk::ByteSpan data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // After a short write the rest continues behind it: with offset 1024 and 512 bytes done, the
    // next call writes at 1536.
    const ssize_t n = ::pwrite(m_fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fileError(m_path, "write failed", n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

disk::Outcome OutputFile::flush() {
  while (::fdatasync(m_fd) != 0) {
    if (errno == EINTR) continue;
    return fileError(m_path, "flushing failed", errno);
  }
  return {};
}

disk::Outcome OutputFile::close() {
  if (m_fd < 0) return {};
  // The member is cleared before the close, so neither the destructor nor a second call can close
  // a number the system may have given out again.
  const int fd = std::exchange(m_fd, -1);
  if (::close(fd) != 0 && errno != EINTR) return fileError(m_path, "closing failed", errno);
  return {};
}

disk::Outcome replaceFileAtomically(const std::string& path, disk::ByteSpan bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return disk::makeError(disk::Status::NotADisk, path + ": is not a regular file", ENODEV);
  // The same folder keeps both names on one file system, which rename needs.
  const std::string temporary = path + ".new";
  {
    auto file = OutputFile::open(temporary, OutputFile::Mode::Replace);
    if (!file) return file.error();
    if (auto w = file->write(bytes); !w) return w;
    // Flushed before the rename, or a power cut could leave the final name on content that never
    // reached the disk.
    if (auto f = file->flush(); !f) return f;
    if (auto c = file->close(); !c) return c;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return fileError(path, "cannot be replaced", code);
  }
  // The rename itself lives in the folder.
  const int dirFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)::fsync(dirFd);
    ::close(dirFd);
  }
  return {};
}

}  // namespace vartena::service
