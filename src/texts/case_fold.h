// Case-insensitive order of UTF-8 names as the browser sorts them.
#pragma once

#include <string>
#include <string_view>

namespace vartena::texts {

// The name as a sort key: its capital Latin, Greek and Cyrillic letters made small (those of
// U+0400-U+040F included), Ё and ё as е (as Russian dictionaries sort them), every other byte as
// it is.
std::string foldCaseUtf8(std::string_view utf8);

}  // namespace vartena::texts
