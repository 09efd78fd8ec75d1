// FilterSettings: the one record of the user's choice of file kinds, names and states. It starts
// from the defaults and changes only by Apply in the filter dialogs (or the CLI's filter options).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "filters/filter.h"
#include "filters/system_extensions.h"

namespace vartena::filters {

constexpr int kBuiltinExtensions = 25;  // 17 of the first groups, then 8 graphics/multimedia/photo
constexpr int kUserExtensionSlots = 4;
constexpr int kNamePrefixes = 3;
constexpr std::size_t kMaxPrefixLength = 255;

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
// The index of a built-in extension given by its three characters (or two for "AI"), upper case, or
// -1 when it is none of the 25.
int builtinExtensionIndex(std::string_view extension);

// The user-extension normalisation on Apply: at most three characters, bytes of 0x3A and above
// get bit 5 cleared, zero bytes (and missing characters) become spaces; "pd" gives "PD ", an empty
// text three spaces. The fourth byte is the terminating zero.
std::array<char, 4> normaliseUserExtension(std::string_view typed);

// The three text bytes of a user slot as a string (for showing in an edit box): up to the first zero.
std::string userExtensionText(const UserExtension& slot);

}  // namespace vartena::filters
