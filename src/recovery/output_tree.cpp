/*
 * Opens or creates folders one level at a time, each relative to its parent's descriptor, and
 * creates files in them under names not yet taken. OutputTree holds no descriptors, only the map
 * of numbers to try next, keyed by the folder's device and inode; the descriptors it returns
 * belong to the caller. OutputFolders calls openRoot() and openChild() and owns what they return.
 * Its open() first drops the levels that differ from the last call, then gets the last shared
 * folder back through folderAt() and creates the rest below it.
 */
#include "recovery/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "recovery/safe_path.h"

namespace vartena::recovery {
namespace {

// Numbers stop here only on a file system that claims every name is taken.
constexpr std::uint64_t kLastNumber = std::uint64_t{1} << 32;
// Levels of OutputFolders kept open: the deepest ones, and checkpoints above them from which a
// level needed again is reopened (at most 64 openat calls away).
constexpr std::size_t kOpenTail = 64;

disk::Error errnoError(const std::string& what, int code) {
  return disk::makeError(disk::statusFromErrno(code), what + ": " + std::strerror(code), code);
}

// Opens an existing directory (not a link) or creates it.
int openOrMakeDir(int parent, const std::string& name) {
  int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (errno != ENOENT) return -1;
  // EEXIST means the entry appeared after the first open; the second open then decides whether it
  // is a folder.
  if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Takes over fd: it is closed here on failure and handed on in the result otherwise.
disk::Result<OutputFolder> identified(int fd, const std::string& what) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close() may change errno.
    const int code = errno;
    ::close(fd);
    return errnoError(what, code);
  }
  return OutputFolder{fd, st.st_dev, st.st_ino};
}

// A segment that can name nothing but one entry of its folder.
bool safeSegment(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\0') == std::string::npos;
}

// Levels 63, 127 and so on up to 16383, then each 1024th up to 262143: at most 256 + 240 = 496
// descriptors besides the tail and the root.
bool checkpoint(std::size_t level) {
  return (level < 16384 && level % 64 == 63) || (level < 262144 && level % 1024 == 1023);
}

}  // namespace

std::size_t OutputTree::NameKeyHash::operator()(const NameKey& k) const {
  std::size_t h = std::hash<std::string>()(k.name);
  h ^= std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.inode)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  // Doubling the device leaves the lowest bit for the folder flag.
  h ^= std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.device) * 2 + (k.folder ? 1 : 0)) + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t OutputTree::firstNumber(const OutputFolder& folder, const std::string& name, bool asFolder) const {
  auto it = m_next.find(NameKey{folder.device, folder.inode, asFolder, name});
  return it == m_next.end() ? 1 : it->second;
}

void OutputTree::remember(const OutputFolder& folder, const std::string& name, bool asFolder, std::uint64_t next) {
  m_next[NameKey{folder.device, folder.inode, asFolder, name}] = next;
}

disk::Result<OutputFolder> OutputTree::openRoot() {
  const int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errnoError(m_root, errno);
  return identified(fd, m_root);
}

disk::Result<OutputFolder> OutputTree::openChild(const OutputFolder& parent, const std::string& segment, std::string& used) {
  // If a file holds "photos", the first call fails on it, opens or creates "photos (2)" and
  // remembers 2, so the next call goes straight to that folder.
  for (std::uint64_t n = firstNumber(parent, segment, true); n <= kLastNumber; ++n) {
    used = n == 1 ? segment : numberedName(segment, n);
    const int fd = openOrMakeDir(parent.fd, used);
    if (fd >= 0) {
      // The folder that took the number is used again by the next folder of this name.
      if (n > 1) remember(parent, segment, true, n);
      return identified(fd, used);
    }
    // Taken by a file, a link or another kind of entry: try the next numbered name.
    if (errno != ENOTDIR && errno != ELOOP && errno != EEXIST) return errnoError(used, errno);
  }
  return disk::makeError(disk::Status::IoError, segment + ": no free name", EEXIST);
}

disk::Result<int> OutputTree::openFolder(const std::vector<std::string>& segments, std::string& usedPath) {
  usedPath.clear();
  auto current = openRoot();
  if (!current) return current.error();
  OutputFolder folder = current.value();
  for (const std::string& segment : segments) {
    std::string used;
    auto next = openChild(folder, segment, used);
    ::close(folder.fd);
    // The error names only the failing segment, so the path used up to there is put in front.
    if (!next) return disk::makeError(next.error().status, (usedPath.empty() ? "" : usedPath + "/") + next.error().message,
                                      next.error().systemCode);
    folder = next.value();
    usedPath += usedPath.empty() ? used : "/" + used;
  }
  return folder.fd;
}

