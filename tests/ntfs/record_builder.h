// Builds 1024-byte FILE records for the decoder tests: header, attributes laid out one after
// another, end marker and update-sequence fixups, so that a test names only what it is about.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"

namespace vartena::ntfs::test {

// One run for encodeRuns: a length in clusters and the signed LCN change (0 = sparse run).
struct RunSpec {
  std::uint64_t length;
  std::int64_t delta;
};

// Smallest little-endian field that holds v (signed when isSigned).
inline unsigned fieldBytes(std::uint64_t v, bool isSigned) {
  if (!isSigned) {
    unsigned n = 1;
    while (n < 8 && (v >> (8 * n)) != 0) ++n;
    return n;
  }
  const auto s = static_cast<std::int64_t>(v);
  for (unsigned n = 1; n < 8; ++n) {
    const std::int64_t lo = -(std::int64_t{1} << (8 * n - 1));
    const std::int64_t hi = (std::int64_t{1} << (8 * n - 1)) - 1;
    if (s >= lo && s <= hi) return n;
  }
  return 8;
}

// The runlist bytes of runs, ended by a 0 header byte.
inline std::vector<std::uint8_t> encodeRuns(const std::vector<RunSpec>& runs) {
  std::vector<std::uint8_t> out;
  for (const RunSpec& r : runs) {
    const unsigned lengthBytes = fieldBytes(r.length, false);
    const unsigned offsetBytes = r.delta == 0 ? 0 : fieldBytes(static_cast<std::uint64_t>(r.delta), true);
    out.push_back(static_cast<std::uint8_t>(lengthBytes | (offsetBytes << 4)));
    for (unsigned i = 0; i < lengthBytes; ++i) out.push_back(static_cast<std::uint8_t>(r.length >> (8 * i)));
    for (unsigned i = 0; i < offsetBytes; ++i)
      out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(r.delta) >> (8 * i)));
  }
  out.push_back(0);
  return out;
}

class RecordBuilder {
 public:
  static constexpr std::uint16_t kUpdateSequenceNumber = 0x0007;

  RecordBuilder& flags(std::uint16_t value) { m_flags = value; return *this; }
  RecordBuilder& recordNumber(std::uint32_t value) { m_recordNumber = value; return *this; }
  // 0x30 (current format) or 0x2A (older format); any other value for the error cases.
  RecordBuilder& updateSequenceOffset(std::uint16_t value) { m_usaOffset = value; return *this; }

  RecordBuilder& standardInformation(std::uint64_t created, std::uint64_t modified, std::uint64_t mftChanged,
                                     std::uint64_t accessed, std::uint32_t attributes) {
    std::vector<std::uint8_t> v(48, 0);
    disk::put64(v, 0, created);
    disk::put64(v, 8, modified);
    disk::put64(v, 16, mftChanged);
    disk::put64(v, 24, accessed);
    disk::put32(v, 32, attributes);
    return resident(0x10, v);
  }
  RecordBuilder& standardInformation() { return standardInformation(1, 2, 3, 4, 0x20); }

  RecordBuilder& attributeList() { return resident(0x20, std::vector<std::uint8_t>(32, 0)); }

  RecordBuilder& fileName(std::uint32_t parent, const std::u16string& name, std::uint8_t nameSpace) {
    std::vector<std::uint8_t> v(0x42 + 2 * name.size(), 0);
    disk::put32(v, 0, parent);
    disk::put16(v, 6, 1);  // parent sequence number
    disk::put8(v, 0x40, static_cast<std::uint8_t>(name.size()));
    disk::put8(v, 0x41, nameSpace);
    for (std::size_t i = 0; i < name.size(); ++i) disk::put16(v, 0x42 + 2 * i, static_cast<std::uint16_t>(name[i]));
    return resident(0x30, v);
  }

  RecordBuilder& residentData(const std::vector<std::uint8_t>& value) { return resident(0x80, value); }

