// Whether bytes read back from a file of our own are well-formed UTF-8: shortest forms only, no
// surrogates, nothing past U+10FFFF. What fails is damage, since every writer of such a file
// turns what it cannot encode into U+FFFD.
#pragma once

#include <string_view>

namespace vartena::texts {

bool isValidUtf8(std::string_view text);

}  // namespace vartena::texts
