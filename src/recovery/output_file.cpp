/*
 * Writes one file through a raw descriptor. write() and skip() check the stop flag once at the
 * start, then advance m_length through count(), and close() sizes the file to that length.
 */
#include "recovery/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vartena::recovery {

OutputFile::~OutputFile() {
  if (m_fd >= 0) ::close(m_fd);
}

void OutputFile::fail(int code) {
  // The first errno is kept, so a failed write still makes close() return false later.
  if (m_error == 0) m_error = code;
}

void OutputFile::count(std::uint64_t n) {
  m_length += n;
  if (m_progress) m_progress->fetch_add(n, std::memory_order_relaxed);
}

bool OutputFile::stopping() {
  if (m_stop && m_stop->load(std::memory_order_relaxed)) m_stopped = true;
  return m_stopped;
}

bool OutputFile::write(const std::uint8_t* data, std::size_t n) {
  if (stopping()) return false;
  while (n > 0) {
    const ssize_t w = ::write(m_fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
    count(static_cast<std::uint64_t>(w));
  }
  return true;
}

bool OutputFile::skip(std::uint64_t n) {
  if (stopping()) return false;
  if (n == 0) return true;
  if (::lseek(m_fd, static_cast<off_t>(n), SEEK_CUR) < 0) {
    fail(errno);
    return false;
  }
  count(n);
  return true;
}

void OutputFile::setTimes(timespec access, timespec modification) {
  m_timesKnown = true;
  m_access = access;
  m_modification = modification;
}

bool OutputFile::close() {
  if (m_fd < 0) return m_error == 0;
  // lseek alone does not lengthen a file: with 4096 bytes written and 4096 skipped, the size
  // becomes 8192 only here.
  if (::ftruncate(m_fd, static_cast<off_t>(m_length)) != 0) fail(errno);
  // Set after the last size change, which would itself update the modification time.
  if (m_timesKnown) {
    const timespec both[2] = {m_access, m_modification};
    ::futimens(m_fd, both);
  }
  if (::close(m_fd) != 0) fail(errno);
  m_fd = -1;
  return m_error == 0;
}

}  // namespace vartena::recovery
