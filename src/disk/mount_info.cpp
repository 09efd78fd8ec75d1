/*
 * Finds the device node of a partition and the mounts of a device or image file, reading sysfs and
 * the mountinfo table afresh on each call. The major:minor text that findPartitionNode returns is
 * the key that the mount lookups compare with the third field of a table line. A file that cannot
 * be opened reads as empty, so failure comes out as "not found" and not as an error.
 */
#include "disk/mount_info.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vartena::disk {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a missing or unreadable file, which callers treat as no entry.
// Trailing blanks are stripped because readNumber accepts nothing after the digits.
std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::optional<Lba> readNumber(const fs::path& file) {
  const std::string text = firstLine(file);
  Lba value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number: "2048" passes, while "2048x" stops early and is rejected
  // instead of being read as 2048.
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A kernel name is one path component; anything else could walk out of the sysfs root.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Undoes octal escapes: "\040" gives 0 × 64 + 4 × 8 + 0 = 32, a space. A backslash without three
// valid octal digits after it is copied as it stands.
std::string unescapeMountField(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // The first digit stops at 3 so that the largest escape, "\377", is 255 and still fits one
    // byte.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      // Together with the loop's own step this passes all four characters of the escape.
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

std::optional<DeviceNode> findPartitionNode(const std::string& sysBlockDir, const std::string& diskName, Lba startLba,
                                            bool wholeDisk) {
  if (!plainName(diskName)) return std::nullopt;
  const fs::path diskDir = fs::path(sysBlockDir) / diskName;
  std::error_code ec;
  if (!fs::is_directory(diskDir, ec)) return std::nullopt;
  // The disk's own directory answers here, and startLba is not consulted.
  if (wholeDisk) {
    const std::string dev = firstLine(diskDir / "dev");
    if (dev.empty()) return std::nullopt;
    return DeviceNode{diskName, dev};
  }
  // The error_code overloads keep a directory that vanishes or cannot be read from throwing; the
  // loop just ends and the result is empty.
  for (fs::directory_iterator it(diskDir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path part = it->path();
    const auto start = readNumber(part / "start");
    // Other children of the disk directory, such as "queue", have no "start" file and drop out
    // here.
    if (!start || *start != startLba) continue;
    const std::string dev = firstLine(part / "dev");
    if (dev.empty()) continue;
    return DeviceNode{part.filename().string(), dev};
  }
  return std::nullopt;
}

std::string mountPointOf(const std::string& mountInfoPath, const std::string& majorMinor) {
  if (majorMinor.empty()) return {};
  // With a single wanted device, the first matching line of the table decides, even if the device
  // is mounted in several places.
  const auto hit = firstMountOfAny(mountInfoPath, {majorMinor});
  return hit ? hit->mountPoint : std::string{};
}

std::optional<MountedDevice> firstMountOfAny(const std::string& mountInfoPath, const std::vector<std::string>& majorMinors) {
  if (majorMinors.empty()) return std::nullopt;
  std::ifstream in(mountInfoPath);
  std::string line;
  while (std::getline(in, line)) {
    // mount-id parent-id major:minor root mount-point ...
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    if (!(fields >> id >> parent >> device >> root >> mountPoint)) continue;
    // Table order wins over the order of majorMinors, since the list is searched anew for every
    // line.
    for (const std::string& wanted : majorMinors)
      if (!wanted.empty() && device == wanted) return MountedDevice{device, unescapeMountField(mountPoint)};
  }
  return std::nullopt;
}

std::optional<MountedDevice> firstMountOfFile(const std::string& mountInfoPath, std::uint64_t fileSystem,
                                              std::uint64_t inode) {
  std::ifstream in(mountInfoPath);
  std::string line;
  while (std::getline(in, line)) {
    // mount-id parent-id major:minor root mount-point options [optional fields] - type source ...
    const std::size_t separator = line.find(" - ");
    // The number of optional fields varies, so the source cannot be found by counting from the
    // left. Spaces inside paths are escaped in the table, so the first " - " is the real
    // separator.
    if (separator == std::string::npos) continue;
    std::istringstream head(line.substr(0, separator));
    std::string id, parent, device, root, mountPoint;
    if (!(head >> id >> parent >> device >> root >> mountPoint)) continue;
    std::istringstream tail(line.substr(separator + 3));
    std::string type, source;
    if (!(tail >> type >> source)) continue;
    // Unescaping must come before stat, or an image whose path contains a space would not be
    // found.
    source = unescapeMountField(source);
    // Names such as "tmpfs" are not paths, and stat would resolve them against the working
    // directory.
    if (source.empty() || source[0] != '/') continue;
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Comparing device and inode instead of path text also matches a file reached through a
    // symbolic link or another hard link.
    if (static_cast<std::uint64_t>(st.st_dev) == fileSystem && static_cast<std::uint64_t>(st.st_ino) == inode)
      return MountedDevice{device, unescapeMountField(mountPoint)};
  }
  return std::nullopt;
}

std::vector<std::string> mountSourcesOf(const std::string& mountInfoPath, const std::string& majorMinor) {
  std::vector<std::string> sources;
  if (majorMinor.empty()) return sources;
  std::ifstream in(mountInfoPath);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, device;
    if (!(fields >> id >> parent >> device) || device != majorMinor) continue;
    // The optional fields end at " - "; the file system type and the source follow.
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream tail(line.substr(dash + 3));
    std::string type, source;
    if (tail >> type >> source) sources.push_back(unescapeMountField(source));
  }
  return sources;
}

}  // namespace vartena::disk
