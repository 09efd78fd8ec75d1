// Names of extracted photographs: one sub-folder per camera model, files named by shooting time
// ("2011-09-05_14-33-20_000.jpg"), smartphone pictures numbered ("Smartphone    1.jpg"), and a
// photograph without a time named by its start sector ("File123456.jpg"). The model is outside
// input: the folder name goes through the same safe-name rules as every extracted name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/disk_types.h"
#include "photo/photo_info.h"

namespace vartena::photo {

constexpr std::size_t kFolderModelChars = 126;

// The sub-folder of a model (cp1251): its first 126 characters in UTF-8, "/" and "\" replaced by
// "-", "<" and ">" by a space, then made a safe name. Empty for an empty model.
std::string modelFolderName(std::string_view modelCp1251);

// The names of one extraction run. The smartphone counter and the suffix counter of timed names
// start at 0, advance only when a name is taken already, and never go down.
class PhotoNamer {
 public:
  // The first name to try for a photograph.
  std::string firstName(const PhotoInfo& info, disk::Lba lba);
  // The name to try after the last one was taken already.
  std::string nextName();

 private:
  enum class Kind { Smartphone, Timed, ByLba };
  std::string currentName() const;

  Kind m_kind = Kind::ByLba;
  std::string m_time;
  disk::Lba m_lba = 0;
  std::uint64_t m_lbaCounter = 0;
  std::uint64_t m_smartphone = 0;
  std::uint64_t m_suffix = 0;
};

}  // namespace vartena::photo
