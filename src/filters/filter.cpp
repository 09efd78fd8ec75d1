/*
 * Decides whether a scanned file entry is wanted, with separate rule orders for NTFS and FAT-32
 * that share the extension, prefix and system-file helpers. Extensions are compared byte by byte
 * in the upper-case, space-padded form that extensionFieldOf produces, so callers must supply that
 * form.
 */
#include "filters/filter.h"

#include <cstddef>

#include "filters/filter_settings.h"

namespace vartena::filters {
namespace {

// The entry's three extension characters; bytes missing from a short field count as spaces.
std::array<char, 3> extensionOf(const FilterEntry& entry) {
  std::array<char, 3> ext{' ', ' ', ' '};
  for (std::size_t i = 0; i < 3 && i < entry.extension.size(); ++i) ext[i] = entry.extension[i];
  return ext;
}

bool startsWith(std::string_view name, std::string_view prefix) {
  // An empty prefix matches nothing; otherwise an enabled but blank slot would accept every name.
  return !prefix.empty() && name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

bool anyPrefixMatches(const FilterSettings& s, std::string_view name) {
  for (const NamePrefix& prefix : s.prefixes)
    if (prefix.enabled && startsWith(name, prefix.text)) return true;
  return false;
}

bool passesSystemRule(const FilterSettings& s, const std::array<char, 3>& ext) {
  return !s.excludeSystemFiles || !isSystemExtension(std::string_view(ext.data(), ext.size()));
}

// Rules 5 to 7: the built-in extensions, then the user slots in order, else rejected.
bool extensionFilterAccepts(const FilterSettings& s, const std::array<char, 3>& ext) {
  for (int i = 0; i < kBuiltinExtensions; ++i) {
    const std::string_view builtin = builtinExtension(i);
    // A built-in match is final: with its flag off the entry is rejected, even if a user slot
    // holds the same extension.
    if (builtin[0] == ext[0] && builtin[1] == ext[1] && builtin[2] == ext[2])
      return s.extensionFlags[static_cast<std::size_t>(i)];
  }
  for (const UserExtension& slot : s.userExtensions) {
    // The first slot with the same text decides, so a disabled one hides an enabled duplicate
    // after it.
    if (slot.text[0] == ext[0] && slot.text[1] == ext[1] && slot.text[2] == ext[2]) return slot.enabled;
  }
  return false;
}

}  // namespace

bool filterAcceptsEntry(const FilterSettings& s, const FilterEntry& entry) {
  // Directories are exempt from the size test. It comes before the "$" names, so a "$MFT" file
  // entry of size 0 is still rejected.
  if (!entry.isDirectory && (entry.size == 0 || entry.size == 162)) return false;
  if (entry.name.starts_with("$I") || entry.name == "$MFT") return true;
  if (entry.inUse ? !s.searchExisting : !s.searchDeleted) return false;
  const std::array<char, 3> ext = extensionOf(entry);
  if (s.noExtensionFilter) {
    if (s.noNameFilter) return passesSystemRule(s, ext);
    return anyPrefixMatches(s, entry.name);
  }
  return extensionFilterAccepts(s, ext);
}

bool filterAcceptsFatEntry(const FilterSettings& s, const FilterEntry& entry) {
  if (entry.inUse ? !s.searchExisting : !s.searchDeleted) return false;
  const std::array<char, 3> ext = extensionOf(entry);
  if (s.noExtensionFilter) {
    // A matching prefix accepts the entry before the system-file rule is asked, so it can admit a
    // system extension.
    if (!s.noNameFilter && anyPrefixMatches(s, entry.name)) return true;
    return passesSystemRule(s, ext);
  }
  return extensionFilterAccepts(s, ext);
}

std::array<char, 4> extensionFieldOf(std::string_view name) {
  std::array<char, 4> field{' ', ' ', ' ', 0};
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return field;
  for (std::size_t i = 0; i < 3 && dot + 1 + i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[dot + 1 + i]);
    // Clearing bit 5 turns 'j' (0x6A) into 'J' (0x4A), while digits lie below the limit and stay:
    // "a.mp3" gives "MP3" and "a.jpeg" gives "JPE".
    if (byte > 0x40) byte = static_cast<unsigned char>(byte & ~0x20u);
    field[i] = static_cast<char>(byte);
  }
  return field;
}

}  // namespace vartena::filters
