/*
 * Compares a window with a fixed table of byte patterns, each at its own offset, and stops at the
 * first hit. The order of the table therefore affects only speed, not the answer. A pattern that
 * would reach past the end of the window counts as no match, so a short window is tested against
 * fewer entries.
 */
#include "photo/foreign_signatures.h"

#include <array>
#include <cstring>

namespace vartena::photo {
namespace {

struct Signature {
  std::uint16_t offset;
  std::uint8_t length;
  // Only the first length bytes are compared; the rest is padding, as in the three-byte "GIF"
  // entry, whose closing 0x00 is not part of the pattern.
  std::array<std::uint8_t, 4> bytes;
  bool behindRiff;  // counts only when "RIFF" stands at offset 0
};

// The array size must equal the number of entries: a spare element would be zeroed, and its length
// of 0 makes memcmp report equality for whatever the window holds.
constexpr std::array<Signature, 28> kSignatures = {{
    {222, 4, {0x4A, 0x50, 0x45, 0x47}, false},  // "JPEG"
    {312, 4, {0x4E, 0x49, 0x4B, 0x4F}, false},  // "NIKO"
    {366, 4, {0x4E, 0x49, 0x4B, 0x4F}, false},  // "NIKO"
    {0, 4, {0x49, 0x49, 0x2A, 0x00}, false},    // TIFF, little-endian
    {0, 4, {0x4D, 0x4D, 0x00, 0x2A}, false},    // TIFF, big-endian
    {0, 4, {0x4D, 0x4D, 0x00, 0x2B}, false},    // BigTIFF
    {0, 4, {0x57, 0x57, 0x2B, 0x00}, false},
    {0, 4, {0x4D, 0x53, 0x43, 0x46}, false},    // "MSCF"
    {0, 4, {0x49, 0x54, 0x53, 0x46}, false},    // "ITSF"
    {0, 4, {0x3F, 0x5F, 0x03, 0x00}, false},
    {0, 4, {0x43, 0x4F, 0x4D, 0x2B}, false},    // "COM+"
    {0, 4, {0x4A, 0x65, 0x74, 0x20}, false},    // "Jet "
    {0, 4, {0x41, 0x43, 0x31, 0x30}, false},    // "AC10"
    {0, 3, {0x47, 0x49, 0x46, 0x00}, false},    // "GIF"
    {0, 4, {0x52, 0x49, 0x46, 0x46}, false},    // "RIFF"
    {8, 2, {0x41, 0x56, 0x00, 0x00}, true},     // "AV"
    {8, 2, {0x43, 0x44, 0x00, 0x00}, true},     // "CD"
    {8, 4, {0x57, 0x41, 0x56, 0x45}, false},    // "WAVE"
    {0, 4, {0xD0, 0xCF, 0x11, 0xE0}, false},    // OLE compound file
    {0, 4, {0x52, 0x61, 0x72, 0x21}, false},    // "Rar!"
    {0, 4, {0x50, 0x4B, 0x03, 0x04}, false},    // ZIP local header
    {0, 4, {0x38, 0x42, 0x50, 0x53}, false},    // "8BPS"
    {0, 4, {0x50, 0x47, 0x50, 0x64}, false},    // "PGPd"
    {0, 4, {0x21, 0x42, 0x44, 0x4E}, false},    // "!BDN"
    {0, 4, {0xCF, 0xAD, 0x12, 0xFE}, false},
    {0, 4, {0x25, 0x21, 0x50, 0x53}, false},    // "%!PS"
    {0, 4, {0x41, 0x47, 0x44, 0x34}, false},    // "AGD4"
    {0, 4, {0x5B, 0x48, 0x45, 0x41}, false},    // "[HEA"
}};

bool matches(disk::ByteSpan window, const Signature& s) {
  // The bounds test must come first, as it keeps memcmp inside the window: the entry at 366 needs
  // 370 bytes.
  return disk::inBounds(window, s.offset, s.length) && std::memcmp(window.data() + s.offset, s.bytes.data(), s.length) == 0;
}

}  // namespace

bool matchesForeignSignature(disk::ByteSpan window) {
  const bool riff = disk::bytesEqual(window, 0, "RIFF", 4);
  for (const Signature& s : kSignatures) {
    // Two bytes alone turn up by chance far more often than four, hence the extra condition.
    if (s.behindRiff && !riff) continue;
    if (matches(window, s)) return true;
  }
  return false;
}

}  // namespace vartena::photo
