/*
 * Turns what the user typed, or a piece of a sample file, into the block and string of a sector
 * search. The parsers check only the form of a number, apart from the offset's upper limit;
 * checkPlacement then decides whether offset and length fit the block together. Both pattern
 * builders run that check before they fill a local pattern, and assign it to the caller's object
 * only on success, so a refused input leaves the previous pattern as it was.
 */
#include "service/search_pattern.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "texts/cp1251.h"

namespace vartena::service {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// maxDigits must stay at 9 or below for the sum to fit 32 bits; the callers here pass 3, so the
// result is at most 999.
std::optional<std::uint32_t> decimal(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// Counts the code points of UTF-8 text (a malformed byte counts as one).
std::size_t codePoints(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::optional<std::uint32_t> parseSearchOffset(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  const char last = text.back();
  if (last == 'h' || last == 'H') {
    // A first digit of 0 or 1 is what limits the value to 511. "1FEh" runs through 1, 31 and 510.
    if (text.size() != 4 || (text[0] != '0' && text[0] != '1')) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const int digit = hexValue(text[i]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;  // at most 1FFh
  }
  const auto value = decimal(text, 3);
  if (!value || *value >= kSearchBlockSize) return std::nullopt;
  return value;
}

// Accepts 0 to 999; whether the length fits is left to checkPlacement.
std::optional<std::uint32_t> parseSearchLength(std::string_view text) { return decimal(text, 3); }

PatternCheck checkPlacement(std::uint32_t offset, std::uint32_t length) {
  if (length == 0) return PatternCheck::EmptyString;
  // The first test keeps the subtraction from wrapping, and subtracting avoids a sum that could
  // overflow. Offset 510 leaves room for 2 bytes, so a length of 3 is past the block.
  if (offset >= kSearchBlockSize || length > kSearchBlockSize - offset) return PatternCheck::PastBlock;
  return PatternCheck::Valid;
}

std::optional<std::uint64_t> sampleFileSections(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Rounded up: 1025 bytes make 3 sections. An empty file still counts as one, which reads as all
  // zeros.
  return std::max<std::uint64_t>(1, (size + kSearchBlockSize - 1) / kSearchBlockSize);
}

PatternCheck patternFromFile(const std::string& path, std::uint64_t section, std::uint32_t offset, std::uint32_t length,
                             SearchPattern& out) {
  const std::optional<std::uint64_t> sections = sampleFileSections(path);
  if (!sections) return PatternCheck::FileUnreadable;
  if (section >= *sections) return PatternCheck::SectionPastFile;
  if (const PatternCheck placed = checkPlacement(offset, length); placed != PatternCheck::Valid) return placed;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PatternCheck::FileUnreadable;
  SearchPattern pattern;
  std::size_t got = 0;
  const auto at = static_cast<off_t>(section * kSearchBlockSize);
  // pread may return less than asked, so it is repeated from where it stopped until the block is
  // full or the file ends.
  while (got < pattern.block.size()) {
    const ssize_t n = ::pread(fd, pattern.block.data() + got, pattern.block.size() - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return PatternCheck::FileUnreadable;
    }
    if (n == 0) break;  // the short last section ends in zeros
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  pattern.offset = offset;
  pattern.length = length;
  out = pattern;
  return PatternCheck::Valid;
}

PatternCheck patternFromText(std::string_view utf8, std::uint32_t offset, SearchPattern& out) {
  if (codePoints(utf8) > kSearchTextMaxChars) return PatternCheck::TextTooLong;
  const std::string bytes = texts::utf8ToCp1251(utf8);
  // The length is counted after the conversion: a Cyrillic letter is two bytes in UTF-8 but one in
  // code page 1251.
  const auto length = static_cast<std::uint32_t>(bytes.size());
  if (const PatternCheck placed = checkPlacement(offset, length); placed != PatternCheck::Valid) return placed;
  SearchPattern pattern;
  // The placement check above guarantees that the copy ends inside the block.
  std::copy(bytes.begin(), bytes.end(), pattern.block.begin() + offset);
  pattern.offset = offset;
  pattern.length = length;
  out = pattern;
  return PatternCheck::Valid;
}

}  // namespace vartena::service
