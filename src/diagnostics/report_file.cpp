/*
 * Creates report files under names not yet taken and writes bytes to them, so an earlier scan's
 * file has to go through removeReport first. writeWholeReport creates, writes and closes in one
 * call, while ReportFile spreads these steps over writeLine, flush and close and collects the
 * lines in memory. Once a create or a flush inside writeLine has failed, further writeLine calls
 * return WriteFailed without trying again.
 */
#include "diagnostics/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vartena::diagnostics {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

}  // namespace

int createReportDescriptor(const std::string& folder, std::string_view name) {
  const std::string path = folder + "/" + std::string(name);
  // O_NONBLOCK keeps a FIFO planted between the removal and this call from blocking the open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return -1;
  }
  // Blocking mode comes back for the writes, because writeAll would take an EAGAIN for a failure.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too; going on would repeat the same write without end.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

disk::Outcome removeReport(const std::string& folder, std::string_view name) {
  const std::string path = folder + "/" + std::string(name);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
  const int code = errno;
  return disk::makeError(disk::statusFromErrno(code), path + ": " + std::strerror(code), code);
}

ReportStatus writeWholeReport(const std::string& folder, std::string_view name, std::string_view bytes) {
  const int fd = createReportDescriptor(folder, name);
  if (fd < 0) return ReportStatus::CreateFailed;
  const bool written = writeAll(fd, bytes);
  // The descriptor is closed even after a failed write, and close can itself report a write error
  // that came late.
  const bool closed = ::close(fd) == 0;
  return written && closed ? ReportStatus::Ok : ReportStatus::WriteFailed;
}

ReportFile::ReportFile(std::string folder, std::string_view name, std::string header)
    : m_folder(std::move(folder)), m_name(name), m_header(std::move(header)) {}

ReportFile::~ReportFile() {
  // Errors are lost here; a caller that needs them calls close() first.
  if (m_fd >= 0) {
    (void)flush();
    ::close(m_fd);
  }
}

bool ReportFile::flush() {
  if (m_buffer.empty()) return true;
  const bool ok = writeAll(m_fd, m_buffer);
  // The bytes are dropped even when the write failed, so a later flush cannot write part of them
  // twice.
  m_buffer.clear();
  return ok;
}

ReportStatus ReportFile::writeLine(std::string_view line) {
  if (m_failed) return ReportStatus::WriteFailed;
  if (!m_created) {
    m_fd = createReportDescriptor(m_folder, m_name);
    if (m_fd < 0) {
      m_failed = true;
      return ReportStatus::CreateFailed;
    }
    m_created = true;
    // The buffer is flushed once it reaches 65536 bytes, so the spare 512 let a line of up to that
    // length cross the limit without a reallocation.
    m_buffer.reserve(kBufferBytes + 512);
    m_buffer.append(m_header);
  }
  m_buffer.append(line);
  ++m_lines;
  if (m_buffer.size() >= kBufferBytes && !flush()) {
    m_failed = true;
    return ReportStatus::WriteFailed;
  }
  return ReportStatus::Ok;
}

ReportStatus ReportFile::close() {
  if (m_fd < 0) return m_failed ? ReportStatus::CreateFailed : ReportStatus::Ok;
  const bool flushed = !m_failed && flush();
  const bool closed = ::close(m_fd) == 0;
  m_fd = -1;
  if (m_failed) return ReportStatus::WriteFailed;
  return flushed && closed ? ReportStatus::Ok : ReportStatus::WriteFailed;
}

}  // namespace vartena::diagnostics
