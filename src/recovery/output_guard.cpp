#include "recovery/output_guard.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "disk/mount_info.h"
#include "disk/system_disks.h"

namespace vartena::recovery {
namespace {

constexpr std::uint64_t kToTheEnd = std::numeric_limits<std::uint64_t>::max();
constexpr int kMaxDepth = 8;  // loop over a file on dm over md over a partition is four

// A byte range of one disk (by its device number) or of one file (by its device and inode).
struct Extent {
  bool file = false;
  std::uint64_t first = 0;   // the disk's dev_t, or the file's st_dev
  std::uint64_t second = 0;  // the file's st_ino
  std::uint64_t begin = 0;
  std::uint64_t end = kToTheEnd;

  bool sameObject(const Extent& o) const { return file == o.file && first == o.first && second == o.second; }
  bool overlaps(const Extent& o) const { return sameObject(o) && begin < o.end && o.begin < end; }
};

std::uint64_t add(std::uint64_t a, std::uint64_t b) { return a > kToTheEnd - b ? kToTheEnd : a + b; }

std::uint64_t bytesOf(std::uint64_t sectors) {
  return sectors > kToTheEnd / disk::kSectorSize ? kToTheEnd : sectors * disk::kSectorSize;
}

disk::DeviceNumber numberOf(dev_t dev) { return {major(dev), minor(dev)}; }

std::uint64_t devId(disk::DeviceNumber n) { return makedev(n.major, n.minor); }

std::string majorMinor(disk::DeviceNumber n) { return std::to_string(n.major) + ":" + std::to_string(n.minor); }

class ExtentFinder {
 public:
  // followHolders: a file's extents include the file system that holds the file (for the
  // folder: writing into a loop device's file writes into that file system; for the source,
  // reading a file does not read the rest of its file system).
  ExtentFinder(const GuardRoots& roots, bool followHolders) : m_roots(roots), m_followHolders(followHolders) {}

  // Where the bytes [begin, end) of a block device lie, down to disks and files.
  void device(disk::DeviceNumber n, std::uint64_t begin, std::uint64_t end, int depth) {
    if (depth > kMaxDepth) return;
    const disk::BlockLayout layout = disk::blockLayoutOf(n, m_roots.sysRoot);
    if (!layout.known) {
      // No block device of its own (FUSE, btrfs subvolumes): what the mount table says it mounts.
      for (const std::string& source : disk::mountSourcesOf(m_roots.mountInfoPath, majorMinor(n)))
        if (!source.empty() && source[0] == '/') path(source, begin, end, depth + 1);
      return;
    }
    m_out.push_back({false, devId(n), 0, begin, end});
    if (layout.partition) {
      const std::uint64_t start = bytesOf(layout.startSector);
      const std::uint64_t limit = layout.sectors ? add(start, bytesOf(layout.sectors)) : kToTheEnd;
      device(layout.parent, std::min(add(start, begin), limit), std::min(add(start, end), limit), depth + 1);
    }
    // How a dm or md device maps its sectors is not followed: all of every device under it counts.
    for (const disk::DeviceNumber& slave : layout.slaves) device(slave, 0, kToTheEnd, depth + 1);
    if (layout.loop) loopBacking(n, layout, begin, end, depth);
  }

  // Where the bytes [begin, end) of what a path names lie: a device node or a regular file.
  void path(const std::string& p, std::uint64_t begin, std::uint64_t end, int depth) {
    struct stat st {};
    if (depth > kMaxDepth || ::stat(p.c_str(), &st) != 0) return;
    if (S_ISBLK(st.st_mode)) {
      device(numberOf(st.st_rdev), begin, end, depth);
    } else if (S_ISREG(st.st_mode)) {
      file(st, begin, end, depth);
    }
  }

  // A regular file's bytes, and the file system that holds it (all of it: where in that file
  // system the file's blocks lie is not known).
  void file(const struct stat& st, std::uint64_t begin, std::uint64_t end, int depth) {
    m_out.push_back({true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), begin, end});
    if (m_followHolders) device(numberOf(st.st_dev), 0, kToTheEnd, depth + 1);
  }

