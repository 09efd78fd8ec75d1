// The FAT directory interpretation ('D'): the sixteen 32-byte entries of the first sector of the
// view buffer, one 96-column line each, under the header line. Long-name entries show their
// sequence byte, their 13 characters, attribute and checksum; every other entry its short name,
// type, length, time of last writing, first cluster and attribute letters.
#pragma once

#include <string>
#include <vector>

#include "disk/le_bytes.h"

namespace vartena::viewer {

inline constexpr std::size_t kFatDirectoryRowWidth = 96;

// The header line (its own 99 columns).
std::string fatDirectoryHeader();
// Sixteen lines, cp1251.
std::vector<std::string> fatDirectoryView(disk::ByteSpan sector);

}  // namespace vartena::viewer
