/*
 * Reads the original path out of a companion file's bytes and derives that file's name from the
 * recycled one.
 */
#include "recovery/recycle_bin.h"

#include "texts/cp1251.h"

namespace vartena::recovery {
namespace {

std::u16string readUtf16(disk::ByteSpan data, std::size_t offset, std::size_t maxUnits) {
  std::u16string s;
  // A length larger than the data ends the string at the last whole unit.
  for (std::size_t k = 0; k < maxUnits && disk::inBounds(data, offset + 2 * k, 2); ++k) {
    const char16_t u = disk::le16(data, offset + 2 * k);
    if (u == 0) break;
    s.push_back(u);
  }
  return s;
}

}  // namespace

std::optional<std::string> recycleBinOriginalPath(disk::ByteSpan data) {
  if (data.size() < 26) return std::nullopt;
  const std::uint64_t version = disk::le64(data, 0);
  std::u16string path;
  // An unknown version is judged by size: 544 is 24 + 260 * 2, the fixed layout, and other sizes
  // are read with a length field.
  if (version == 2 || (version != 1 && data.size() != 544)) {
    const std::uint32_t units = disk::le32(data, 24);
    path = readUtf16(data, 28, units);
  } else {
    path = readUtf16(data, 24, 260);
  }
  if (path.empty()) return std::nullopt;
  // Drop the drive prefix "C:\" (or "C:").
  if (path.size() >= 2 && path[1] == u':') path.erase(0, 2);
  while (!path.empty() && (path[0] == u'\\' || path[0] == u'/')) path.erase(0, 1);
  if (path.empty()) return std::nullopt;
  return texts::utf16ToUtf8(path);
}

std::string companionName(std::string_view recycledName) {
  std::string name(recycledName);
  // "$RAB12.txt" becomes "$IAB12.txt"; a name under two characters is returned unchanged.
  if (name.size() >= 2) name[1] = 'I';
  return name;
}

}  // namespace vartena::recovery
