// UTF-16 names as the disks hold them (little-endian units in a record's bytes): to the
// single-byte (code page 1251) names that tree records and listings hold, and to UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vartena::texts {

// UTF-16 name to single bytes: every character code page 1251 has becomes its cp1251 byte, any
// other character (a surrogate pair is one character, a lone surrogate another) becomes '?' and
// the name goes on. A NUL unit ends the name. Reads at most `units` units; returns the bytes
// written (at most outSize - 1; out is NUL-terminated). plainAscii, when given, is set to whether
// all `units` units were converted and every one was ASCII (the bytes are then the UTF-8 name too).
std::size_t utf16ToLocal(const std::uint8_t* utf16le, std::size_t units, char* out, std::size_t outSize,
                         bool* plainAscii = nullptr);

// Appends the UTF-8 form of a UTF-16 name of at most `units` units to out; a NUL unit ends the
// name, a lone surrogate becomes U+FFFD. Allocates only where out has no room left.
void appendUtf16leAsUtf8(std::string& out, const std::uint8_t* utf16le, std::size_t units);

}  // namespace vartena::texts
