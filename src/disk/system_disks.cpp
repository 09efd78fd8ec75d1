/*
 * Follows sysfs from a block device number down to the disks beneath it, and matches those disks
 * against the device paths of a DiskMap. findSystemDisks runs the whole chain: stat() gives a
 * device number, collectWholeDisks walks partitions and stacked devices into a set of names, and
 * diskNumbersOf turns the names into marks. blockLayoutOf reads the same tree but goes one level
 * down only, leaving further descent to its caller. Entries that are absent or unreadable give
 * empty, zero or nullopt results, not exceptions.
 */
#include "disk/system_disks.h"

#include "disk/real_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <charconv>
#include <system_error>
#include <cstdlib>
#include <fstream>
#include <set>

namespace vartena::disk {
namespace {

constexpr int kMaxStackDepth = 8;  // dm over md over partitions is three; more means a loop


// Gives an empty string for a path without a slash and for one directly under the root, so callers
// test for empty instead of meeting "/".
std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string{} : path.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A directory that cannot be opened gives an empty list, which callers treat as having no slaves.
// Sorting makes the result independent of readdir's unspecified order.
std::vector<std::string> entriesOf(const std::string& dirPath) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(dirPath.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// deviceDir is the resolved sysfs directory of one block device.
void collectWholeDisks(const std::string& deviceDir, int depth, std::set<std::string>& out) {
  // An unresolved link arrives here as an empty string and adds nothing. The depth test ends the
  // recursion should the slaves ever form a cycle.
  if (deviceDir.empty() || depth > kMaxStackDepth) return;
  // sysfs nests a partition's directory in that of its disk: ".../block/sda/sda1" gives the parent
  // ".../block/sda" and so "sda". This test comes first because a partition without slaves would
  // otherwise reach the last line and be taken for a whole disk.
  if (exists(deviceDir + "/partition")) {
    const std::string parent = parentOf(deviceDir);
    if (!parent.empty()) out.insert(lastSegment(parent));
    return;
  }
  const std::vector<std::string> slaves = entriesOf(deviceDir + "/slaves");
  if (!slaves.empty()) {
    // The entries are symlinks, so each is resolved before the descent; otherwise parentOf would
    // return the slaves directory and not the disk. For dm-0 over md0 over sda1 and sdb1 the calls
    // run at depths 0, 1 and 2 and insert "sda" and "sdb". The set keeps one copy when two members
    // share a disk.
    for (const std::string& slave : slaves) collectWholeDisks(resolvedPath(deviceDir + "/slaves/" + slave), depth + 1, out);
    return;
  }
  out.insert(lastSegment(deviceDir));
}

// A file that cannot be read gives an empty string, the same as an empty file.
std::string firstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The whole line must be a decimal number that fits 64 bits: "2048" gives 2048, while "", "20x"
// and an overflowing value give 0. A caller cannot tell a real 0 from a failure.
std::uint64_t numberIn(const std::string& path) {
  const std::string text = firstLineOf(path);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() ? value : 0;
}

// "8:17" as a device number; nullopt for anything else.
std::optional<DeviceNumber> deviceNumberIn(const std::string& path) {
  const std::string text = firstLineOf(path);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  DeviceNumber n;
  const auto a = std::from_chars(text.data(), text.data() + colon, n.major);
  const auto b = std::from_chars(text.data() + colon + 1, text.data() + text.size(), n.minor);
  // Both halves must be used up to their ends: "8:17" gives 8 and 17, but "8:" fails on the empty
  // second half and "8:17x" on the leftover character.
  if (a.ec != std::errc{} || b.ec != std::errc{} || a.ptr != text.data() + colon || b.ptr != text.data() + text.size())
    return std::nullopt;
  return n;
}

}  // namespace

BlockLayout blockLayoutOf(DeviceNumber device, const std::string& sysRoot) {
  BlockLayout layout;
  const std::string dir =
      resolvedPath(sysRoot + "/dev/block/" + std::to_string(device.major) + ":" + std::to_string(device.minor));
  // Returns with known still false, which is how a caller tells an unknown device from one that
  // has no special layout.
  if (dir.empty()) return layout;
  layout.known = true;
  layout.name = lastSegment(dir);
  if (exists(dir + "/partition")) {
    const std::string parentDir = parentOf(dir);
    // The flag, the parent and the extent are set together, so partition being true implies that
    // the parent's number was read.
    if (auto parent = deviceNumberIn(parentDir + "/dev")) {
      layout.partition = true;
      layout.parent = *parent;
      // sysfs gives start and size in units of 512 bytes, whatever the logical block size of the
      // disk.
      layout.startSector = numberIn(dir + "/start");
      layout.sectors = numberIn(dir + "/size");
    }
  }
  // Slaves come in name order, and one whose number cannot be read is left out.
  for (const std::string& slave : entriesOf(dir + "/slaves"))
    if (auto n = deviceNumberIn(resolvedPath(dir + "/slaves/" + slave) + "/dev")) layout.slaves.push_back(*n);
  // sysfs has this file only while the loop device has a backing file attached.
  if (exists(dir + "/loop/backing_file")) {
    layout.loop = true;
    layout.loopBackingFile = firstLineOf(dir + "/loop/backing_file");
    layout.loopOffset = numberIn(dir + "/loop/offset");
    layout.loopSizeLimit = numberIn(dir + "/loop/sizelimit");
  }
  return layout;
}

std::vector<std::string> wholeDisksOf(unsigned major, unsigned minor, const std::string& sysRoot) {
  const std::string link = sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  std::set<std::string> disks;
  collectWholeDisks(resolvedPath(link), 0, disks);
  // Copied from a set, so the names are sorted and free of duplicates.
  return {disks.begin(), disks.end()};
}

std::vector<std::string> wholeDisksHolding(const std::string& path, const std::string& sysRoot) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  // major and minor here are the sysmacros that split st_dev into its two numbers.
  return wholeDisksOf(major(st.st_dev), minor(st.st_dev), sysRoot);
}

// sysfs keeps this flag on the whole disk, not on its partitions, so a partition's number gives
// nullopt. A first non-blank character other than '1' gives false.
std::optional<bool> removableFlag(unsigned major, unsigned minor, const std::string& sysRoot) {
  std::ifstream in(sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor) + "/removable");
  char c = 0;
  if (!(in >> c)) return std::nullopt;
  return c == '1';
}

// The map may name a disk through a symlink, so the path is resolved before it is compared; if
// that fails, the path is compared as written. The match is on the full path: "/dev/sda1" does not
// match "sda". Numbers without a map entry stay false, and the map must not be longer than
// kMaxDisks.
std::array<bool, kMaxDisks> diskNumbersOf(const std::vector<std::string>& diskNames, const DiskMap& map) {
  std::array<bool, kMaxDisks> marks{};
  for (std::size_t n = 0; n < map.size(); ++n) {
    if (!map[n]) continue;
    std::string path = resolvedPath(*map[n]);
    if (path.empty()) path = *map[n];
    for (const std::string& name : diskNames)
      if (path == "/dev/" + name) marks[n] = true;
  }
  return marks;
}

SystemDisks findSystemDisks(const DiskMap& map, const std::string& programFolder, const std::string& sysRoot,
                            const std::string& rootPath) {
  SystemDisks disks;
  disks.system = diskNumbersOf(wholeDisksHolding(rootPath, sysRoot), map);
  disks.program = diskNumbersOf(wholeDisksHolding(programFolder, sysRoot), map);
  return disks;
}

}  // namespace vartena::disk
