// Fuzzes the making of safe names and paths from names read off a disk: the input is taken as
// a UTF-8 name, as a path with either separator, as UTF-16 name units, as a single-byte tree
// name, as the data of a recycle bin's "$I" file and as FAT directory entries; every name and
// path segment that comes out, and every numbered form of it, must be usable as one segment
// below the chosen folder: not empty, not "." or "..", no "/", "\", NUL or control character,
// at most 255 bytes, UTF-8 when what went in was.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fat/fat_entry_name.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "recovery/recycle_bin.h"
#include "recovery/safe_path.h"
#include "texts/cp1251.h"

namespace vartena::fuzz {
namespace {

// The folder the user chose; never created, only compared against.
const std::string kChosen = "/chosen/out";

VARTENA_FUZZ_UNCOVERED void checkSegment(const std::string& s, bool utf8In) {
  check(!s.empty() && s != "." && s != "..");
  check(s.size() <= recovery::kMaxNameBytes);
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    check(c != '/' && c != '\\' && b >= 0x20 && b != 0x7F);
  }
  if (utf8In) check(validUtf8(s));
}

// A file name with its numbered forms ("name (2).ext", ...), as a clash makes them.
void checkName(const std::string& name, bool utf8In) {
  checkSegment(name, utf8In);
  for (const int n : {2, 10, 9999, 10000, INT_MAX}) checkSegment(recovery::numberedName(name, n), utf8In);
}

void checkPath(const std::vector<std::string>& segments, bool utf8In) {
  std::string path = kChosen;
  for (const std::string& s : segments) {
    checkSegment(s, utf8In);
    path += "/" + s;
  }
  const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
  check(normal.string().rfind(kChosen, 0) == 0);
}

void checkUtf8Name(std::string_view utf8) {
  const bool valid = validUtf8(utf8);
  const std::string segment = recovery::sanitizeSegment(utf8);
  if (!segment.empty()) checkSegment(segment, valid);
  checkName(recovery::safeName(utf8), valid);
}

}  // namespace

void safeNamesInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkUtf8Name(bytes);
  checkPath(recovery::safeSegments(bytes), validUtf8(bytes));

  // An NTFS name: UTF-16 units, lone surrogates and all.
  std::u16string units;
  for (std::size_t k = 0; k + 1 < size; k += 2) units.push_back(static_cast<char16_t>(data[k] | data[k + 1] << 8));
  const std::string fromUtf16 = texts::utf16ToUtf8(units);
  check(validUtf8(fromUtf16));
  checkName(recovery::safeName(fromUtf16), true);

  // The tree table's own 62-byte name, the fallback when the record cannot be read.
  const std::string fromTable = texts::cp1251ToUtf8(bytes.substr(0, 62));
  check(validUtf8(fromTable));
  checkName(recovery::safeName(fromTable), true);

  // A recycled file's original path.
  if (const auto original = recovery::recycleBinOriginalPath(disk::ByteSpan(data, size))) {
    check(validUtf8(*original));
    const std::vector<std::string> segments = recovery::safeSegments(*original);
    checkPath(segments, true);
  }
  check(recovery::companionName(bytes).size() == size);

  // A FAT entry's name, from the entries at each offset.
  fat::EntryName name;
  for (std::size_t offset = 0; offset < size && offset < 4 * fat::kFatEntrySize; offset += fat::kFatEntrySize) {
    if (!fat::nameOfEntryAt(disk::ByteSpan(data, size), offset, name)) continue;
    check(validUtf8(name.utf8()));
    checkName(recovery::safeName(name.utf8()), true);
  }
}

}  // namespace vartena::fuzz

VARTENA_FUZZ_TARGET(safeNamesInput)
