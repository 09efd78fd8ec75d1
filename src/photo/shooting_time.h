// The shooting time of an Exif DateTime value: "2011:09:05 14:33:20" becomes
// "2011-09-05_14-33-20". Names of extracted files are made from it, so only a value whose digit
// positions are all digits and whose date and time of day exist is taken.
#pragma once

#include <span>
#include <string_view>

#include "photo/photo_info.h"
#include "photo/photo_search_settings.h"

namespace vartena::photo {

// Writes the 19-character form and a NUL into out (20 bytes) and returns true; on a value that
// is too short, has a non-digit where a digit belongs, or names a date or time that does not
// exist, out is left empty (first byte NUL) and the answer is false.
bool normaliseShootingTime(std::string_view exifValue, std::span<char, kTimeChars + 1> out);

// Year, month and day of a normalised shooting time (decimal characters 0-3, 5-6, 8-9); all 0
// for an empty time.
CalendarDate dateOf(std::string_view shootingTime);

}  // namespace vartena::photo
