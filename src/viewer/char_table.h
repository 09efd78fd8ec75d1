// The character column's tables: for each byte, the cp1251 character the screen shows, in the
// cp1251 and the cp866 reading. Control characters and the bytes the font cannot show become
// '.', and '&' becomes '§' (0xA7), since the text drawing would take '&' as a mnemonic marker.
#pragma once

#include <array>
#include <cstdint>

namespace vartena::viewer {

enum class CharSet { Cp1251, Cp866 };

using CharTable = std::array<std::uint8_t, 256>;

// The table of a character set (built once, shared).
const CharTable& charTable(CharSet set);

}  // namespace vartena::viewer
