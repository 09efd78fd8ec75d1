/*
 * Walks a sysfs-style tree to find what else is using a disk or an image file. The three public
 * functions share no state: each call builds its paths from the given root and reads the folders
 * afresh through the helpers in the unnamed namespace. Those helpers turn a missing or unreadable
 * folder or file into an empty result, so an empty list can mean "nothing there" as well as "could
 * not look".
 */
#include "disk/device_holders.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vartena::disk {
namespace {

namespace fs = std::filesystem;

// The name becomes a single path component below the block folder: a slash or ".." could lead out
// of it, while "." or an empty name would address the block folder itself.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::vector<fs::path> subdirectories(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that an entry that cannot be examined is skipped; an error in ec
    // would end the whole walk.
    std::error_code kindError;
    if (it->is_directory(kindError)) out.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes results repeatable. The order is textual, so
  // sda10 comes before sda2.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> entryNames(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The partitions of a disk are the subfolders of its sysfs folder that carry a "partition" file.
std::vector<fs::path> partitionDirs(const fs::path& diskDir) {
  std::vector<fs::path> out;
  for (const fs::path& sub : subdirectories(diskDir)) {
    std::error_code ec;
    if (fs::exists(sub / "partition", ec)) out.push_back(sub);
  }
  return out;
}

}  // namespace

std::vector<std::string> deviceNumbersOfDisk(const std::string& sysRoot, const std::string& diskName) {
  std::vector<std::string> numbers;
  if (!plainName(diskName)) return numbers;
  const fs::path diskDir = fs::path(sysRoot) / "block" / diskName;
  if (std::string own = firstLine(diskDir / "dev"); !own.empty()) numbers.push_back(own);
  for (const fs::path& part : partitionDirs(diskDir))
    if (std::string dev = firstLine(part / "dev"); !dev.empty()) numbers.push_back(dev);
  return numbers;
}

std::vector<std::string> holdersOfDisk(const std::string& sysRoot, const std::string& diskName) {
  std::vector<std::string> holders;
  if (!plainName(diskName)) return holders;
  const fs::path diskDir = fs::path(sysRoot) / "block" / diskName;
  for (const std::string& h : entryNames(diskDir / "holders")) holders.push_back(h);
  for (const fs::path& part : partitionDirs(diskDir))
    for (const std::string& h : entryNames(part / "holders")) holders.push_back(h);
  return holders;
}

std::vector<std::string> loopDevicesBacking(const std::string& sysRoot, std::uint64_t fileSystem, std::uint64_t inode) {
  std::vector<std::string> loops;
  for (const std::string& name : entryNames(fs::path(sysRoot) / "block")) {
    if (name.rfind("loop", 0) != 0) continue;
    std::string backing = firstLine(fs::path(sysRoot) / "block" / name / "loop" / "backing_file");
    if (backing.empty()) continue;
    struct stat st {};
    // stat follows symbolic links, so the comparison below is made on the file itself: another
    // spelling of the path or a hard link to the same inode still matches.
    if (::stat(backing.c_str(), &st) != 0) continue;  // "(deleted)": the file is gone, not ours
    if (static_cast<std::uint64_t>(st.st_dev) == fileSystem && static_cast<std::uint64_t>(st.st_ino) == inode)
      loops.push_back(name);
  }
  return loops;
}

}  // namespace vartena::disk
