// OutputTree: creates folders and files below a chosen folder through directory descriptors
// (openat/mkdirat with O_NOFOLLOW), so that no name and no symbolic link already in the folder can
// send a write outside it, and no existing file is replaced.
#pragma once

#include <string>
#include <vector>

#include "disk/result.h"

namespace vartena::recovery {

class OutputTree {
 public:
  explicit OutputTree(std::string root) : m_root(std::move(root)) {}

  // Opens (creating what is missing) the folder of the given safe segments below the root and
  // returns its descriptor; a segment whose name is taken by a file or a link becomes
  // "name (2)", "name (3)", … usedPath receives the relative path actually used.
  disk::Result<int> openFolder(const std::vector<std::string>& segments, std::string& usedPath);

  // Creates a new file in folder fd, never replacing one: on a clash the name becomes
  // "name (2).ext", "name (3).ext", … usedName receives the name actually used.
  disk::Result<int> createFile(int folderFd, const std::string& name, std::string& usedName);

  const std::string& root() const { return m_root; }

 private:
  std::string m_root;
};

}  // namespace vartena::recovery
