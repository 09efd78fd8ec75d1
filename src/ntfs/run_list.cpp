/*
 * Turns the packed runlist bytes of an NTFS attribute into absolute cluster runs and notes their
 * first, lowest and end clusters.
 */
#include "ntfs/run_list.h"

namespace vartena::ntfs {

// The last element of runs is kept for the terminator, so n elements hold at most n - 1 runs. Runs
// decoded before an error stay in the array and the count. The hex bytes 11 08 64 11 04 F6 00 give
// 8 clusters at 100, then 4 at 90 (100 - 10), with lowestLcn 90 and highestEnd 108.
RunListSummary decodeRunList(disk::ByteSpan bytes, std::size_t offset, std::span<DataRun> runs) {
  RunListSummary summary;
  if (runs.empty()) {
    summary.errorCode = 8;
    return summary;
  }
  const std::size_t capacity = runs.size() - 1;
  std::uint64_t lcn = 0;
  std::size_t count = 0;
  bool haveExtent = false;
  std::size_t pos = offset;
  const std::size_t size = bytes.size();
  const std::uint8_t* data = bytes.data();
  for (;;) {
    if (pos >= size) {
      summary.errorCode = 8;
      break;
    }
    const std::uint8_t header = data[pos];
    if (header == 0) break;
    const unsigned lengthBytes = header & 0x0Fu;
    const unsigned offsetBytes = header >> 4;
    if (lengthBytes == 0) {
      summary.errorCode = 10;
      break;
    }
    if (lengthBytes >= 9) {
      summary.errorCode = 11;
      break;
    }
    if (offsetBytes >= 9) {
      summary.errorCode = 12;
      break;
    }
    const std::size_t fields = pos + 1;
    if (size - fields < lengthBytes + offsetBytes) {
      summary.errorCode = 8;
      break;
    }
    std::uint64_t length = 0;
    for (unsigned i = 0; i < lengthBytes; ++i) length |= std::uint64_t{data[fields + i]} << (8 * i);
    std::uint64_t delta = 0;
    for (unsigned i = 0; i < offsetBytes; ++i) delta |= std::uint64_t{data[fields + lengthBytes + i]} << (8 * i);
    // Sign taken from the top bit of the field's last byte.
    if (offsetBytes > 0 && offsetBytes < 8 && (data[fields + lengthBytes + offsetBytes - 1] & 0x80u) != 0) {
      // An 8-byte field already fills delta, and a shift by 64 would be undefined.
      delta |= ~std::uint64_t{0} << (8 * offsetBytes);
    }
    pos = fields + lengthBytes + offsetBytes;

    std::uint64_t runLcn = kSparseLcn;
    // A zero or absent offset means a sparse run; lcn stays, so the next offset counts from the
    // same place.
    if (delta != 0) {
      lcn += delta;  // unsigned wrap-around gives two's-complement subtraction
      runLcn = lcn;
    }
    // Skipped only after its offset has moved lcn, on which later runs build.
    if (length == 0) continue;
    if (count == capacity) {
      summary.errorCode = 8;
      break;
    }
    runs[count] = DataRun{length, runLcn};
    if (count == 0) summary.firstLcn = runLcn;
    ++count;
    if (runLcn != kSparseLcn) {
      const std::uint64_t end = runLcn + length;
      if (!haveExtent) {
        summary.lowestLcn = runLcn;
        summary.highestEnd = end;
        haveExtent = true;
      } else {
        if (runLcn < summary.lowestLcn) summary.lowestLcn = runLcn;
        if (end > summary.highestEnd) summary.highestEnd = end;
      }
    }
  }
  runs[count] = DataRun{};
  summary.runCount = static_cast<std::uint16_t>(count);
  return summary;
}

}  // namespace vartena::ntfs
