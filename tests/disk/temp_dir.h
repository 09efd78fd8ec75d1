// A temporary folder for the image files of one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vartena::disk_tests {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::string file(const std::string& name) const { return (m_path / name).string(); }
  // Writes bytes into a new file and returns its path.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::filesystem::path m_path;
};

}  // namespace vartena::disk_tests
