// The MBR report: sectors 0 to 62 of the scanned disk (the zero track), 32,256 bytes; sectors
// that cannot be read, or lie beyond a small disk's end, are zeros.
#pragma once

#include <cstdint>

#include "disk/read_recovery.h"

namespace vartena::diagnostics {

constexpr std::uint32_t kMbrReportSectors = 63;

// Reads the zero track through the reader. Returns false when the disk was given up.
[[nodiscard]] bool readZeroTrack(disk::RecoveringReader& reader, std::uint64_t diskSectors,
                                 disk::MutableByteSpan buffer);

}  // namespace vartena::diagnostics
