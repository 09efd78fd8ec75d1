// Fuzzes the attribute-list readers and the gathering of a file's data extents over a base FILE
// record, the extension records its list names and the clusters of a non-resident list.
//   byte 0      bit 0: the extension records' update sequences are made to match
//   byte 1      cluster size: 512 << (byte % 8)
//   4 bytes     the base record's number
//   8 bytes     the LCN of the first cluster given below
//   1024 bytes  the base record (its fixup applied, as the readers get it)
//   1 byte      the count N of extension records, then N times: 4 bytes record number, 1024 bytes
//   the rest    clusters from the LCN above on
// Missing bytes read as zeros.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "disk/le_bytes.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "ntfs/attribute_list.h"
#include "ntfs/data_extents.h"
#include "ntfs/file_record.h"

namespace vartena::fuzz {
namespace {

using ntfs::kFileRecordSize;
using Record = std::array<std::uint8_t, kFileRecordSize>;

Record takeRecord(const std::uint8_t*& data, std::size_t& size) {
  Record r{};
  const std::size_t n = std::min(size, r.size());
  std::copy_n(data, n, r.begin());
  data += n;
  size -= n;
  return r;
}

class FuzzRecords final : public ntfs::RecordSource {
 public:
  FuzzRecords(std::map<std::uint64_t, Record> records, std::uint64_t firstLcn, disk::ByteSpan clusters,
              std::uint64_t clusterBytes)
      : m_records(std::move(records)), m_firstLcn(firstLcn), m_clusters(clusters), m_clusterBytes(clusterBytes) {}

  bool readRecord(std::uint64_t number, std::span<std::uint8_t> out) override {
    ++m_reads;
    check(out.size() >= kFileRecordSize);
    auto it = m_records.find(number);
    if (it == m_records.end()) return false;
    std::copy(it->second.begin(), it->second.end(), out.begin());
    return true;
  }
  bool readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) override {
    ++m_reads;
    // A list is at most 256 KiB: asking for more is a reader's fault.
    check(out.size() <= ntfs::kMaxAttributeListBytes);
    if (lcn < m_firstLcn) return false;
    const std::uint64_t cluster = lcn - m_firstLcn;
    if (cluster >= m_clusters.size() / m_clusterBytes + 1) return false;
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    const std::uint64_t at = cluster * m_clusterBytes;
    if (at < m_clusters.size()) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), m_clusters.size() - at));
      std::copy_n(m_clusters.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin());
    }
    return true;
  }
  std::uint64_t clusterBytes() const override { return m_clusterBytes; }
  std::uint64_t reads() const { return m_reads; }

 private:
  std::map<std::uint64_t, Record> m_records;
  std::uint64_t m_firstLcn;
  disk::ByteSpan m_clusters;
  std::uint64_t m_clusterBytes;
  std::uint64_t m_reads = 0;
};

void checkRuns(const std::vector<ntfs::ExtentRun>& runs) {
  std::uint64_t end = 0;
  for (const ntfs::ExtentRun& run : runs) {
    check(run.length != 0);
    check(run.vcn >= end);                       // in VCN order, none overlapping
    check(run.vcn + run.length > run.vcn);       // no VCN range wraps
    end = run.vcn + run.length;
  }
}

void checkListValue(disk::ByteSpan base, disk::ByteSpan value) {
  check(value.size() <= ntfs::kMaxAttributeListBytes);
  const ntfs::DataExtentEntries entries = ntfs::dataExtentEntries(value);
  check(entries.entries.size() <= ntfs::kMaxDataExtents);
  for (const ntfs::DataExtentEntry& e : entries.entries) check(e.recordNumber < (std::uint64_t{1} << 48));
  check(ntfs::fileNameRecordNumber(value) < (std::uint64_t{1} << 48));
  const ntfs::AttributeListRef ref = ntfs::findAttributeList(base);
  if (ref.kind == ntfs::AttributeListKind::Resident) {
    check(std::size_t{ref.valueOffset} + ref.valueLength <= kFileRecordSize);
    check(value.data() == base.data() + ref.valueOffset && value.size() == ref.valueLength);
  }
  if (ref.kind == ntfs::AttributeListKind::NonResident) {
    check(ref.realSize <= ntfs::kMaxAttributeListBytes && ref.runs.size() <= ntfs::kMaxRuns);
  }
}

}  // namespace

void attributeListInput(const std::uint8_t* data, std::size_t size) {
  const auto flags = static_cast<std::uint8_t>(takeField(data, size, 1));
  const std::uint64_t clusterBytes = std::uint64_t{512} << (takeField(data, size, 1) % 8);
  const std::uint64_t baseNumber = takeField(data, size, 4);
  const std::uint64_t firstLcn = takeField(data, size, 8);
  const Record base = takeRecord(data, size);
  std::map<std::uint64_t, Record> extensions;
  const std::uint64_t count = takeField(data, size, 1);
  for (std::uint64_t k = 0; k < count && size > 0; ++k) {
    const std::uint64_t number = takeField(data, size, 4);
    Record r = takeRecord(data, size);
    if ((flags & 1) != 0) disk::put16(r, 0x1FE, disk::le16(r, disk::le16(r, 0x04)));
    extensions.emplace(number, r);
  }
  FuzzRecords source(std::move(extensions), firstLcn, disk::ByteSpan(data, size), clusterBytes);

  std::vector<std::uint8_t> storage;
  const ntfs::AttributeListValue list = ntfs::readAttributeListValue(base, source, storage);
  checkListValue(base, list.value);

  const ntfs::RecordExtent own = ntfs::findDataExtent(base, 0);
  if (own.found) {
    checkRuns(own.runs);
    if (!own.runs.empty()) check(own.runs.front().vcn == 0 && own.runs.back().vcn + own.runs.back().length <= own.highestVcn + 1);
  }

  const ntfs::DataExtents extents = ntfs::collectDataExtents(base, baseNumber, source);
  checkRuns(extents.runs);
  if (extents.complete) {
    // A complete stream starts at VCN 0 and leaves no gap.
    check(extents.haveSize);
    std::uint64_t vcn = 0;
    for (const ntfs::ExtentRun& run : extents.runs) {
      check(run.vcn == vcn);
      vcn += run.length;
    }
  }

  Record name{};
  if (ntfs::readNameRecord(base, baseNumber, source, name)) {
    check(disk::bytesEqual(name, 0, "FILE", 4));
    check((disk::le64(name, 0x20) & 0xFFFFFFFFFFFFULL) == baseNumber);
  }
  // Each extent is read once: no list can make the readers loop.
  check(source.reads() <= 2 * (ntfs::kMaxDataExtents + 2));
}

}  // namespace vartena::fuzz

VARTENA_FUZZ_TARGET(attributeListInput)
