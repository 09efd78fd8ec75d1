// Code page 1251 (and 866) conversions. Record and file bytes stay cp1251 exactly as the
// formats say; screens, the CLI and names created on Linux use UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vartena::texts {

// Unicode code point of one cp1251 byte (bytes 0x00-0x7F map to themselves).
char32_t cp1251ToUnicode(std::uint8_t byte);
// cp1251 byte for a code point, or '?' when cp1251 has none.
std::uint8_t unicodeToCp1251(char32_t cp);

// A Cyrillic capital or small letter that looks like a Latin one (А В Е К М Н Р С Т Х, and а в е к м н р с
// т х) as that Latin capital; any other code point unchanged. Drive-letter fields take what a user
// typed with a Russian keyboard layout this way.
char32_t latinLookalike(char32_t cp);

std::string cp1251ToUtf8(std::string_view cp1251);
std::string utf8ToCp1251(std::string_view utf8);
// The code point of the UTF-8 sequence at pos (pos < utf8.size()), moving pos past it; a stray
// byte or a sequence cut by the end of the text gives U+FFFD.
char32_t nextUtf8(std::string_view utf8, std::size_t& pos);

char32_t cp866ToUnicode(std::uint8_t byte);
std::string cp866ToUtf8(std::string_view cp866);

// UTF-16 code units (little-endian order already resolved) to UTF-8; lone surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace vartena::texts
