// The hexadecimal view's texts: 32 lines of hexadecimal bytes, the character column in the
// chosen character set, the offset column and the header line, from the first 512 bytes of the
// view buffer.
#pragma once

#include <string>
#include <string_view>

#include "disk/le_bytes.h"
#include "viewer/char_table.h"
#include "viewer/fixed_lines.h"

namespace vartena::viewer {

inline constexpr std::size_t kHexLines = 32;
// Eight groups "XX ", one more space, seven groups "XX " and a last "XX".
using HexText = FixedLines<48, kHexLines>;
// A space, the characters of bytes 0-7, two spaces, those of bytes 8-15, a space.
using CharText = FixedLines<20, kHexLines>;

// Bytes missing from a span shorter than 512 show as 00.
void buildHexText(disk::ByteSpan sector, HexText& out);
void buildCharText(disk::ByteSpan sector, CharSet set, CharText& out);

// "000", "010", ..., "1F0": the byte offset of line i (0 to 31).
std::string_view offsetText(std::size_t line);

// The header line above the hexadecimal text; its last six characters name the character set
// ("cp1251" or " cp866").
std::string hexHeader(CharSet set);

}  // namespace vartena::viewer
