#include "disk/system_disks.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace vartena::disk {
namespace {

constexpr int kMaxStackDepth = 8;  // dm over md over partitions is three; more means a loop

std::string resolved(const std::string& path) {
  if (char* r = ::realpath(path.c_str(), nullptr)) {
    std::string out = r;
    std::free(r);
    return out;
  }
  return {};
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string{} : path.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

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
  if (deviceDir.empty() || depth > kMaxStackDepth) return;
  if (exists(deviceDir + "/partition")) {
    const std::string parent = parentOf(deviceDir);
    if (!parent.empty()) out.insert(baseName(parent));
    return;
  }
  const std::vector<std::string> slaves = entriesOf(deviceDir + "/slaves");
  if (!slaves.empty()) {
    for (const std::string& slave : slaves) collectWholeDisks(resolved(deviceDir + "/slaves/" + slave), depth + 1, out);
    return;
  }
  out.insert(baseName(deviceDir));
}

}  // namespace

std::vector<std::string> wholeDisksOf(unsigned major, unsigned minor, const std::string& sysRoot) {
  const std::string link = sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  std::set<std::string> disks;
  collectWholeDisks(resolved(link), 0, disks);
  return {disks.begin(), disks.end()};
}

std::vector<std::string> wholeDisksHolding(const std::string& path, const std::string& sysRoot) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return wholeDisksOf(major(st.st_dev), minor(st.st_dev), sysRoot);
}

std::optional<bool> removableFlag(unsigned major, unsigned minor, const std::string& sysRoot) {
  std::ifstream in(sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor) + "/removable");
  char c = 0;
  if (!(in >> c)) return std::nullopt;
  return c == '1';
}

std::array<bool, kMaxDisks> diskNumbersOf(const std::vector<std::string>& diskNames, const DiskMap& map) {
  std::array<bool, kMaxDisks> marks{};
  for (std::size_t n = 0; n < map.size(); ++n) {
    if (!map[n]) continue;
    std::string path = resolved(*map[n]);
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
