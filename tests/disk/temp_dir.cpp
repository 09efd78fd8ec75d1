/*
 * Makes a uniquely named folder under the system's temporary path and deletes it with its contents
 * on destruction.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>

namespace vartena::disk_tests {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vartena-disk-XXXXXX").string();
  // mkdtemp fills in the X characters in place, so pattern must be writable.
  if (char* made = ::mkdtemp(pattern.data())) m_path = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing from the destructor.
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string p = file(name);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return p;
}

}  // namespace vartena::disk_tests
