// LZNT1, the compression of NTFS's compressed files: a compression unit (16 clusters) is stored
// either whole, or compressed into fewer clusters as a sequence of chunks. Each chunk starts with
// a 16-bit header (bits 0-11: its size less 3, bit 15: compressed) and stands for 4,096 bytes of
// data: stored as they are, or as groups of a flag byte and eight items, each a literal byte or a
// 16-bit back reference whose split into displacement and length bits depends on how far into
// the chunk it stands. A zero header ends the unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vartena::ntfs {

constexpr std::size_t kLznt1ChunkBytes = 4096;

struct Lznt1Result {
  bool ok = true;            // false: a chunk was damaged (see decompressLznt1)
  std::size_t produced = 0;  // bytes of out the chunks gave before the end or the damage
};

// Decompresses the chunks of one compression unit from in into out (the unit's size). A chunk
// that gives less than 4,096 bytes is filled up with zeros, and so is out after the last chunk.
// Pure and bounds-checked: a chunk whose size runs past in, a back reference before the chunk's
// start, or data beyond 4,096 bytes per chunk or beyond out stops the decoding with ok = false;
// what decoded before stays in out, the rest is zeros.
Lznt1Result decompressLznt1(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

}  // namespace vartena::ntfs
