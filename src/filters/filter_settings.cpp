#include "filters/filter_settings.h"

namespace vartena::filters {
namespace {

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
  for (UserExtension& slot : userExtensions) slot.text = {0, 0, 0, 0};
}

std::string_view builtinExtension(int index) {
  return index >= 0 && index < kBuiltinExtensions ? kBuiltin[static_cast<std::size_t>(index)] : std::string_view{};
}

}  // namespace vartena::filters
