/*
 * Expands a compression unit chunk by chunk into a buffer zeroed beforehand. The outer loop reads
 * each header, bounds the chunk's input and output, then copies stored data or has the flag groups
 * decoded. Back references see just their own chunk's span, so they cannot reach earlier chunks.
 */
#include "ntfs/lznt1.h"

#include <algorithm>

namespace vartena::ntfs {
namespace {

constexpr std::uint16_t kSizeMask = 0x0FFF;
constexpr std::uint16_t kCompressedFlag = 0x8000;

std::uint16_t le16At(std::span<const std::uint8_t> s, std::size_t at) {
  return static_cast<std::uint16_t>(s[at] | (s[at + 1] << 8));
}

// Decodes one compressed chunk's data into chunk (at most 4,096 bytes); returns the bytes
// produced, or nothing when the data is damaged.
bool decodeChunk(std::span<const std::uint8_t> data, std::span<std::uint8_t> chunk, std::size_t& produced) {
  std::size_t in = 0;
  std::size_t pos = 0;
  while (in < data.size()) {
    const std::uint8_t flags = data[in++];
    for (int bit = 0; bit < 8 && in < data.size(); ++bit) {
      if ((flags & (1u << bit)) == 0) {
        if (pos >= chunk.size()) return false;
        chunk[pos++] = data[in++];
        continue;
      }
      // With pos 0 there is nothing to refer to, and pos - 1 below would wrap.
      if (in + 2 > data.size() || pos == 0) return false;
      const std::uint16_t token = le16At(data, in);
      in += 2;
      // The further into the chunk, the more bits the displacement takes from the length.
      unsigned shift = 12;
      // Up to pos 16 the shift stays 12; at pos 17 it is 11, where token 0x0801 means displacement
      // 2, length 4. A full chunk brings it down to 4 at the lowest.
      for (std::size_t p = pos - 1; p >= 0x10; p >>= 1) --shift;
      const std::size_t displacement = (token >> shift) + 1u;
      const std::size_t length = (token & ((1u << shift) - 1u)) + 3u;
      if (displacement > pos || length > chunk.size() - pos) return false;
      // Byte by byte: a reference may overlap the bytes it produces.
      for (std::size_t k = 0; k < length; ++k, ++pos) chunk[pos] = chunk[pos - displacement];
    }
  }
  produced = pos;
  return true;
}

}  // namespace

Lznt1Result decompressLznt1(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  Lznt1Result result;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  std::size_t at = 0;
  std::size_t chunkStart = 0;
  while (at + 2 <= in.size() && chunkStart < out.size()) {
    const std::uint16_t header = le16At(in, at);
    if (header == 0) break;
    // Counts the data after the header: 0xB003 is compressed with 4 data bytes, so the next header
    // lies 6 bytes on.
    const std::size_t size = static_cast<std::size_t>(header & kSizeMask) + 1;
    if (size > in.size() - at - 2) {
      result.ok = false;
      break;
    }
    const std::span<const std::uint8_t> data = in.subspan(at + 2, size);
    const std::span<std::uint8_t> chunk = out.subspan(chunkStart, std::min(kLznt1ChunkBytes, out.size() - chunkStart));
    std::size_t produced = 0;
    if ((header & kCompressedFlag) == 0) {
      if (size > chunk.size()) {
        result.ok = false;
        break;
      }
      std::copy(data.begin(), data.end(), chunk.begin());
      produced = size;
    } else if (!decodeChunk(data, chunk, produced)) {
      // The failed decode may have written part of the chunk; clear it so that out holds whole
      // chunks and zeros.
      std::fill(chunk.begin(), chunk.end(), std::uint8_t{0});
      result.ok = false;
      break;
    }
    // Zeros filling earlier short chunks count: chunks of 100 and 50 bytes give 4,146.
    result.produced = chunkStart + produced;
    at += 2 + size;
    chunkStart += kLznt1ChunkBytes;
  }
  return result;
}

}  // namespace vartena::ntfs