  RecordBuilder& nonResidentData(std::uint64_t realSize, std::uint64_t allocatedSize,
                                 const std::vector<std::uint8_t>& runlist, std::uint16_t flagsWord = 0) {
    std::vector<std::uint8_t> a(0x40 + runlist.size(), 0);
    disk::put32(a, 0, 0x80);
    disk::put8(a, 0x08, 1);
    disk::put16(a, 0x0C, flagsWord);
    disk::put16(a, 0x20, 0x40);
    disk::put64(a, 0x28, allocatedSize);
    disk::put64(a, 0x30, realSize);
    disk::put64(a, 0x38, realSize);
    disk::putBytes(a, 0x40, runlist.data(), runlist.size());
    return raw(std::move(a));
  }

  // A resident attribute of any type with the value right after its 0x18-byte header.
  RecordBuilder& resident(std::uint32_t type, const std::vector<std::uint8_t>& value) {
    std::vector<std::uint8_t> a(0x18 + value.size(), 0);
    disk::put32(a, 0, type);
    disk::put32(a, 0x10, static_cast<std::uint32_t>(value.size()));
    disk::put16(a, 0x14, 0x18);
    disk::putBytes(a, 0x18, value.data(), value.size());
    return raw(std::move(a));
  }

  // Attribute bytes as given; the length field (offset 4) is set to the padded size.
  RecordBuilder& raw(std::vector<std::uint8_t> attribute) {
    attribute.resize((attribute.size() + 7) & ~std::size_t{7}, 0);
    disk::put32(attribute, 4, static_cast<std::uint32_t>(attribute.size()));
    m_attributes.push_back(std::move(attribute));
    return *this;
  }

  // Offset in the built record of attribute i (valid after build()).
  std::size_t attributeOffset(std::size_t i) const { return m_offsets.at(i); }

  std::vector<std::uint8_t> build() {
    std::vector<std::uint8_t> r(kFileRecordSize, 0);
    disk::putBytes(r, 0, "FILE", 4);
    disk::put16(r, 0x04, m_usaOffset);
    disk::put16(r, 0x06, 3);
    disk::put16(r, 0x10, 1);  // sequence number
    disk::put16(r, 0x12, 1);  // link count
    const std::size_t first = (m_usaOffset + 6u + 7u) & ~std::size_t{7};
    disk::put16(r, 0x14, static_cast<std::uint16_t>(first));
    disk::put16(r, 0x16, m_flags);
    disk::put32(r, 0x1C, 0x400);
    if (m_usaOffset == 0x30) disk::put32(r, 0x2C, m_recordNumber);
    std::size_t pos = first;
    m_offsets.clear();
    for (const auto& a : m_attributes) {
      m_offsets.push_back(pos);
      disk::putBytes(r, pos, a.data(), a.size());
      pos += a.size();
    }
    disk::put32(r, pos, 0xFFFFFFFF);
    disk::put32(r, 0x18, static_cast<std::uint32_t>(pos + 8));
    // Update sequence: save both sector ends in the array, put the sequence number there.
    disk::put16(r, m_usaOffset, kUpdateSequenceNumber);
    disk::put16(r, m_usaOffset + 2u, disk::le16(r, 0x1FE));
    disk::put16(r, m_usaOffset + 4u, disk::le16(r, 0x3FE));
    disk::put16(r, 0x1FE, kUpdateSequenceNumber);
    disk::put16(r, 0x3FE, kUpdateSequenceNumber);
    return r;
  }

 private:
  std::uint16_t m_flags = 0x0001;
  std::uint32_t m_recordNumber = 64;
  std::uint16_t m_usaOffset = 0x30;
  std::vector<std::vector<std::uint8_t>> m_attributes;
  std::vector<std::size_t> m_offsets;
};

// A typical live file: SI, a Win32 name, non-resident $DATA with the given runs.
inline RecordBuilder typicalFile(const std::u16string& name, const std::vector<RunSpec>& runs) {
  RecordBuilder b;
  b.standardInformation().fileName(5, name, 1).nonResidentData(4096 * 3, 4096 * 4, encodeRuns(runs));
  return b;
}

}  // namespace vartena::ntfs::test
