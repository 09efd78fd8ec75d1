// The record numbers a viewer and an extraction work on: the range of the dialog SN and the
// number typed into the viewer's "№" field.
#pragma once

#include <cstdint>

namespace vartena::photo {

struct ExtractRange {
  std::uint64_t first = 1;   // record number, from 1
  std::uint64_t amount = 0;
};

enum class RangeCheck {
  Accepted,  // the range can be extracted as it stands
  Reset,     // a start of 0 or beyond the count, or an amount of 0: the fields go back to 1 and count
  Corrected, // the amount reached past the last record and was cut
};

RangeCheck checkExtractRange(ExtractRange& range, std::uint64_t count);

// A typed record number brought into 1..count (1 when count is 0).
std::uint64_t clampRecordNumber(std::uint64_t typed, std::uint64_t count);

}  // namespace vartena::photo
