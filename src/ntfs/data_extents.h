// The runs of a file's unnamed data stream gathered from every FILE record that holds a piece
// of it: the base record and the extension records its $ATTRIBUTE_LIST names.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/le_bytes.h"
#include "ntfs/file_record.h"

namespace vartena::ntfs {

// A run placed in the stream: vcn is its first cluster within the file.
struct ExtentRun {
  std::uint64_t vcn = 0;
  std::uint64_t length = 0;  // clusters, never 0
  std::uint64_t lcn = 0;     // kSparseLcn for a sparse run
  bool operator==(const ExtentRun&) const = default;
};

// Where the records of one volume are read from.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Reads MFT record `number` as it lies on the disk (no fixup applied) into out (1024 bytes).
  // False when the record lies outside the MFT or cannot be read.
  [[nodiscard]] virtual bool readRecord(std::uint64_t number, std::span<std::uint8_t> out) = 0;
  // Reads out.size() bytes from cluster lcn on (a non-resident attribute list). False on failure.
  [[nodiscard]] virtual bool readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) = 0;
  virtual std::uint64_t clusterBytes() const = 0;
};

struct DataExtents {
  std::vector<ExtentRun> runs;  // in VCN order, none overlapping; gaps stay as gaps
  bool haveSize = false;        // the extent at VCN 0 was found
  std::uint64_t realSize = 0;   // its data size
  std::uint64_t allocatedSize = 0;
  // False when anything did not fit: a list or an extent that was damaged, missing or
  // unreadable, extents that overlap or leave gaps, more extents than kMaxDataExtents.
  bool complete = true;
};

// The runs of the unnamed non-resident $DATA attribute starting at lowestVcn in one FILE record
// (fixup applied); found = false when there is none. Every offset is checked inside the
// attribute; a runlist that does not decode, or whose clusters disagree with the attribute's
// highest VCN, gives consistent = false with the runs that lie inside its declared range.
struct RecordExtent {
  bool found = false;
  bool consistent = true;
  std::uint64_t highestVcn = 0;
  std::uint64_t realSize = 0;       // meaningful only at VCN 0
  std::uint64_t allocatedSize = 0;
  std::vector<ExtentRun> runs;
};
[[nodiscard]] RecordExtent findDataExtent(disk::ByteSpan record, std::uint64_t lowestVcn);

// Reads an extension record through source, checks its "FILE" signature, applies the
// update-sequence fixup and checks that it belongs to baseNumber. False otherwise.
[[nodiscard]] bool readExtensionRecord(RecordSource& source, std::uint64_t number, std::uint64_t baseNumber,
                                       std::span<std::uint8_t> out);

// The value of the base record's $ATTRIBUTE_LIST (fixup applied): inside the record when it is
// resident, else read through source into storage. complete = false when the list is damaged
// or could not be read whole (value then holds what was read); an empty value without a list.
struct AttributeListValue {
  disk::ByteSpan value;
  bool complete = true;
};
[[nodiscard]] AttributeListValue readAttributeListValue(disk::ByteSpan baseRecord, RecordSource& source,
                                                        std::vector<std::uint8_t>& storage);

// Reads the extension record holding the base record's $FILE_NAME, as its attribute list names
// it, into out (fixup applied, checked to belong to baseNumber). False when the list names none
// or the record cannot be read.
[[nodiscard]] bool readNameRecord(disk::ByteSpan baseRecord, std::uint64_t baseNumber, RecordSource& source,
                                  std::span<std::uint8_t> out);

// Gathers the data stream of the base record (fixup applied; number baseNumber) from its
// attribute list. Without a list, the extent of the base record alone. Never throws; a damaged
// list, record or extent only makes the result incomplete.
[[nodiscard]] DataExtents collectDataExtents(disk::ByteSpan baseRecord, std::uint64_t baseNumber, RecordSource& source);

}  // namespace vartena::ntfs
