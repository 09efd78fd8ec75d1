/*
 * Forces a requested range, or a single record number, into the records that exist, without
 * keeping state.
 */
#include "photo/extract_range.h"

namespace vartena::photo {

RangeCheck checkExtractRange(ExtractRange& range, std::uint64_t count) {
  if (range.first == 0 || range.first > count || range.amount == 0) {
    range = {1, count};
    return RangeCheck::Reset;
  }
  // first is 1..count here, so nothing wraps: starting at 8 of 10 leaves 10 - 8 + 1 = 3.
  if (range.amount > count - range.first + 1) {
    range.amount = count - range.first + 1;
    return RangeCheck::Corrected;
  }
  return RangeCheck::Accepted;
}

std::uint64_t clampRecordNumber(std::uint64_t typed, std::uint64_t count) {
  if (typed < 1 || count == 0) return 1;
  return typed > count ? count : typed;
}

}  // namespace vartena::photo
