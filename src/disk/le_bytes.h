// Bounds-checked little-endian access to disk bytes. Every read names its offset; a read that
// would leave the span yields 0 (and inBounds() tells callers beforehand), so a hostile
// structure can never make a decoder read outside its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vartena::disk {

using ByteSpan = std::span<const std::uint8_t>;
using MutableByteSpan = std::span<std::uint8_t>;

// The readers run millions of times in the record decoders: always inlined, so that the bounds
// check folds into the caller's own.
#define VARTENA_LE_INLINE [[gnu::always_inline]] constexpr

VARTENA_LE_INLINE bool inBounds(ByteSpan bytes, std::size_t offset, std::size_t length) {
  return offset <= bytes.size() && length <= bytes.size() - offset;
}

VARTENA_LE_INLINE std::uint8_t le8(ByteSpan b, std::size_t off) { return off < b.size() ? b[off] : 0; }

VARTENA_LE_INLINE std::uint16_t le16(ByteSpan b, std::size_t off) {
  if (!inBounds(b, off, 2)) return 0;
  return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}

VARTENA_LE_INLINE std::uint32_t le32(ByteSpan b, std::size_t off) {
  if (!inBounds(b, off, 4)) return 0;
  return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
         (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}

VARTENA_LE_INLINE std::uint64_t le64(ByteSpan b, std::size_t off) {
  if (!inBounds(b, off, 8)) return 0;
  return static_cast<std::uint64_t>(le32(b, off)) | (static_cast<std::uint64_t>(le32(b, off + 4)) << 32);
}

// Little-endian integer of 1 to 8 bytes (runlist fields); unsigned.
constexpr std::uint64_t leN(ByteSpan b, std::size_t off, unsigned n) {
  if (n == 0 || n > 8 || !inBounds(b, off, n)) return 0;
  std::uint64_t v = 0;
  for (unsigned i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b[off + i]) << (8 * i);
  return v;
}

// True when the bytes at off equal the text (no terminator compared).
inline bool bytesEqual(ByteSpan b, std::size_t off, const char* text, std::size_t n) {
  return inBounds(b, off, n) && std::memcmp(b.data() + off, text, n) == 0;
}

// Writers for the image builders and record encoders; out-of-bounds writes are ignored.
constexpr void put8(MutableByteSpan b, std::size_t off, std::uint8_t v) {
  if (off < b.size()) b[off] = v;
}
constexpr void put16(MutableByteSpan b, std::size_t off, std::uint16_t v) {
  if (!inBounds(b, off, 2)) return;
  b[off] = static_cast<std::uint8_t>(v);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void put32(MutableByteSpan b, std::size_t off, std::uint32_t v) {
  if (!inBounds(b, off, 4)) return;
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
constexpr void put64(MutableByteSpan b, std::size_t off, std::uint64_t v) {
  if (!inBounds(b, off, 8)) return;
  for (int i = 0; i < 8; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putBytes(MutableByteSpan b, std::size_t off, const void* data, std::size_t n) {
  if (n != 0 && inBounds(b, off, n)) std::memcpy(b.data() + off, data, n);
}

}  // namespace vartena::disk
