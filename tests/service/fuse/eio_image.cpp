// A FUSE file system with one file, "disk.img": the bytes of a backing image, except that any read
// touching one of the chosen sectors fails with EIO, as a failing disk's would. Reads bypass the
// page cache (direct_io), so each read of the tests reaches it with its own offset and length.
//
//   eio_image BACKING LBA[,LBA...] MOUNTPOINT [-f]
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kFileName = "/disk.img";
int g_backing = -1;
off_t g_size = 0;
std::set<std::uint64_t> g_bad;

int getattrOf(const char* path, struct stat* st, struct fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  if (std::strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  if (std::strcmp(path, kFileName) != 0) return -ENOENT;
  st->st_mode = S_IFREG | 0444;
  st->st_nlink = 1;
  st->st_size = g_size;
  return 0;
}

int readdirOf(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, struct fuse_file_info*, enum fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, kFileName + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

int openOf(const char* path, struct fuse_file_info* fi) {
  if (std::strcmp(path, kFileName) != 0) return -ENOENT;
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EACCES;
  fi->direct_io = 1;
  return 0;
}

int readOf(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info*) {
  if (std::strcmp(path, kFileName) != 0) return -ENOENT;
  if (size == 0 || offset >= g_size) return 0;
  const std::uint64_t first = static_cast<std::uint64_t>(offset) / 512;
  const std::uint64_t last = (static_cast<std::uint64_t>(offset) + size - 1) / 512;
  auto hit = g_bad.lower_bound(first);
  if (hit != g_bad.end() && *hit <= last) return -EIO;
  const ssize_t n = ::pread(g_backing, buffer, size, offset);
  return n < 0 ? -errno : static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  g_backing = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (g_backing < 0) return 1;
  struct stat st {};
  if (::fstat(g_backing, &st) != 0) return 1;
  g_size = st.st_size;
  std::stringstream list(argv[2]);
  for (std::string item; std::getline(list, item, ',');)
    if (!item.empty()) g_bad.insert(std::strtoull(item.c_str(), nullptr, 10));
  struct fuse_operations ops {};
  ops.getattr = getattrOf;
  ops.readdir = readdirOf;
  ops.open = openOf;
  ops.read = readOf;
  std::vector<char*> args = {argv[0]};
  for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
  return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
