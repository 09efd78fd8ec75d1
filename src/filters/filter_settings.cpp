/*
 * Holds the built-in extension list with its default flags and converts user extensions between
 * typed text and the stored form the filter compares. An extension's position in the list is also
 * its index in the flags, so both must change together.
 */
#include "filters/filter_settings.h"

#include "texts/filter_texts.h"

namespace vartena::filters {

// The dialogs draw one box per flag and per user slot from the shared texts.
static_assert(texts::kExtensionBoxCount == kBuiltinExtensions);
static_assert(texts::kUserBoxCount == kUserExtensionSlots);

namespace {

// The fourth character is a space, so that the padded key in builtinExtensionIndex can be compared
// whole.
constexpr std::array<std::string_view, kBuiltinExtensions> kBuiltin = {
    "DOC ", "RTF ", "XLS ", "MDB ", "PPT ", "ARJ ", "RAR ", "ZIP ", "DBX ", "PST ", "PSD ", "AI  ", "CDR ",
    "DWG ", "PLA ", "PDF ", "PGD ", "GIF ", "TIF ", "JPG ", "AVI ", "MP3 ", "WAW ", "NEF ", "CR2 ",
};
// Set by default: the office, archive and JPG kinds.
constexpr std::array<bool, kBuiltinExtensions> kDefaultOn = {
    true, true, true, true, true, true, true, true, false, false, false, false, false,
    false, false, false, false, false, false, true, false, false, false, false, false,
};

}  // namespace

FilterSettings::FilterSettings() : extensionFlags(kDefaultOn) {
  // Zero bytes, unlike spaces, do not match the blank extension of a name without a dot.
  for (UserExtension& slot : userExtensions) slot.text = {0, 0, 0, 0};
}

std::string_view builtinExtension(int index) {
  return index >= 0 && index < kBuiltinExtensions ? kBuiltin[static_cast<std::size_t>(index)] : std::string_view{};
}

int builtinExtensionIndex(std::string_view extension) {
  if (extension.empty() || extension.size() > 3) return -1;
  // "AI" becomes "AI" plus two spaces and is found at index 11. Case is not folded, so "ai" gives
  // -1.
  std::array<char, 4> padded{' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < extension.size(); ++i) padded[i] = extension[i];
  const std::string_view key(padded.data(), padded.size());
  for (int i = 0; i < kBuiltinExtensions; ++i)
    if (kBuiltin[static_cast<std::size_t>(i)] == key) return i;
  return -1;
}

std::array<char, 4> normaliseUserExtension(std::string_view typed) {
  std::array<char, 4> out{0, 0, 0, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    auto byte = static_cast<unsigned char>(i < typed.size() ? typed[i] : 0);
    // Upper-cases letters, 'd' (0x64) to 'D' (0x44); digits end at 0x39 and are left alone.
    if (byte >= 0x3A) byte = static_cast<unsigned char>(byte & ~0x20u);
    // Missing characters become spaces, as in the entry's field: "c" is stored as "C" and two
    // spaces.
    if (byte == 0) byte = ' ';
    out[i] = static_cast<char>(byte);
  }
  return out;
}

std::string userExtensionText(const UserExtension& slot) {
  std::string text;
  // An unset slot gives an empty string, while a normalised one keeps its padding spaces.
  for (std::size_t i = 0; i < 3 && slot.text[i] != 0; ++i) text.push_back(slot.text[i]);
  return text;
}

}  // namespace vartena::filters
