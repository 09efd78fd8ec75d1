// FilterSettings: the one record of the user's choice of file kinds, names and states, and the
// predicate every tree scan applies to each file entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vartena::filters {

constexpr int kBuiltinExtensions = 25;  // 17 of the first groups, then 8 graphics/multimedia/photo
constexpr int kUserExtensionSlots = 4;
constexpr int kNamePrefixes = 3;

struct UserExtension {
  bool enabled = false;
  std::array<char, 4> text{};  // three characters and a terminating zero
};

struct NamePrefix {
  bool enabled = false;
  std::string text;  // up to 255 bytes, cp1251, stored as typed
};

struct FilterSettings {
  // In the order of the built-in table (DOC RTF XLS MDB PPT ARJ RAR ZIP DBX PST PSD AI CDR DWG
  // PLA PDF PGD, then GIF TIF JPG AVI MP3 WAW NEF CR2).
  std::array<bool, kBuiltinExtensions> extensionFlags{};
  std::array<UserExtension, kUserExtensionSlots> userExtensions{};
  bool noExtensionFilter = false;
  bool excludeSystemFiles = true;
  bool noNameFilter = true;
  bool searchDeleted = false;
  bool searchExisting = true;
  bool analyticTextFile = false;
  std::array<NamePrefix, kNamePrefixes> prefixes{};
  std::uint32_t minimumChainLength = 3328;
  std::uint32_t dialogCancelled = 0;

  FilterSettings();  // the defaults
};

// The four-byte compared value of built-in extension i ("DOC ", "AI  ", ...).
std::string_view builtinExtension(int index);

// What the predicate reads of one file entry.
struct FilterEntry {
  bool inUse = true;
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::string_view extension;  // three characters, upper case, space-padded
  std::string_view name;       // 8-bit name
};

bool filterAcceptsEntry(const FilterSettings& settings, const FilterEntry& entry);
bool filterAcceptsFatEntry(const FilterSettings& settings, const FilterEntry& entry);

// True when the four-byte extension field (three characters and a space) is a system one.
bool isSystemExtension(std::string_view extension3);

// The user-extension normalisation on Apply: at most three characters, bytes of 0x3A and above
// get bit 5 cleared, zero bytes become spaces.
std::array<char, 4> normaliseUserExtension(std::string_view typed);

}  // namespace vartena::filters
