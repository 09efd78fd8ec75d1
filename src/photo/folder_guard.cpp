/*
 * Decides whether writing into a folder would end up on the source, by comparing the devices
 * beneath both. The folder is checked first, so a missing one is refused even when the source path
 * names nothing. A block device source is then compared by whole-disk names from sysfs. An image
 * file is instead looked for behind the folder's loop devices and, after that, among the sources
 * of its mount.
 */
#include "photo/folder_guard.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "disk/system_disks.h"

namespace vartena::photo {
namespace {

// Resolves symbolic links and relative parts, so that two spellings of one file compare equal; a
// path that cannot be resolved gives an empty string.
std::string canonical(const std::string& path) {
  std::error_code ec;
  const auto c = std::filesystem::canonical(path, ec);
  return ec ? std::string() : c.string();
}

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Undoes the octal escapes of a mountinfo field ("\040" for a space).
std::string unescape(const std::string& field) {
  std::string out;
  for (std::size_t k = 0; k < field.size(); ++k) {
    // A first digit of at most 3 keeps the value within a byte (\377 is 255), while \040 gives 0 *
    // 64 + 4 * 8 + 0 = 32; anything else is copied unchanged.
    if (field[k] == '\\' && k + 3 < field.size() && field[k + 1] >= '0' && field[k + 1] <= '3' && field[k + 2] >= '0' && field[k + 2] <= '7' && field[k + 3] >= '0' && field[k + 3] <= '7') {
      out.push_back(static_cast<char>((field[k + 1] - '0') * 64 + (field[k + 2] - '0') * 8 + (field[k + 3] - '0')));
      k += 3;
    } else {
      out.push_back(field[k]);
    }
  }
  return out;
}

// The mount sources of the file system with device number majorMinor.
std::vector<std::string> mountSources(const std::string& mountInfoPath, const std::string& majorMinor) {
  std::vector<std::string> sources;
  std::ifstream in(mountInfoPath);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, device;
    if (!(fields >> id >> parent >> device) || device != majorMinor) continue;
    // The number of optional fields before the separator varies, so type and source are located
    // from the dash and not by counting fields.
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream tail(line.substr(dash + 3));
    std::string type, source;
    if (tail >> type >> source) sources.push_back(unescape(source));
  }
  return sources;
}

disk::Error onSource(const std::string& folder) {
  return disk::makeError(disk::Status::AccessDenied, folder + ": lies on the disk being searched");
}

}  // namespace

disk::Outcome checkFolderOffSource(const std::string& folder, const std::string& sourcePath, const GuardRoots& roots) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    const int code = errno;
    return disk::makeError(disk::statusFromErrno(code), folder + ": " + std::strerror(code), code);
  }
  if (!S_ISDIR(st.st_mode)) return disk::makeError(disk::Status::NotADisk, folder + ": not a folder", ENOTDIR);
  struct stat source {};
  if (sourcePath.empty() || ::stat(sourcePath.c_str(), &source) != 0) return {};

  // The folder is represented by the device of its file system, the source below by the device its
  // node stands for (st_rdev); st_dev of the node would name the file system holding /dev.
  const std::vector<std::string> folderDisks = disk::wholeDisksOf(major(st.st_dev), minor(st.st_dev), roots.sysRoot);
  if (S_ISBLK(source.st_mode)) {
    const std::vector<std::string> sourceDisks =
        disk::wholeDisksOf(major(source.st_rdev), minor(source.st_rdev), roots.sysRoot);
    // One shared whole disk is enough to refuse, since a stacked device may rest on several.
    for (const std::string& name : folderDisks)
      if (std::find(sourceDisks.begin(), sourceDisks.end(), name) != sourceDisks.end()) return onSource(folder);
    return {};
  }
  if (!S_ISREG(source.st_mode)) return {};
  const std::string image = canonical(sourcePath);
  for (const std::string& name : folderDisks) {
    // A disk that is not a loop device has no such file, which reads as an empty line and is
    // passed over.
    const std::string backing = firstLine(roots.sysRoot + "/block/" + name + "/loop/backing_file");
    if (!backing.empty() && canonical(backing) == image) return onSource(folder);
  }
  // A mount can also name the image directly as its source, with no loop device in between, so the
  // mount table is searched by the folder's major:minor number.
  const std::string majorMinor = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  for (const std::string& mounted : mountSources(roots.mountInfoPath, majorMinor))
    if (canonical(mounted) == image) return onSource(folder);
  return {};
}

}  // namespace vartena::photo
