/*
 * Creates a uniquely named temporary directory and removes it with its contents on destruction.
 */
#include <stdlib.h>

#include <filesystem>

#include "scan_fixture.h"

namespace vartena::ntfs::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vartena-tree-XXXXXX").string();
  // mkdtemp rewrites the X's in place, so it needs the string's writable buffer.
  char* made = mkdtemp(pattern.data());
  m_path = made != nullptr ? std::string(made) : std::string();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The path is empty if mkdtemp failed.
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

}  // namespace vartena::ntfs::test
