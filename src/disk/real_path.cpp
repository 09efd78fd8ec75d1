/*
 * Resolves existing paths through realpath, with an empty string for failure that resolvedFolder
 * also returns for non-directories, and cuts out last segments as plain text.
 */
#include "disk/real_path.h"

#include <sys/stat.h>

#include <cstdlib>

namespace vartena::disk {

std::string resolvedPath(const std::string& path) {
  if (path.empty()) return {};
  // With a null buffer, realpath allocates the result itself, so it must be freed here.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string out = resolved;
  std::free(resolved);
  return out;
}

std::string resolvedFolder(const std::string& path) {
  std::string out = resolvedPath(path);
  struct stat st {};
  if (out.empty() || ::stat(out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return out;
}

std::string lastSegment(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vartena::disk
