/*
 * Lays out NTFS file records byte by byte. The constructor writes the record header, addResident
 * and addNonResident add attributes behind one another in call order, and finish closes the record
 * and returns its bytes. Each attribute is built in a zeroed buffer of its own and handed to
 * append, the one place that checks the room, gives out the attribute id and moves m_used forward.
 * finish has to be the last call, because its fixup replaces the last two bytes of each sector.
 */
#include "sample/detail/ntfs_record_writer.h"

namespace vartena::sample::detail {
namespace {

// The header ends at 0x30 and the update sequence array takes three 16-bit words up to 0x36;
// rounded up to 8 bytes, that puts the first attribute at 0x38.
constexpr std::size_t kFirstAttribute = 0x38;
// Four bytes of 0xFFFFFFFF and four more that keep the used size a multiple of 8.
constexpr std::size_t kEndMarker = 8;

std::size_t align8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

unsigned unsignedBytes(std::uint64_t v) {
  // Starting at 1 gives a zero one byte as well. The n < 8 test comes first so that the shift
  // never reaches 64 bits, which would be undefined.
  unsigned n = 1;
  while (n < 8 && (v >> (8 * n)) != 0) ++n;
  return n;
}

// Smallest two's complement width that keeps the sign: 127 and -128 take one byte, while 128 needs
// two because its top bit would read as a minus.
unsigned signedBytes(std::int64_t v) {
  for (unsigned n = 1; n < 8; ++n) {
    const std::int64_t lo = -(std::int64_t{1} << (8 * n - 1));
    const std::int64_t hi = (std::int64_t{1} << (8 * n - 1)) - 1;
    if (v >= lo && v <= hi) return n;
  }
  return 8;
}

void putName(std::vector<std::uint8_t>& a, std::size_t off, std::u16string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) disk::put16(a, off + 2 * i, name[i]);
}

}  // namespace

// Each run becomes a header byte (low nibble: length bytes, high nibble: offset bytes), the
// length, and the LCN as a difference from the previous stored run. Lengths 8, 4 and 3 at LCN 100,
// sparse and 50 give 11 08 64, 01 04, 11 03 CE and the closing 00.
std::vector<std::uint8_t> encodeRunlist(const std::vector<Run>& runs) {
  std::vector<std::uint8_t> out;
  std::int64_t previous = 0;
  for (const Run& r : runs) {
    const unsigned lengthBytes = unsignedBytes(r.length);
    unsigned offsetBytes = 0;
    std::int64_t delta = 0;
    if (r.lcn) {
      delta = static_cast<std::int64_t>(*r.lcn) - previous;
      offsetBytes = signedBytes(delta);
      // A sparse run has no offset bytes and leaves this base alone, so the next stored run counts
      // from the last real LCN.
      previous = static_cast<std::int64_t>(*r.lcn);
    }
    out.push_back(static_cast<std::uint8_t>(lengthBytes | (offsetBytes << 4)));
    for (unsigned i = 0; i < lengthBytes; ++i) out.push_back(static_cast<std::uint8_t>(r.length >> (8 * i)));
    const auto raw = static_cast<std::uint64_t>(delta);
    for (unsigned i = 0; i < offsetBytes; ++i) out.push_back(static_cast<std::uint8_t>(raw >> (8 * i)));
  }
  out.push_back(0);
  return out;
}

void applyFixup(disk::MutableByteSpan bytes, std::size_t usaOffset, std::uint16_t usn) {
  const std::size_t sectors = bytes.size() / 512;
  disk::put16(bytes, usaOffset, usn);
  for (std::size_t s = 0; s < sectors; ++s) {
    const std::size_t end = s * 512 + 510;
    // The sector's own last word must be saved before the next line overwrites it; a reader puts
    // it back from the array. The array needs one word for usn and one for each sector.
    disk::put16(bytes, usaOffset + 2 + 2 * s, disk::le16(bytes, end));
    disk::put16(bytes, end, usn);
  }
}

RecordWriter::RecordWriter(std::uint32_t recordNumber, std::uint16_t sequence, std::uint16_t flags) {
  disk::MutableByteSpan b(m_bytes);
  disk::putBytes(b, 0, "FILE", 4);
  disk::put16(b, 0x04, 0x30);
  // Words in the update sequence array: the sequence number and one saved word for each of two
  // sectors.
  disk::put16(b, 0x06, 3);
  disk::put64(b, 0x08, 0x100000 + recordNumber);
  disk::put16(b, 0x10, sequence);
  disk::put16(b, 0x12, 1);
  disk::put16(b, 0x14, kFirstAttribute);
  disk::put16(b, 0x16, flags);
  disk::put32(b, 0x1C, kRecordSize);
  disk::put32(b, 0x2C, recordNumber);
  m_used = kFirstAttribute;
}

