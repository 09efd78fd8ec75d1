// The check that an output folder does not lie on the logical disk being recovered.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "recovery/output_guard.h"

namespace vartena::recovery {
namespace {

// Undoes the octal escapes of a mountinfo field ("\040" for a space).
std::string unescapeField(const std::string& field) {
  std::string out;
  for (std::size_t k = 0; k < field.size(); ++k) {
    if (field[k] == '\\' && k + 3 < field.size() && field[k + 1] >= '0' && field[k + 1] <= '3' && field[k + 2] >= '0' && field[k + 2] <= '7' &&
        field[k + 3] >= '0' && field[k + 3] <= '7') {
      out.push_back(static_cast<char>((field[k + 1] - '0') * 64 + (field[k + 2] - '0') * 8 + (field[k + 3] - '0')));
      k += 3;
    } else {
      out.push_back(field[k]);
    }
  }
  return out;
}

// The mount sources of the file system with device number majorMinor.
std::vector<std::string> mountSourcesOf(const std::string& mountInfoPath, const std::string& majorMinor) {
  std::vector<std::string> sources;
  std::ifstream in(mountInfoPath);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, device;
    if (!(fields >> id >> parent >> device) || device != majorMinor) continue;
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream tail(line.substr(dash + 3));
    std::string type, source;
    if (tail >> type >> source) sources.push_back(unescapeField(source));
  }
  return sources;
}

std::string canonical(const std::string& path) {
  std::error_code ec;
  auto c = std::filesystem::canonical(path, ec);
  return ec ? std::string() : c.string();
}

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

bool sameDevice(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISBLK(sa.st_mode) && S_ISBLK(sb.st_mode) &&
         sa.st_rdev == sb.st_rdev;
}

// True when a mount source is the scanned volume: its device node, the source image mounted
// directly (FUSE) when the volume starts at sector 0, or a loop device over the image at the
// volume's byte offset.
bool sourceIsVolume(const std::string& source, const ExtractionVolume& volume, const std::string& sysBlockDir) {
  if (!volume.volumeDevice.empty() && (sameDevice(source, volume.volumeDevice) || source == volume.volumeDevice))
    return true;
  if (volume.diskPath.empty()) return false;
  const std::string image = canonical(volume.diskPath);
  if (image.empty()) return false;
  if (volume.volumeStartLba == 0 && canonical(source) == image) return true;
  const std::string name = std::filesystem::path(source).filename().string();
  if (source.rfind("/dev/loop", 0) != 0) return false;
  const std::string loop = sysBlockDir + "/" + name + "/loop/";
  if (canonical(firstLine(loop + "backing_file")) != image) return false;
  const std::string offset = firstLine(loop + "offset");
  return !offset.empty() && std::strtoull(offset.c_str(), nullptr, 10) == volume.volumeStartLba * disk::kSectorSize;
}

}  // namespace

disk::Outcome checkOutputFolder(const std::string& folder, const ExtractionVolume& volume,
                                const std::string& mountInfoPath, const std::string& sysBlockDir) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    const int code = errno;
    return disk::makeError(disk::statusFromErrno(code), folder + ": " + std::strerror(code), code);
  }
  if (!S_ISDIR(st.st_mode)) return disk::makeError(disk::Status::NotADisk, folder + ": not a folder", ENOTDIR);
  if (volume.virtualDisk) return {};
  const disk::Error onVolume =
      disk::makeError(disk::Status::AccessDenied, folder + ": lies on the logical disk being recovered");
  if (!volume.volumeDevice.empty()) {
    struct stat dev {};
    if (::stat(volume.volumeDevice.c_str(), &dev) == 0 && S_ISBLK(dev.st_mode) && dev.st_rdev == st.st_dev)
      return onVolume;
  }
  const std::string majorMinor = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  for (const std::string& source : mountSourcesOf(mountInfoPath, majorMinor))
    if (sourceIsVolume(source, volume, sysBlockDir)) return onVolume;
  return {};
}

disk::Outcome checkOutputFolder(const std::string& folder, const ExtractionVolume& volume) {
  return checkOutputFolder(folder, volume, "/proc/self/mountinfo", "/sys/block");
}

}  // namespace vartena::recovery
