// The fixed-width decimal and hexadecimal texts in which LBAs, sector counts and other numbers
// are shown and typed everywhere in the system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/le_bytes.h"

namespace vartena::disk {

// Decimal digits, no sign, no leading zeros, no separators ("0" for zero). At most 20 characters.
std::string formatDecimal64(std::uint64_t value);

// A typed decimal of up to 13 characters, right-aligned into a field of zeros: the first four
// and the last nine characters are parsed apart and joined as first × 10^9 + last. Spaces (and
// any other non-digit) count as 0. Of a longer text only the last 13 characters count.
std::uint64_t parseDecimal13(std::string_view text);

// Digit by digit (value × 10 + digit) up to the end of the text or a NUL, modulo 2^32. Parsing
// stops at the first character that is not a digit.
std::uint32_t parseDecimal(std::string_view text);
// The variant for right-aligned fixed-width fields: a space counts as the digit 0.
std::uint32_t parseDecimalSpaced(std::string_view text);

// Two upper-case hexadecimal characters.
std::string byteToHex(std::uint8_t byte);
// 2 × n characters, first byte first.
std::string bytesToHex(ByteSpan bytes);

// 13 characters "D DDD DDD DDD": up to ten decimal digits, leading zeros as spaces (the last
// digit always shown); "? ??? ??? ???" when the value needs more than ten digits.
std::string formatGrouped13(std::uint64_t value);

// 11 characters, right-aligned decimal with leading spaces; "???????????" when any of the top
// 16 bits is set or the value needs more than eleven digits (it would not fit the field).
std::string formatDecimal11(std::uint64_t value);

}  // namespace vartena::disk
