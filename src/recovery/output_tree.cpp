#include "recovery/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "recovery/safe_path.h"

namespace vartena::recovery {
namespace {

constexpr int kMaxNumbering = 10000;

disk::Error errnoError(const std::string& what, int code) {
  return disk::makeError(disk::statusFromErrno(code), what + ": " + std::strerror(code), code);
}

// Opens an existing directory (not a link) or creates it.
int openOrMakeDir(int parent, const std::string& name) {
  int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (errno != ENOENT) return -1;
  if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

disk::Result<int> OutputTree::openFolder(const std::vector<std::string>& segments, std::string& usedPath) {
  usedPath.clear();
  int current = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (current < 0) return errnoError(m_root, errno);
  for (const std::string& segment : segments) {
    int next = -1;
    std::string used = segment;
    for (int n = 1; n <= kMaxNumbering && next < 0; ++n) {
      used = n == 1 ? segment : numberedName(segment, n);
      next = openOrMakeDir(current, used);
      // Taken by a file, a link or another kind of entry: try the next numbered name.
      if (next < 0 && errno != ENOTDIR && errno != ELOOP && errno != EEXIST) break;
    }
    if (next < 0) {
      int code = errno;
      ::close(current);
      return errnoError(usedPath.empty() ? segment : usedPath + "/" + segment, code);
    }
    ::close(current);
    current = next;
    usedPath += usedPath.empty() ? used : "/" + used;
  }
  return current;
}

disk::Result<int> OutputTree::createFile(int folderFd, const std::string& name, std::string& usedName) {
  for (int n = 1; n <= kMaxNumbering; ++n) {
    usedName = n == 1 ? name : numberedName(name, n);
    int fd = ::openat(folderFd, usedName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return errnoError(usedName, errno);
  }
  return disk::makeError(disk::Status::IoError, name + ": too many files of this name", EEXIST);
}

}  // namespace vartena::recovery
