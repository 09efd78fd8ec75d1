/*
 * Turns command-line filter options into FilterSettings and builds the help text that describes
 * them. Parsing walks the arguments once: simple switches, user extensions and prefixes go
 * straight into the settings, while the choices that depend on one another wait in local variables
 * until the walk is over. Those are then resolved in a fixed order, so the order in which the user
 * typed the options does not matter. The help text reads the same extension tables as the parser,
 * so the two agree on the built-in kinds.
 */
#include "cli/filter_options.h"

#include <cctype>

#include "texts/cp1251.h"

namespace vartena::cli {
namespace {

disk::Error usageError(std::string message) { return disk::makeError(disk::Status::BadFormat, std::move(message)); }

// Empty pieces are kept: "A,,B" gives three items and an empty string gives one empty item, so the
// result has at least one element.
std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> items;
  std::string item;
  for (char c : list) {
    if (c == ',') {
      items.push_back(item);
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  items.push_back(item);
  return items;
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string builtinList() {
  std::string list;
  for (int i = 0; i < filters::kBuiltinExtensions; ++i) {
    const std::string_view ext = filters::builtinExtension(i);
    if (!list.empty()) list += ",";
    // Cuts the padding at the first space; an extension without a space is taken whole, since find
    // then gives npos.
    list += std::string(ext.substr(0, ext.find(' ')));
  }
  return list;
}

}  // namespace

std::string filterOptionsHelp() {
  std::string kinds;
  for (int i = 0; i < filters::kBuiltinExtensions; ++i) {
    // Asks a default-constructed FilterSettings, so the kinds named in the help follow the
    // defaults in the code.
    if (!filters::FilterSettings().extensionFlags[static_cast<std::size_t>(i)]) continue;
    const std::string_view ext = filters::builtinExtension(i);
    if (!kinds.empty()) kinds += ",";
    kinds += std::string(ext.substr(0, ext.find(' ')));
  }
  std::string help =
      "filter options of tree:\n"
      "  (none)            only the kinds " + kinds + "\n"
      "  --all             every extension but the system kinds below (add --keep-system for those too)\n"
      "  --keep-system     with --all: keep the system kinds too\n"
      "  --ext A,B,...     only these of the kinds " + builtinList() + "\n"
      "  --user-ext A,...  up to four extensions of your own beside those kinds (not with --all)\n"
      "  --prefix TEXT     with --all: names beginning with TEXT (up to three)\n"
      "  --deleted         deleted files too;  --no-existing: no files in use\n"
      "  --log             write the analytic listing too\n"
      "  system kinds:";
  // The whole table, so that nobody loses a .bin, .dat or .log file by surprise.
  std::size_t column = help.size() - help.rfind('\n') - 1;
  for (const auto& entry : filters::systemExtensions()) {
    // A zero first byte marks the end of the used part of the table.
    if (entry[0] == 0) break;
    std::string_view ext(entry.data(), 3);
    ext = ext.substr(0, ext.find_last_not_of(' ') + 1);
    // The added 1 is the space before the extension. At column 96 a three-letter kind ends exactly
    // at 100 and stays; at 97 it would reach 101 and wraps. Continuation lines start at column 15,
    // the width of "  system kinds:".
    if (column + 1 + ext.size() > 100) {
      help += "\n               ";
      column = 15;
    }
    help += " ";
    help += ext;
    column += 1 + ext.size();
  }
  help += "\n";
  return help;
}

// Arguments not recognised here, even those beginning with "--", are handed back for the calling
// command to judge.
disk::Result<std::vector<std::string>> parseFilterOptions(const std::vector<std::string>& args,
                                                          filters::FilterSettings& settings) {
  std::vector<std::string> rest;
  bool all = false;
  bool anyExt = false;
  bool keepSystem = false;
  int userSlots = 0;
  int prefixes = 0;
  // Starts all false and gathers the kinds of every --ext, so repeated options add up and the
  // result replaces the defaults instead of extending them.
  std::array<bool, filters::kBuiltinExtensions> chosen{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--ext" || a == "--user-ext" || a == "--prefix";
    // Tested before the branches so that their ++i stays in range. The next argument is taken as
    // the value whatever it looks like: in "--ext --all" the second word is the list.
    if (takesValue && i + 1 >= args.size()) return usageError(a + " needs a value");
    if (a == "--all") {
      all = true;
    } else if (a == "--ext") {
      anyExt = true;
      for (const std::string& item : splitList(args[++i])) {
        const int index = filters::builtinExtensionIndex(upper(item));
        if (index < 0)
          return usageError("--ext: '" + item + "' is not a built-in extension (" + builtinList() +
                            "); give other extensions with --user-ext");
        chosen[static_cast<std::size_t>(index)] = true;
      }
    } else if (a == "--user-ext") {
      for (const std::string& item : splitList(args[++i])) {
        if (userSlots == filters::kUserExtensionSlots) return usageError("--user-ext: at most four user extensions");
        // The length is measured in CP1251, where a character is one byte; a Cyrillic letter takes
        // two bytes in UTF-8 and would count double.
        const std::string bytes = texts::utf8ToCp1251(item);
        if (bytes.size() > 3) return usageError("--user-ext: '" + item + "' is longer than three characters");
        filters::UserExtension& slot = settings.userExtensions[static_cast<std::size_t>(userSlots++)];
        slot.enabled = true;
        slot.text = filters::normaliseUserExtension(bytes);
      }
    } else if (a == "--prefix") {
      if (prefixes == filters::kNamePrefixes) return usageError("--prefix: at most three name prefixes");
      const std::string bytes = texts::utf8ToCp1251(args[++i]);
      if (bytes.empty()) return usageError("--prefix needs a non-empty text");
      if (bytes.size() > filters::kMaxPrefixLength) return usageError("--prefix: longer than 255 characters");
      settings.prefixes[static_cast<std::size_t>(prefixes++)] = {true, bytes};
      settings.noNameFilter = false;
    } else if (a == "--deleted") {
      settings.searchDeleted = true;
    } else if (a == "--no-existing") {
      settings.searchExisting = false;
    } else if (a == "--keep-system") {
      keepSystem = true;
    } else if (a == "--log") {
      settings.analyticTextFile = true;
    } else {
      rest.push_back(a);
    }
  }
  // Checked after the loop, so the contradiction is found in either order of the options.
  if (all && (anyExt || userSlots > 0)) return usageError("--all turns the extension filter off; it cannot be combined with --ext or --user-ext");
  // With --user-ext alone the built-in flags stay as the caller set them, and the user's kinds
  // come on top.
  if (anyExt) settings.extensionFlags = chosen;
  if (anyExt || userSlots > 0) settings.noExtensionFilter = false;
  if (all) {
    // As checking "Disable filtering files by extension" in the filter dialog.
    settings.noExtensionFilter = true;
    settings.excludeSystemFiles = true;
    settings.extensionFlags.fill(false);
    // Clears slots that were already filled in the caller's settings; slots from --user-ext cannot
    // get here.
    for (filters::UserExtension& slot : settings.userExtensions) slot = {};
  }
  // Must follow the --all block, which sets excludeSystemFiles and would otherwise undo
  // --keep-system.
  if (keepSystem) settings.excludeSystemFiles = false;
  return rest;
}

}  // namespace vartena::cli
