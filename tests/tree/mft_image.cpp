/*
 * Builds 1024-byte NTFS FILE records from a spec and places them in a byte image. encodeRecord
 * appends attributes at a running offset, takes the run list of $DATA from encodeRunList, and
 * applies the update-sequence fixups last. putRecord copies the finished record to its sector. No
 * state is kept between calls, so records may be written in any order.
 */
#include "mft_image.h"

#include <cstring>

namespace vartena::ntfs::test {
namespace {

using disk::put16;
using disk::put32;
using disk::put64;
using disk::put8;

// Each run becomes a header byte (length size in the low nibble, offset size in the high), the
// length, then the LCN as a signed difference from the run before. {2, 317}, {1, 417} gives 21 02
// 3D 01, 11 01 64 and the closing 00.
std::vector<std::uint8_t> encodeRunList(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& runs) {
  std::vector<std::uint8_t> out;
  std::int64_t previous = 0;
  for (const auto& [length, lcn] : runs) {
    const std::int64_t delta = static_cast<std::int64_t>(lcn) - previous;
    previous = static_cast<std::int64_t>(lcn);
    unsigned lb = 1;
    while (lb < 8 && (length >> (8 * lb)) != 0) ++lb;
    // The offset is read back sign-extended, so its top bit must match the sign: a delta of 200
    // takes two bytes, because C8 alone would mean -56.
    unsigned ob = 1;
    while (ob < 8) {
      const std::int64_t lo = -(std::int64_t{1} << (8 * ob - 1));
      const std::int64_t hi = (std::int64_t{1} << (8 * ob - 1)) - 1;
      if (delta >= lo && delta <= hi) break;
      ++ob;
    }
    out.push_back(static_cast<std::uint8_t>(lb | (ob << 4)));
    for (unsigned i = 0; i < lb; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    for (unsigned i = 0; i < ob; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(delta) >> (8 * i)));
  }
  out.push_back(0);
  return out;
}

std::size_t align8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

}  // namespace

std::vector<std::uint8_t> encodeRecord(const RecordSpec& s) {
  std::vector<std::uint8_t> r(1024, 0);
  std::memcpy(r.data(), "FILE", 4);
  put16(r, 0x04, 0x30);
  put16(r, 0x06, 3);
  put16(r, 0x10, s.sequence);
  put16(r, 0x12, 1);
  put16(r, 0x14, 0x38);
  put64(r, 0x20, s.baseReference);
  const bool extension = s.baseReference != 0;
  put16(r, 0x16, static_cast<std::uint16_t>((s.deleted ? 0 : 1) | (s.folder ? 2 : 0)));
  put32(r, 0x1C, 0x400);
  put32(r, 0x2C, s.number);
  std::size_t at = 0x38;

  // $STANDARD_INFORMATION
  if (!extension) {
    put32(r, at, 0x10);
    put32(r, at + 4, 0x60);
    put32(r, at + 0x10, 0x48);
    put16(r, at + 0x14, 0x18);
    put64(r, at + 0x18, s.created);
    put64(r, at + 0x20, s.modified);
    put64(r, at + 0x28, s.modified);
    put64(r, at + 0x30, s.modified);
    put32(r, at + 0x38, 0x20);
    at += 0x60;
  }

  // Only the header and a value length of 32 are filled in; the list's entries stay zero.
  if (!extension && (s.attributeList || s.nameElsewhere)) {
    put32(r, at, 0x20);
    put32(r, at + 4, 0x38);
    put32(r, at + 0x10, 0x20);
    put16(r, at + 0x14, 0x18);
    at += 0x38;
  }

  // $FILE_NAME (Win32 namespace), then the further names
  const auto fileName = [&](std::uint32_t parent, const std::u16string& name, std::uint8_t nameSpace) {
    // The fixed part is 0x42 bytes, then two per UTF-16 unit: "a.txt" gives 76, and 100 with the
    // header, padded to 104.
    const std::size_t valueLength = 0x42 + 2 * name.size();
    const std::size_t fnLength = align8(0x18 + valueLength);
    put32(r, at, 0x30);
    put32(r, at + 4, static_cast<std::uint32_t>(fnLength));
    put32(r, at + 0x10, static_cast<std::uint32_t>(valueLength));
    put16(r, at + 0x14, 0x18);
    // The high 16 bits hold the parent's sequence number, here always 1.
    put64(r, at + 0x18, parent | (std::uint64_t{1} << 48));
    put8(r, at + 0x18 + 0x40, static_cast<std::uint8_t>(name.size()));
    put8(r, at + 0x18 + 0x41, nameSpace);
    for (std::size_t i = 0; i < name.size(); ++i) put16(r, at + 0x18 + 0x42 + 2 * i, name[i]);
    at += fnLength;
  };
  if (!s.nameElsewhere) {
    fileName(s.parent, s.wideName.empty() ? std::u16string(s.name.begin(), s.name.end()) : s.wideName, 1);
    for (const ExtraName& extra : s.extraNames) fileName(extra.parent, extra.name, extra.nameSpace);
  }

  if (!s.folder && !extension) {
    auto runs = s.runs;
    // Rounds up to whole 4096-byte clusters: a size of 5000 gives two.
    if (runs.empty() && s.size != 0) runs.push_back({(s.size + 4095) / 4096, 100});
    const std::vector<std::uint8_t> list = encodeRunList(runs);
    const std::size_t length = align8(0x40 + list.size());
    put32(r, at, 0x80);
    put32(r, at + 4, static_cast<std::uint32_t>(length));
    put8(r, at + 8, 1);
    std::uint64_t clusters = 0;
    for (const auto& run : runs) clusters += run.first;
    // The last VCN is inclusive; without the check an empty run list would wrap below zero.
    put64(r, at + 0x18, clusters == 0 ? 0 : clusters - 1);
    put16(r, at + 0x20, 0x40);
    put64(r, at + 0x28, s.allocated != 0 ? s.allocated : clusters * 4096);
    put64(r, at + 0x30, s.size);
    put64(r, at + 0x38, s.size);
    std::memcpy(r.data() + at + 0x40, list.data(), list.size());
    at += length;
  }
  put32(r, at, 0xFFFFFFFFu);
  at += 8;
  put32(r, 0x18, static_cast<std::uint32_t>(at));

  // Update sequence: the sector ends move into the array, the number takes their place.
  const std::uint16_t usn = 0x0042;
  // Must come after every other write: the original sector ends are saved before the number
  // replaces them, and a later write there would break the fixup.
  put16(r, 0x30, usn);
  put16(r, 0x32, disk::le16(r, 0x1FE));
  put16(r, 0x34, disk::le16(r, 0x3FE));
  put16(r, 0x1FE, usn);
  put16(r, 0x3FE, usn);
  return r;
}

// The LBA counts 512-byte sectors from the start of the image. Growth fills any gap with zeros,
// and bytes already at that place are overwritten.
void putRecord(std::vector<std::uint8_t>& image, std::uint64_t lba, const RecordSpec& spec) {
  const std::vector<std::uint8_t> r = encodeRecord(spec);
  const std::size_t at = static_cast<std::size_t>(lba * 512);
  if (image.size() < at + r.size()) image.resize(at + r.size());
  std::memcpy(image.data() + at, r.data(), r.size());
}

}  // namespace vartena::ntfs::test
