// The recycle bin's "$I" companion files: the path a "$R" entry had before it was deleted.
#pragma once

#include <optional>
#include <string>

#include "disk/le_bytes.h"

namespace vartena::recovery {

// The original path held in $I data, as UTF-8, without its drive prefix ("C:\"). Version 1
// files (544 bytes) hold the path at byte 24; version 2 files a 4-byte length in characters at
// byte 24 and the path at byte 28. nullopt when the data holds no path.
std::optional<std::string> recycleBinOriginalPath(disk::ByteSpan data);

// The $I name of a $R name: its second character replaced by 'I'.
std::string companionName(std::string_view recycledName);

}  // namespace vartena::recovery
