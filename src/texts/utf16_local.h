// UTF-16 names to the single-byte (code page 1251) names that tree records and listings hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vartena::texts {

// UTF-16 name to single bytes: 0x00xx → xx; 0x04yy → the cp1251 Cyrillic letter (for
// yy 0x10-0x4F) or yy; any other unit ends the name. Returns the bytes written (at most
// outSize - 1; out is NUL-terminated).
std::size_t utf16ToLocal(const std::uint8_t* utf16le, std::size_t units, char* out, std::size_t outSize);

}  // namespace vartena::texts
