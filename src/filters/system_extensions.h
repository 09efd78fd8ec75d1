// SystemExtensions: the extensions of operating-system and program files, dropped by the
// "in addition to system files" rule when extension filtering is off.
#pragma once

#include <array>
#include <string_view>

namespace vartena::filters {

constexpr int kSystemExtensionCount = 112;

// Each entry is three characters, upper case (a two-letter extension padded with one space), then a
// zero byte; the table ends with an all-zero entry.
const std::array<std::array<char, 4>, kSystemExtensionCount + 1>& systemExtensions();

// True when the first three bytes of the extension field (missing bytes count as spaces) are those
// of a table entry.
bool isSystemExtension(std::string_view extension3);

}  // namespace vartena::filters