  std::vector<Extent>& extents() { return m_out; }

 private:
  void loopBacking(disk::DeviceNumber n, const disk::BlockLayout& layout, std::uint64_t begin, std::uint64_t end, int depth) {
    std::uint64_t offset = layout.loopOffset;
    std::uint64_t sizeLimit = layout.loopSizeLimit;
    struct stat backing {};
    bool have = false;
    // The loop device itself knows its backing file's numbers, even after the file was renamed.
    const std::string node = m_roots.devRoot + "/" + layout.name;
    const int fd = layout.name.empty() ? -1 : ::open(node.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      struct stat nodeStat {};
      loop_info64 info {};
      if (::fstat(fd, &nodeStat) == 0 && S_ISBLK(nodeStat.st_mode) && numberOf(nodeStat.st_rdev) == n &&
          ::ioctl(fd, LOOP_GET_STATUS64, &info) == 0) {
        // The kernel encodes the device as (minor & 0xff) | (major << 8) | ((minor & ~0xff) << 12).
        const auto dev = static_cast<std::uint64_t>(info.lo_device);
        const auto maj = static_cast<unsigned>((dev & 0xfff00) >> 8);
        const auto min = static_cast<unsigned>((dev & 0xff) | ((dev >> 12) & 0xfff00));
        backing.st_dev = makedev(maj, min);
        backing.st_ino = static_cast<ino_t>(info.lo_inode);
        offset = info.lo_offset;
        sizeLimit = info.lo_sizelimit;
        have = true;
      }
      ::close(fd);
    }
    if (!have) have = ::stat(layout.loopBackingFile.c_str(), &backing) == 0 && S_ISREG(backing.st_mode);
    if (!have) return;
    const std::uint64_t limit = sizeLimit ? add(offset, sizeLimit) : kToTheEnd;
    file(backing, std::min(add(offset, begin), limit), std::min(add(offset, end), limit), depth + 1);
  }

  const GuardRoots& m_roots;
  bool m_followHolders;
  std::vector<Extent> m_out;
};

disk::Error errnoError(const std::string& what, int code) {
  return disk::makeError(disk::statusFromErrno(code), what + ": " + std::strerror(code), code);
}

}  // namespace

SourceArea wholeDiskArea(std::string diskPath) {
  SourceArea area;
  area.diskPath = std::move(diskPath);
  return area;
}

SourceArea volumeArea(std::string diskPath, const disk::VolumeGeometry& volume) {
  SourceArea area;
  area.diskPath = std::move(diskPath);
  area.startLba = volume.startLba;
  area.sectorCount = volume.sectorCount;
  return area;
}

disk::Outcome checkOutputFolder(const std::string& folder, const SourceArea& source, const GuardRoots& roots) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errnoError(folder, errno);
  if (!S_ISDIR(st.st_mode)) return disk::makeError(disk::Status::NotADisk, folder + ": not a folder", ENOTDIR);
  if (source.diskPath.empty()) return {};

  ExtentFinder sourceSide(roots, false);
  struct stat src {};
  if (::stat(source.diskPath.c_str(), &src) != 0) return {};
  const std::uint64_t begin = bytesOf(source.startLba);
  const std::uint64_t end = source.sectorCount ? add(begin, bytesOf(source.sectorCount)) : kToTheEnd;
  if (S_ISBLK(src.st_mode)) {
    sourceSide.device(numberOf(src.st_rdev), begin, end, 0);
  } else if (S_ISREG(src.st_mode)) {
    sourceSide.file(src, begin, end, 0);
  } else {
    return {};
  }

  ExtentFinder folderSide(roots, true);
  folderSide.device(numberOf(st.st_dev), 0, kToTheEnd, 0);
  for (const Extent& a : folderSide.extents())
    for (const Extent& b : sourceSide.extents())
      if (a.overlaps(b)) return disk::makeError(disk::Status::AccessDenied, folder + ": lies on the disk being read");
  return {};
}

}  // namespace vartena::recovery