disk::Result<int> OutputTree::createFile(const OutputFolder& folder, const std::string& name, std::string& usedName) {
  for (std::uint64_t n = firstNumber(folder, name, false); n <= kLastNumber; ++n) {
    usedName = n == 1 ? name : numberedName(name, n);
    // O_EXCL checks and creates in one step, and fails on an existing link too, so nothing can
    // take the name in between.
    const int fd = ::openat(folder.fd, usedName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // Unlike a folder, a file's number cannot be shared: after "a (2).txt" the next try is 3.
      if (n > 1) remember(folder, name, false, n + 1);
      return fd;
    }
    if (errno != EEXIST) return errnoError(usedName, errno);
  }
  return disk::makeError(disk::Status::IoError, name + ": no free name", EEXIST);
}

OutputFolders::~OutputFolders() {
  closeFrom(0);
  if (m_root.fd >= 0) ::close(m_root.fd);
}

bool OutputFolders::keepsOpen(std::size_t level) const {
  // With 100 levels the tail is levels 36 to 99.
  return level + kOpenTail >= m_levels.size() || checkpoint(level);
}

void OutputFolders::closeFrom(std::size_t level) {
  for (std::size_t k = level; k < m_levels.size(); ++k)
    if (m_levels[k].folder.fd >= 0) ::close(m_levels[k].folder.fd);
  // The test keeps resize() from adding empty levels when level is past the end.
  if (level < m_levels.size()) m_levels.resize(level);
  m_path.resize(m_levels.empty() ? 0 : m_levels.back().pathEnd);
}

void OutputFolders::dropTail() {
  if (m_levels.size() <= kOpenTail) return;
  // Called after each added level, so just one can leave the tail: at 65 levels it is level 0,
  // which is closed; at 128 it is level 63, a checkpoint, which stays open.
  const std::size_t left = m_levels.size() - kOpenTail - 1;  // the level that just left the tail
  Level& l = m_levels[left];
  if (!checkpoint(left) && l.folder.fd >= 0) {
    ::close(l.folder.fd);
    l.folder.fd = -1;
  }
}

// The folder of the first `levels` levels, reopened by their names from the nearest level still
// open when its descriptor was let go.
disk::Result<OutputFolder> OutputFolders::folderAt(std::size_t levels) {
  if (levels == 0) return m_root;
  if (m_levels[levels - 1].folder.fd >= 0) return m_levels[levels - 1].folder;
  // Counts levels, so 0 means starting from the root.
  std::size_t open = levels - 1;
  while (open > 0 && m_levels[open - 1].folder.fd < 0) --open;
  int fd = open == 0 ? m_root.fd : m_levels[open - 1].folder.fd;
  for (std::size_t k = open; k < levels; ++k) {
    const int next = ::openat(fd, m_levels[k].used.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int code = errno;
    // Closes a descriptor opened by the previous round that no level keeps. The starting one is
    // spared, since m_levels or m_root owns it.
    if (k > open && !keepsOpen(k - 1)) ::close(fd);
    if (next < 0) return errnoError(m_path.substr(0, m_levels[k].pathEnd), code);
    fd = next;
    if (keepsOpen(k)) m_levels[k].folder.fd = fd;
  }
  // open() has already cut m_levels to this length, so the last level is in the tail and has just
  // received its descriptor.
  return m_levels[levels - 1].folder;
}

disk::Result<OutputFolder> OutputFolders::open(const std::vector<std::string>& segments) {
  // All segments are checked before the first folder is made, so a bad one leaves nothing behind.
  for (const std::string& s : segments)
    if (!safeSegment(s)) return disk::makeError(disk::Status::BadFormat, "not a safe folder name: " + s);
  if (m_root.fd < 0) {
    auto root = m_tree.openRoot();
    if (!root) return root.error();
    m_root = root.value();
  }
  // Compares the names as asked, so a folder created as "photos (2)" is found again by "photos".
  // Going from a/b/c to a/d gives same = 1: b and c are closed, and d is opened below a.
  std::size_t same = 0;
  while (same < m_levels.size() && same < segments.size() && m_levels[same].segment == segments[same]) ++same;
  closeFrom(same);
  auto parent = folderAt(same);
  if (!parent) {
    // Forgets all levels, so the next call starts again from the root.
    closeFrom(0);
    return parent.error();
  }
  OutputFolder folder = parent.value();
  for (std::size_t k = same; k < segments.size(); ++k) {
    Level level;
    level.segment = segments[k];
    auto child = m_tree.openChild(folder, segments[k], level.used);
    if (!child) {
      // The levels opened so far stay, and usedPath() then ends at the last of them.
      return disk::makeError(child.error().status, (m_path.empty() ? "" : m_path + "/") + child.error().message,
                             child.error().systemCode);
    }
    folder = child.value();
    level.folder = folder;
    m_path += m_path.empty() ? level.used : "/" + level.used;
    level.pathEnd = m_path.size();
    m_levels.push_back(std::move(level));
    dropTail();
  }
  // The descriptor still belongs to this object; the caller must not close it.
  return folder;
}

}  // namespace vartena::recovery
