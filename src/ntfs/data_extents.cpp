/*
 * Builds one VCN-ordered run list for a file's unnamed data out of pieces that may sit in several
 * FILE records. collectDataExtents turns the attribute list into pairs of starting VCN and record
 * number, sorts them, loads each record other than the base through readExtensionRecord and has
 * findDataExtent place its runs. Trouble with a piece clears the complete flag, while pieces
 * already placed are kept. readNameRecord uses the same list value and record check to reach a
 * $FILE_NAME held outside the base record.
 */
#include "ntfs/data_extents.h"

#include <algorithm>
#include <array>

#include "ntfs/attribute_list.h"
#include "ntfs/attribute_types.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/run_list.h"
#include "ntfs/update_sequence.h"

namespace vartena::ntfs {

namespace {

using disk::le16;
using disk::le32;
using disk::le64;
using disk::le8;

constexpr std::size_t kNonResidentHeader = 0x40;
// A volume has at most 2^64 bytes; with clusters of 512 bytes, VCNs stay below 2^55.
constexpr std::uint64_t kMaxVcn = std::uint64_t{1} << 55;
// Bounds the memory a hostile list can claim: far more runs than any real file has.
constexpr std::size_t kMaxStreamRuns = std::size_t{1} << 21;

struct ExtentAt {
  std::uint64_t lowestVcn;
  std::uint64_t recordNumber;
};

}  // namespace

RecordExtent findDataExtent(disk::ByteSpan record, std::uint64_t lowestVcn) {
  RecordExtent extent;
  walkAttributes(record, [&](std::size_t, std::uint32_t type, disk::ByteSpan attr) {
    // The walk hands over attributes of at least 0x18 bytes, so the bytes at 0x08 and 0x09 can be
    // read before the full header size is checked.
    if (type != kTypeData || le8(attr, 0x09) != 0 || le8(attr, 0x08) == 0 || attr.size() < kNonResidentHeader) return false;
    if (le64(attr, 0x10) != lowestVcn) return false;
    extent.found = true;
    extent.highestVcn = le64(attr, 0x18);
    extent.allocatedSize = le64(attr, 0x28);
    extent.realSize = le64(attr, 0x30);
    const std::uint16_t runsOffset = le16(attr, 0x20);
    // Refusing a highest VCN of 2^55 or more also keeps the + 1 for limit from wrapping. A match
    // refused here stays found, with its sizes but no runs.
    if (extent.highestVcn < lowestVcn || extent.highestVcn >= kMaxVcn || runsOffset < kNonResidentHeader ||
        runsOffset >= attr.size()) {
      extent.consistent = false;
      return true;
    }
    std::array<DataRun, kMaxRuns + 1> runs{};
    const RunListSummary summary = decodeRunList(attr, runsOffset, runs);
    if (summary.errorCode != 0) extent.consistent = false;
    const std::uint64_t limit = extent.highestVcn + 1;
    std::uint64_t vcn = lowestVcn;
    // For VCNs 100 to 149, limit is 150: runs of 30 and 40 clusters are placed at 100 (30 long)
    // and 130 (cut to 20), and the cut clears consistent.
    for (std::size_t k = 0; k < summary.runCount && vcn < limit; ++k) {
      const std::uint64_t clusters = std::min(runs[k].length, limit - vcn);
      if (clusters != runs[k].length) extent.consistent = false;  // runs past the highest VCN
      extent.runs.push_back(ExtentRun{vcn, clusters, runs[k].lcn});
      vcn += clusters;
    }
    // The first test catches runs that end short of limit, the second whole runs left over once
    // limit was reached.
    if (vcn != limit || summary.runCount != extent.runs.size()) extent.consistent = false;
    return true;
  });
  return extent;
}

bool readExtensionRecord(RecordSource& source, std::uint64_t number, std::uint64_t baseNumber,
                         std::span<std::uint8_t> out) {
  if (out.size() < kFileRecordSize || !source.readRecord(number, out.first(kFileRecordSize))) return false;
  // A view of out, not a copy, so the base reference below is read after the fixup has changed the
  // bytes. On false, out may already be overwritten.
  const disk::ByteSpan bytes(out.data(), kFileRecordSize);
  if (!disk::bytesEqual(bytes, 0, "FILE", 4)) return false;
  if (!applyUpdateSequence(out, le16(bytes, 0x04))) return false;
  // The base reference ties the extension to its file; a record since reused by another file
  // (or a reference gone astray) names a different base.
  return (le64(bytes, 0x20) & 0xFFFFFFFFFFFFULL) == baseNumber;
}

// The returned value points into baseRecord or storage, so both must stay alive and unchanged
// while it is used.
AttributeListValue readAttributeListValue(disk::ByteSpan baseRecord, RecordSource& source,
                                          std::vector<std::uint8_t>& storage) {
  AttributeListValue out;
  const AttributeListRef list = findAttributeList(baseRecord);
  if (list.kind == AttributeListKind::Resident) {
    out.value = baseRecord.subspan(list.valueOffset, list.valueLength);
  } else if (list.kind == AttributeListKind::NonResident) {
    const std::uint64_t clusterBytes = source.clusterBytes();
    // findAttributeList reports a list above 256 KiB as Damaged, which bounds this allocation.
    storage.resize(static_cast<std::size_t>(list.realSize));
    std::uint64_t have = 0;
    for (const DataRun& run : list.runs) {
      if (have >= list.realSize || clusterBytes == 0) break;
      // The length test comes before the multiplication below so that it cannot overflow: with
      // 4096-byte clusters, a run of more than 65 clusters is refused.
      if (run.lcn == kSparseLcn || run.length > kMaxAttributeListBytes / clusterBytes + 1) break;
      const std::uint64_t take = std::min(run.length * clusterBytes, list.realSize - have);
      // Stopping at the first failure keeps the value an unbroken start of the list; a later run
      // would land at the wrong offset.
      if (!source.readClusters(run.lcn, std::span(storage).subspan(static_cast<std::size_t>(have), static_cast<std::size_t>(take)))) break;
      have += take;
    }
    if (have < list.realSize) out.complete = false;
    out.value = disk::ByteSpan(storage).first(static_cast<std::size_t>(have));
  } else if (list.kind == AttributeListKind::Damaged) {
    out.complete = false;
  }
  return out;
}

bool readNameRecord(disk::ByteSpan baseRecord, std::uint64_t baseNumber, RecordSource& source,
                    std::span<std::uint8_t> out) {
  std::vector<std::uint8_t> storage;
  const std::uint64_t number = fileNameRecordNumber(readAttributeListValue(baseRecord, source, storage).value);
  if (number == 0 || number == baseNumber) return false;
  return readExtensionRecord(source, number, baseNumber, out);
}

DataExtents collectDataExtents(disk::ByteSpan baseRecord, std::uint64_t baseNumber, RecordSource& source) {
  DataExtents out;
  std::vector<ExtentAt> wanted;
  const AttributeListRef list = findAttributeList(baseRecord);
  if (list.kind == AttributeListKind::None) {
    wanted.push_back({0, baseNumber});
  } else {
    std::vector<std::uint8_t> listBytes;
    const AttributeListValue listValue = readAttributeListValue(baseRecord, source, listBytes);
    if (!listValue.complete) out.complete = false;
    const disk::ByteSpan value = listValue.value;
    const DataExtentEntries entries = dataExtentEntries(value);
    if (entries.damaged) out.complete = false;
    for (const DataExtentEntry& e : entries.entries) wanted.push_back({e.lowestVcn, e.recordNumber});
    if (wanted.empty()) wanted.push_back({0, baseNumber});  // the list names no data: the base's own
  }
  // VCN order; a list naming the same extent twice (a list that loops) reads it once.
  std::stable_sort(wanted.begin(), wanted.end(),
                   [](const ExtentAt& a, const ExtentAt& b) { return a.lowestVcn < b.lowestVcn; });
  // unique compares neighbours only, so it relies on the sort. Pairs with the same VCN but
  // different records both stay: if the first record cannot be read, the second still gets its
  // turn.
  wanted.erase(std::unique(wanted.begin(), wanted.end(),
                           [](const ExtentAt& a, const ExtentAt& b) {
                             return a.lowestVcn == b.lowestVcn && a.recordNumber == b.recordNumber;
                           }),
               wanted.end());

  std::array<std::uint8_t, kFileRecordSize> extension{};
  std::uint64_t next = 0;  // the first VCN not yet covered
  for (const ExtentAt& at : wanted) {
    if (at.lowestVcn < next) {  // overlaps what is already placed
      out.complete = false;
      continue;
    }
    disk::ByteSpan record = baseRecord;
    if (at.recordNumber != baseNumber) {
      if (!readExtensionRecord(source, at.recordNumber, baseNumber, extension)) {
        out.complete = false;
        continue;
      }
      record = extension;
    }
    RecordExtent extent = findDataExtent(record, at.lowestVcn);
    if (!extent.found) {
      out.complete = false;
      continue;
    }
    if (!extent.consistent) out.complete = false;
    // With 0 to 99 placed and the extent at 100 unreadable, next stays 100, so an extent at 250 is
    // still added and 100 to 249 remains a gap.
    if (at.lowestVcn != next) out.complete = false;  // a gap before this extent
    if (at.lowestVcn == 0) {
      out.haveSize = true;
      out.realSize = extent.realSize;
      out.allocatedSize = extent.allocatedSize;
    }
    if (extent.runs.empty()) continue;
    if (out.runs.size() + extent.runs.size() > kMaxStreamRuns) {
      out.complete = false;
      break;
    }
    out.runs.insert(out.runs.end(), extent.runs.begin(), extent.runs.end());
    // next follows the clusters really placed, not highestVcn, so an extent whose runs fall short
    // shows up as a gap before the following one.
    next = extent.runs.back().vcn + extent.runs.back().length;
  }
  if (!out.haveSize) out.complete = false;
  return out;
}

}  // namespace vartena::ntfs
