// The predicate every tree scan asks of each file entry it finds: does the user want this file?
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vartena::filters {

struct FilterSettings;

// What the predicate reads of one file entry.
struct FilterEntry {
  bool inUse = true;
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::string_view extension;  // three characters, upper case, space-padded; missing bytes count as spaces
  std::string_view name;       // 8-bit (cp1251) name
};

// NTFS entries (existing disk, formatted volume, virtual disk, chains, diagnostics). Rules in order,
// the first that decides ends the test: size 0 or 162 rejected; "$I..." and "$MFT" accepted;
// deleted/in-use choice; without extension filter the name filter (or the system-file rule);
// otherwise the 25 built-in extensions, then the four user slots; anything else rejected.
bool filterAcceptsEntry(const FilterSettings& settings, const FilterEntry& entry);

// FAT-32 entries: the deleted/in-use choice as for NTFS, no size or "$" rule, and a name that
// matches no prefix falls through to the system-file rule instead of being rejected.
bool filterAcceptsFatEntry(const FilterSettings& settings, const FilterEntry& entry);

// The extension field of an 8-bit name: the first three characters after the last dot, bytes above
// 0x40 with bit 5 cleared, missing characters (and names without a dot) as spaces, then a zero byte.
std::array<char, 4> extensionFieldOf(std::string_view name);

}  // namespace vartena::filters
