/*
 * Parses the start of a TIFF block once, in the constructor, and then answers lookups from the
 * stored directory offset and entry count. The byte order has to be settled first, because u16 and
 * u32 decode by it. A caller finds an entry by tag and passes it to textValue, which gives a place
 * in the window instead of copying text. When the header or directory is unusable the count stays
 * 0, so find returns nothing.
 */
#include "photo/exif_directory.h"

#include <algorithm>

namespace vartena::photo {

ExifDirectory::ExifDirectory(disk::ByteSpan window, std::size_t tiffOffset) : m_window(window), m_tiff(tiffOffset) {
  if (disk::bytesEqual(window, tiffOffset, "II", 2)) {
    m_order = Order::Little;
  } else if (disk::bytesEqual(window, tiffOffset, "MM", 2)) {
    m_order = Order::Big;
  } else {
    return;
  }
  // The directory offset of the TIFF header is followed (it is 8 in every camera's file), but
  // only as far as the window reaches.
  const std::uint64_t directory = std::uint64_t{tiffOffset} + u32(tiffOffset + 4);
  // The sum is capped at the window size before narrowing, so a huge offset fails the bounds test
  // instead of being truncated into a plausible one.
  if (!disk::inBounds(window, static_cast<std::size_t>(std::min<std::uint64_t>(directory, window.size())), 2)) return;
  m_directory = static_cast<std::size_t>(directory);
  m_count = u16(m_directory);
}

std::uint16_t ExifDirectory::u16(std::size_t offset) const {
  if (!disk::inBounds(m_window, offset, 2)) return 0;
  const std::uint8_t a = m_window[offset];
  const std::uint8_t b = m_window[offset + 1];
  return m_order == Order::Big ? static_cast<std::uint16_t>((a << 8) | b) : static_cast<std::uint16_t>((b << 8) | a);
}

std::uint32_t ExifDirectory::u32(std::size_t offset) const {
  if (!disk::inBounds(m_window, offset, 4)) return 0;
  // These are the first and second pairs in file order; in a little-endian file the first pair is
  // the low half, so 08 00 00 00 gives 8.
  const std::uint32_t hi = u16(offset);
  const std::uint32_t lo = u16(offset + 2);
  return m_order == Order::Big ? (hi << 16) | lo : (lo << 16) | hi;
}

std::optional<ExifEntry> ExifDirectory::find(std::uint16_t tag1, std::uint16_t tag2) const {
  for (std::uint32_t k = 0; k < m_count; ++k) {
    // Entries follow the two-byte count: with the directory at 20, entry 2 starts at 20 + 2 + 24 =
    // 46.
    const std::size_t at = m_directory + 2 + std::size_t{k} * 12;
    // Offsets only grow with k, so once one entry does not fit, no later one can.
    if (!disk::inBounds(m_window, at, 12)) break;
    const std::uint16_t tag = u16(at);
    if (tag != tag1 && tag != tag2) continue;
    return ExifEntry{tag, u16(at + 2), u32(at + 4), at, u32(at + 8)};
  }
  return std::nullopt;
}

std::optional<ValueSpan> ExifDirectory::textValue(const ExifEntry& entry, std::size_t maxLength) const {
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(entry.count, maxLength));
  std::uint64_t start = 0;
  if (entry.count <= 4) {
    start = entry.entryOffset + 8;
  } else {
    start = std::uint64_t{m_tiff} + entry.valueOffset;
  }
  if (start >= m_window.size()) return std::nullopt;
  const std::size_t offset = static_cast<std::size_t>(start);
  // With a window of 2560, a start of 2550, a count of 20 and a limit of 32, the length is cut to
  // 10.
  return ValueSpan{offset, std::min(wanted, m_window.size() - offset)};
}

}  // namespace vartena::photo
