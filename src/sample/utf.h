// UTF-8 to UTF-16 for names that the builders store on disk.
#pragma once

#include <string>
#include <string_view>

namespace vartena::sample {

// Decodes UTF-8 into UTF-16 code units; an ill-formed byte becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

}  // namespace vartena::sample