bool RecordWriter::append(const std::vector<std::uint8_t>& attribute) {
  // A refused attribute leaves the record and the id counter unchanged, so the caller can still
  // add a smaller one.
  if (attribute.size() > freeBytes()) return false;
  disk::putBytes(m_bytes, m_used, attribute.data(), attribute.size());
  disk::put16(m_bytes, m_used + 0x0E, m_nextId++);
  m_used += attribute.size();
  return true;
}

// The end marker's room is held back here, so finish can write it without a check of its own.
// append keeps m_used within this limit, so the unsigned subtraction does not wrap.
std::size_t RecordWriter::freeBytes() const { return kRecordSize - kEndMarker - m_used; }

bool RecordWriter::addResident(std::uint32_t type, std::u16string_view name, disk::ByteSpan value, bool indexed) {
  // The name stands at 0x18 and the value at the next multiple of 8: a name of four characters
  // ends at 0x20, and the value starts there.
  const std::size_t valueOffset = align8(0x18 + 2 * name.size());
  std::vector<std::uint8_t> a(align8(valueOffset + value.size()));
  disk::put32(a, 0x00, type);
  disk::put32(a, 0x04, static_cast<std::uint32_t>(a.size()));
  disk::put8(a, 0x09, static_cast<std::uint8_t>(name.size()));
  disk::put16(a, 0x0A, 0x18);
  disk::put32(a, 0x10, static_cast<std::uint32_t>(value.size()));
  disk::put16(a, 0x14, static_cast<std::uint16_t>(valueOffset));
  disk::put8(a, 0x16, indexed ? 1 : 0);
  putName(a, 0x18, name);
  disk::putBytes(a, valueOffset, value.data(), value.size());
  return append(a);
}

bool RecordWriter::addNonResident(std::uint32_t type, std::u16string_view name, const std::vector<Run>& runs,
                                  std::uint64_t allocatedSize, std::uint64_t realSize, std::uint16_t flags) {
  // Sparse attributes carry the extra total-allocated field, which moves the name to 0x48.
  const bool sparse = (flags & 0x8000) != 0;
  const std::size_t nameOffset = sparse ? 0x48 : 0x40;
  const std::size_t runsOffset = align8(nameOffset + 2 * name.size());
  const std::vector<std::uint8_t> runlist = encodeRunlist(runs);
  std::vector<std::uint8_t> a(align8(runsOffset + runlist.size()));
  std::uint64_t clusters = 0;
  std::uint64_t stored = 0;
  for (const Run& r : runs) {
    clusters += r.length;
    if (r.lcn) stored += r.length;
  }
  disk::put32(a, 0x00, type);
  disk::put32(a, 0x04, static_cast<std::uint32_t>(a.size()));
  disk::put8(a, 0x08, 1);
  disk::put8(a, 0x09, static_cast<std::uint8_t>(name.size()));
  disk::put16(a, 0x0A, static_cast<std::uint16_t>(nameOffset));
  disk::put16(a, 0x0C, flags);
  disk::put64(a, 0x10, 0);
  // The last VCN is one less than the cluster count; without clusters it is -1, written as all
  // ones.
  disk::put64(a, 0x18, clusters == 0 ? ~std::uint64_t{0} : clusters - 1);
  disk::put16(a, 0x20, static_cast<std::uint16_t>(runsOffset));
  disk::put64(a, 0x28, allocatedSize);
  disk::put64(a, 0x30, realSize);
  disk::put64(a, 0x38, realSize);
  // allocatedSize / clusters is the cluster size, so this counts only clusters that exist: 65536
  // bytes over 16 clusters with 4 stored give 16384.
  if (sparse && clusters > 0) disk::put64(a, 0x40, allocatedSize / clusters * stored);
  putName(a, nameOffset, name);
  disk::putBytes(a, runsOffset, runlist.data(), runlist.size());
  return append(a);
}

std::array<std::uint8_t, kRecordSize> RecordWriter::finish(std::uint16_t usn) {
  disk::MutableByteSpan b(m_bytes);
  disk::put32(b, m_used, 0xFFFFFFFFu);
  disk::put32(b, 0x18, static_cast<std::uint32_t>(m_used + kEndMarker));
  disk::put16(b, 0x28, m_nextId);
  // Must follow every other write, since the used size and the marker have to be in place before
  // sector ends are saved and replaced.
  applyFixup(b, 0x30, usn);
  return m_bytes;
}

}  // namespace vartena::sample::detail
