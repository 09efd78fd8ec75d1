#include "service/free_space_fill.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace vartena::service {
namespace {

constexpr std::size_t kSector = disk::kSectorSize;

class SystemFillFiles final : public FillFiles {
 public:
  int create(int folderFd, unsigned number) override {
    const int tmp = ::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (tmp >= 0) return tmp;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return -1;
    // Without unnamed files: a name of our own, made new, gone again at once.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      char name[40];
      std::snprintf(name, sizeof name, "TmpNameBlok%07u.tmp", number + attempt * 1000000u);
      const int fd = ::openat(folderFd, name, O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) return -1;
      if (::unlinkat(folderFd, name, 0) != 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
      }
      return fd;
    }
    errno = EEXIST;
    return -1;
  }
  long write(int fd, const std::uint8_t* data, std::size_t size) override { return ::write(fd, data, size); }
  int sync(int fd) override { return ::fdatasync(fd); }
  int close(int fd) override { return ::close(fd); }
};

// A volume that is full, or whose files cannot grow further: not an error of the disk.
bool full(int code) { return code == ENOSPC || code == EDQUOT; }

// Room for as many open files as the system allows this process: every file stays open until the
// end, so that the space it holds stays taken.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    (void)::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

FillFiles& systemFillFiles() {
  static SystemFillFiles files;
  return files;
}

FillResult fillFreeSpace(const std::string& folder, CleanProgress& progress, FillFiles& files, std::uint64_t fileBytes) {
  FillResult result;
  state::OperationCounters& op = progress.operation;
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct statvfs vfs {};
  if (folderFd < 0 || ::fstatvfs(folderFd, &vfs) != 0) {
    result.end = FillEnd::NoFolder;
    result.systemCode = errno;
    if (folderFd >= 0) ::close(folderFd);
    return result;
  }
  result.freeBefore = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  op.total.store(result.freeBefore / kSector, std::memory_order_relaxed);
  raiseOpenFileLimit();
  static const std::array<std::uint8_t, kFillPieceBytes> zeros{};
  if (fileBytes < kSector) fileBytes = kSector;

  std::vector<int> open;
  std::size_t piece = kFillPieceBytes;  // 400 sectors, then single sectors once the volume is nearly full
  bool done = false;
  while (!done) {
    const int fd = files.create(folderFd, static_cast<unsigned>(open.size() + 1));
    if (fd < 0) {
      const int code = errno;
      if (!full(code)) {
        result.end = FillEnd::CreateFailed;
        result.systemCode = code;
      }
      break;
    }
    open.push_back(fd);
    std::uint64_t inFile = 0;
    while (inFile < fileBytes) {
      if (op.stopRequested.load(std::memory_order_relaxed) != 0) {
        result.end = FillEnd::Stopped;
        done = true;
        break;
      }
      const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(piece, fileBytes - inFile));
      const long n = files.write(fd, zeros.data(), size);
      if (n > 0) {
        inFile += static_cast<std::uint64_t>(n);
        result.bytesWritten += static_cast<std::uint64_t>(n);
        progress.bytesWritten.store(result.bytesWritten, std::memory_order_relaxed);
        op.done.store(result.bytesWritten / kSector, std::memory_order_relaxed);
        continue;
      }
      const int code = n == 0 ? ENOSPC : errno;
      if (code == EINTR) continue;
      if (code == EFBIG) break;  // this file can grow no further: the next one
      if (full(code) && piece > kSector) {
        piece = kSector;  // what is left is smaller than a piece
        continue;
      }
      if (!full(code)) {
        result.end = FillEnd::WriteFailed;
        result.systemCode = code;
      }
      done = true;
      break;
    }
  }
  // On the disk before the end is reported; a file system that finds itself full only now has
  // simply been filled.
  for (const int fd : open) {
    if (files.sync(fd) != 0 && !full(errno) && result.end != FillEnd::WriteFailed && result.end != FillEnd::CreateFailed) {
      result.end = FillEnd::FlushFailed;
      result.systemCode = errno;
    }
  }
  for (const int fd : open) files.close(fd);
  result.files = static_cast<unsigned>(open.size());
  ::close(folderFd);
  return result;
}

}  // namespace vartena::service
