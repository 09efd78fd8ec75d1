// GatherWriter: bytes that stay where they lie, written to a file descriptor with few large
// writev calls. The result writer and the names file writer both go out through it.
#pragma once

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vartena::tree::detail {

class GatherWriter {
 public:
  static constexpr std::size_t kBatch = 1024;  // pieces per writev (IOV_MAX)

  explicit GatherWriter(int fd) : m_fd(fd) { m_pieces.reserve(kBatch); }

  // Adds n bytes at data, which must stay valid until the next flush(); bytes that follow the
  // last piece added extend it.
  void add(const void* data, std::size_t n) {
    if (n == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!m_pieces.empty()) {
      iovec& last = m_pieces.back();
      if (static_cast<const std::uint8_t*>(last.iov_base) + last.iov_len == bytes) {
        last.iov_len += n;
        return;
      }
    }
    if (m_pieces.size() == kBatch) flush();
    m_pieces.push_back({const_cast<std::uint8_t*>(bytes), n});
  }
  bool pending() const { return !m_pieces.empty(); }

  // Writes every piece added; after it the bytes given may change. The first error is kept.
  void flush() {
    std::size_t first = 0;
    while (m_error == 0 && first < m_pieces.size()) {
      const int n = static_cast<int>(m_pieces.size() - first);
      const ssize_t done = ::writev(m_fd, m_pieces.data() + first, n);
      if (done < 0) {
        if (errno != EINTR) m_error = errno;
        continue;
      }
      if (done == 0) {
        m_error = ENOSPC;
        break;
      }
      // A short write: step over the pieces written and into the one cut.
      auto left = static_cast<std::size_t>(done);
      while (first < m_pieces.size() && left >= m_pieces[first].iov_len) left -= m_pieces[first++].iov_len;
      if (left != 0) {
        m_pieces[first].iov_base = static_cast<std::uint8_t*>(m_pieces[first].iov_base) + left;
        m_pieces[first].iov_len -= left;
      }
    }
    m_pieces.clear();
  }
  // The errno of the first failed write, or 0.
  int error() const { return m_error; }

 private:
  int m_fd;
  int m_error = 0;
  std::vector<iovec> m_pieces;
};

}  // namespace vartena::tree::detail
