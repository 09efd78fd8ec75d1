// The first image directory (IFD0) of an Exif block, read inside a fixed window in either byte
// order ("II" little-endian, "MM" big-endian). Every offset taken from the data is checked
// against the window before use; nothing outside the window is ever read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "disk/le_bytes.h"

namespace vartena::photo {

inline constexpr std::uint16_t kTagModel = 0x0110;
inline constexpr std::uint16_t kTagSoftware = 0x0131;
inline constexpr std::uint16_t kTagDateTime = 0x0132;

struct ExifEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::size_t entryOffset = 0;  // of the 12-byte entry, in the window
  std::uint32_t valueOffset = 0;  // from the TIFF header, as the entry says
};

// Where a text value lies in the window: offset and the bytes available there (at most the
// entry's count, cut at the window's end). Nothing when the value starts outside the window.
struct ValueSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

class ExifDirectory {
 public:
  // tiffOffset: where the TIFF header ("II" or "MM") begins in the window. valid() is false for
  // any other byte order mark, or a directory that does not lie inside the window.
  ExifDirectory(disk::ByteSpan window, std::size_t tiffOffset);

  bool validByteOrder() const { return m_order != Order::None; }
  // Entries in the directory (0 when there is none).
  std::uint32_t entryCount() const { return m_count; }

  // The first entry, in directory order, whose tag is tag1 or tag2; only whole entries inside
  // the window and within the entry count are looked at.
  std::optional<ExifEntry> find(std::uint16_t tag1, std::uint16_t tag2) const;
  std::optional<ExifEntry> find(std::uint16_t tag) const { return find(tag, tag); }

  // A value of four bytes or fewer lies in the entry itself; a longer one at the value offset.
  std::optional<ValueSpan> textValue(const ExifEntry& entry, std::size_t maxLength) const;

 private:
  enum class Order { None, Little, Big };
  std::uint16_t u16(std::size_t offset) const;
  std::uint32_t u32(std::size_t offset) const;

  disk::ByteSpan m_window;
  std::size_t m_tiff = 0;
  Order m_order = Order::None;
  std::size_t m_directory = 0;  // offset of the entry count in the window
  std::uint32_t m_count = 0;
};

}  // namespace vartena::photo
