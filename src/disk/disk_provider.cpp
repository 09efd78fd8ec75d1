/*
 * Decides which path stands behind each disk number and opens devices by that number. A map is
 * built either from command-line arguments or from the names in a block folder, and
 * PathDiskProvider then answers from its own copy. Arguments can be refused with an error, whereas
 * the folder scan has no error path and yields an empty map if the folder cannot be opened.
 */
#include "disk/disk_provider.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vartena::disk {
namespace {

bool isWholeDiskName(const std::string& name) {
  auto startsWith = [&](const char* p) { return name.rfind(p, 0) == 0; };
  auto digitsFrom = [&](std::size_t i) {
    return i < name.size() && std::all_of(name.begin() + static_cast<long>(i), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  // The search for the second "n" starts at index 4, past the one that begins "nvme"; only digits
  // may follow it.
  if (startsWith("nvme")) {  // nvme0n1, not nvme0n1p1 or nvme0c0n1
    std::size_t n = name.find('n', 4);
    return n != std::string::npos && name.find('p', n) == std::string::npos && name.find('c', 4) == std::string::npos &&
           digitsFrom(n + 1);
  }
  // Anything after the number disqualifies the name: mmcblk0 passes, while mmcblk0p1 and
  // mmcblk0boot0 do not.
  if (startsWith("mmcblk")) return digitsFrom(6);
  // After the prefix only lowercase letters may follow, and at least one: sda and sdaa pass, sda1
  // and a bare "sd" fail.
  for (const char* prefix : {"sd", "hd", "vd", "xvd"}) {
    std::size_t len = std::char_traits<char>::length(prefix);
    if (startsWith(prefix) && name.size() > len &&
        std::all_of(name.begin() + static_cast<long>(len), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
      return true;
  }
  return false;
}

}  // namespace

// Arguments are handled from left to right, and a bare path takes the lowest number free at that
// moment. "1=a", "b", "c" puts b at 0 and c at 2, but "a", "0=b" is refused because a already
// holds 0.
Result<DiskMap> diskMapFromArguments(const std::vector<std::string>& diskArguments) {
  DiskMap map;
  int next = 0;
  for (const std::string& arg : diskArguments) {
    std::size_t eq = arg.find('=');
    int number = -1;
    std::string path = arg;
    // Only digits before the first "=" make it a number prefix, so a path such as /tmp/a=b.img is
    // kept whole.
    if (eq != std::string::npos && eq > 0 &&
        std::all_of(arg.begin(), arg.begin() + static_cast<long>(eq), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      number = std::atoi(arg.substr(0, eq).c_str());
      path = arg.substr(eq + 1);
      // More than two digits are refused whatever their value: "07=x" means disk 7, "007=x" is an
      // error.
      if (eq > 2 || !validDiskNumber(number))
        return makeError(Status::OutOfRange, "disk number " + arg.substr(0, eq) + " is outside 0-7");
    } else {
      while (next < kMaxDisks && map[static_cast<std::size_t>(next)]) ++next;
      if (next >= kMaxDisks) return makeError(Status::OutOfRange, "more than eight disks given");
      number = next;
    }
    if (path.empty()) return makeError(Status::NotFound, "empty disk path in --disk " + arg);
    if (map[static_cast<std::size_t>(number)])
      return makeError(Status::OutOfRange, "disk number " + std::to_string(number) + " given twice");
    map[static_cast<std::size_t>(number)] = path;
  }
  return map;
}

DiskMap diskMapFromSysBlock(const std::string& sysBlockDir) {
  DiskMap map;
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(sysBlockDir.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (isWholeDiskName(name)) names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  // Numbers follow the sorted names, so adding a disk can shift those after it; names beyond the
  // eighth are left out.
  for (std::size_t i = 0; i < names.size() && i < map.size(); ++i) map[i] = "/dev/" + names[i];
  return map;
}

Result<std::unique_ptr<SectorDevice>> PathDiskProvider::open(DiskNumber n, OpenMode mode) {
  if (!validDiskNumber(n)) return makeError(Status::OutOfRange, "disk number outside 0-7");
  const auto& path = m_map[static_cast<std::size_t>(n)];
  // The message counts from 1, as users see the disks: number 0 is reported as disk 1.
  if (!path) return makeError(Status::NotFound, "no disk " + std::to_string(n + 1));
  return openDevicePath(*path, mode);
}

std::string PathDiskProvider::pathOf(DiskNumber n) const {
  if (!validDiskNumber(n)) return {};
  const auto& path = m_map[static_cast<std::size_t>(n)];
  return path ? *path : std::string{};
}

}  // namespace vartena::disk
