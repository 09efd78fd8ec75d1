// The filter options shared by the tree-building commands (tree, unformat, vdisk, chains):
//   --all             no extension filter (as the dialog's switch: exclude-system set, all kinds
//                     cleared): every extension but the system kinds of filters/system_extensions.h
//   --ext A,B,...     exactly these built-in extensions (the others cleared)
//   --user-ext A,...  up to four user extensions, enabled, in slot order
//   --deleted         keep deleted files;  --no-existing  drop files in use
//   --prefix TEXT     a name prefix (up to three; turns name filtering on)
//   --keep-system     keep system files when there is no extension filter
//   --log             write the analytic text file
#pragma once

#include <string>
#include <vector>

#include "disk/result.h"
#include "filters/filter_settings.h"

namespace vartena::cli {

// Applies the filter options found anywhere in args to settings and returns the other arguments
// in their order. A malformed or contradictory option gives an error (a usage error); settings may
// then be partly changed and should not be used.
disk::Result<std::vector<std::string>> parseFilterOptions(const std::vector<std::string>& args,
                                                          filters::FilterSettings& settings);

// The help text of the filter options, one option a line, with the default kinds and the whole
// list of the system kinds that --all leaves out unless --keep-system is given.
std::string filterOptionsHelp();

}  // namespace vartena::cli
