/*
 * Fills a buffer with the start of a disk through the recovering reader.
 */
#include "diagnostics/mbr_report.h"

#include <algorithm>

namespace vartena::diagnostics {

bool readZeroTrack(disk::RecoveringReader& reader, std::uint64_t diskSectors, disk::MutableByteSpan buffer) {
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
  // A disk of 40 sectors gives 40, and the last 23 sectors of a full-size buffer stay zero.
  const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kMbrReportSectors, diskSectors));
  if (count == 0) return true;
  return reader.readWithRecovery(0, count, buffer.first(std::size_t{count} * disk::kSectorSize)).has_value();
}

}  // namespace vartena::diagnostics
