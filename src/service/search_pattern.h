// The pattern of a sector search: a 512-byte block with the string at offset o and of length L
// inside it (o + L at most 512, L at least 1). The block comes from a 512-byte section of a sample
// file (the mask and context searches) or holds typed text in code page 1251 at the offset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/le_bytes.h"

namespace vartena::service {

inline constexpr std::size_t kSearchBlockSize = 512;
inline constexpr std::size_t kSearchTextMaxChars = 70;

struct SearchPattern {
  std::array<std::uint8_t, kSearchBlockSize> block{};
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  // The L bytes from the offset: what is looked for.
  disk::ByteSpan string() const { return disk::ByteSpan(block.data() + offset, length); }
};

// The offset as typed: at most four characters; ending in "h" or "H", exactly three hexadecimal
// digits before the letter, the first of them 0 or 1 ("1FEh" is 510); otherwise one to three
// decimal digits. Nothing for any other text or a value above 511.
std::optional<std::uint32_t> parseSearchOffset(std::string_view text);
// The length as typed: one to three decimal digits. Nothing otherwise.
std::optional<std::uint32_t> parseSearchLength(std::string_view text);

enum class PatternCheck {
  Valid,
  EmptyString,     // a length of 0, or no text typed
  PastBlock,       // the offset is not valid, or offset + length is above 512
  SectionPastFile, // the section lies at or beyond the file's end
  FileUnreadable,  // the sample file cannot be opened or read
  TextTooLong,     // more than 70 characters typed
};

// Offset and length of a string inside the block.
PatternCheck checkPlacement(std::uint32_t offset, std::uint32_t length);

// The sample file's size in 512-byte sections, at least 1; nothing when it cannot be opened.
std::optional<std::uint64_t> sampleFileSections(const std::string& path);

// The block is section `section` of the file (zero-filled first, so that a short last section
// ends in zeros); the string is its length bytes from offset.
PatternCheck patternFromFile(const std::string& path, std::uint64_t section, std::uint32_t offset, std::uint32_t length,
                             SearchPattern& out);

// The text (UTF-8 as typed, at most 70 characters) in cp1251 at offset of a zero block; its byte
// count is the length.
PatternCheck patternFromText(std::string_view utf8, std::uint32_t offset, SearchPattern& out);

}  // namespace vartena::service
