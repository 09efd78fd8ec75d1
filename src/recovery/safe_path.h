// Turning names read from a damaged disk (outside input) into safe path segments under the
// folder the user chose: no segment can climb out, name a device or exceed the file system's
// limits, and nothing existing is ever overwritten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vartena::recovery {

constexpr std::size_t kMaxNameBytes = 255;

// One UTF-8 segment made safe: "/", "\", NUL and control characters become "_"; a name longer
// than 255 bytes is shortened at a character boundary, keeping its extension. Returns an empty
// string for a segment to drop ("", ".", "..").
std::string sanitizeSegment(std::string_view utf8);

// A file or folder name from the disk made safe as sanitizeSegment does, but never empty: a
// name that would be dropped ("", ".", "..") becomes as many "_" as it has characters (one at
// least), so that the entry is still written.
std::string safeName(std::string_view utf8);

// Splits a path from the disk (either separator) into safe segments: "." and ".." segments and
// a leading drive prefix ("C:") are dropped.
std::vector<std::string> safeSegments(std::string_view utf8Path);

// "name.ext" -> "name (n).ext" (n >= 2), staying within 255 bytes.
std::string numberedName(const std::string& name, std::uint64_t n);

}  // namespace vartena::recovery
