#include "ntfs/attribute_list.h"

#include <array>

#include "ntfs/attribute_types.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/run_list.h"

namespace vartena::ntfs {

namespace {

using disk::le16;
using disk::le32;
using disk::le64;
using disk::le8;

constexpr std::size_t kEntryHeader = 0x1A;  // up to the name
constexpr std::size_t kNonResidentHeader = 0x40;

}  // namespace

namespace {

// The list attribute found at pos of its record.
AttributeListRef listAttribute(disk::ByteSpan attr, std::size_t pos) {
  AttributeListRef ref;
  ref.kind = AttributeListKind::Damaged;
  if (le8(attr, 0x08) == 0) {
    const std::uint32_t valueLength = le32(attr, 0x10);
    const std::uint16_t valueOffset = le16(attr, 0x14);
    if (!disk::inBounds(attr, valueOffset, valueLength)) return ref;
    ref.kind = AttributeListKind::Resident;
    ref.valueOffset = static_cast<std::uint32_t>(pos + valueOffset);
    ref.valueLength = valueLength;
    return ref;
  }
  ref.realSize = le64(attr, 0x30);
  const std::uint16_t runsOffset = le16(attr, 0x20);
  if (attr.size() < kNonResidentHeader || ref.realSize > kMaxAttributeListBytes || runsOffset >= attr.size()) return ref;
  // A list of at most 256 KiB in runs of at least one cluster: a few runs at most in practice;
  // the room here is what one attribute could hold.
  std::array<DataRun, kMaxRuns + 1> runs{};
  const RunListSummary summary = decodeRunList(attr, runsOffset, runs);
  if (summary.errorCode != 0) return ref;
  ref.runs.assign(runs.begin(), runs.begin() + summary.runCount);
  ref.kind = AttributeListKind::NonResident;
  return ref;
}

}  // namespace

AttributeListRef findAttributeList(disk::ByteSpan record) {
  AttributeListRef ref;
  walkAttributes(record, [&](std::size_t pos, std::uint32_t type, disk::ByteSpan attr) {
    if (type != kTypeAttributeList) return false;
    ref = listAttribute(attr, pos);
    return true;
  });
  return ref;
}

DataExtentEntries dataExtentEntries(disk::ByteSpan listValue) {
  DataExtentEntries out;
  std::size_t pos = 0;
  while (pos < listValue.size()) {
    if (!disk::inBounds(listValue, pos, kEntryHeader)) {
      out.damaged = true;
      break;
    }
    const std::uint32_t type = le32(listValue, pos);
    const std::uint16_t length = le16(listValue, pos + 4);
    const std::uint8_t nameLength = le8(listValue, pos + 6);
    // A length of 0 would make the walk stand still; one below the header cannot hold it.
    if (length < kEntryHeader || !disk::inBounds(listValue, pos, length)) {
      out.damaged = true;
      break;
    }
    if (type == kTypeEnd) break;
    if (type == kTypeData && nameLength == 0) {
      if (out.entries.size() == kMaxDataExtents) {
        out.damaged = true;
        break;
      }
      out.entries.push_back(DataExtentEntry{le64(listValue, pos + 8), le64(listValue, pos + 0x10) & 0xFFFFFFFFFFFFULL});
    }
    pos += length;
  }
  return out;
}

std::uint64_t fileNameRecordNumber(disk::ByteSpan listValue) {
  for (std::size_t pos = 0; disk::inBounds(listValue, pos, kEntryHeader);) {
    const std::uint32_t type = le32(listValue, pos);
    const std::uint16_t length = le16(listValue, pos + 4);
    if (type == kTypeEnd || length < kEntryHeader || !disk::inBounds(listValue, pos, length)) return 0;
    if (type == kTypeFileName) return le64(listValue, pos + 0x10) & 0xFFFFFFFFFFFFULL;
    pos += length;
  }
  return 0;
}

}  // namespace vartena::ntfs
