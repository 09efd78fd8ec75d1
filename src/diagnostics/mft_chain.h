// Following the MFT through the sectors of a scan: FILE records whose positions agree with their
// numbers (record n two sectors after record n - 1) form a chain; a record that does not fit
// closes the chain and opens the next, and a long run of sectors without a record closes it too.
#pragma once

#include <cstdint>
#include <optional>

#include "disk/disk_types.h"

namespace vartena::diagnostics {

// Sectors without a record after which an open chain is closed.
constexpr std::uint32_t kChainGapSectors = 1000;

struct MftChain {
  disk::Lba startLba = 0;
  disk::Lba endLba = 0;  // the first sector of the chain's last record
  std::uint32_t firstRecord = 0;
  std::uint32_t lastRecord = 0;

  // last - first + 1, as the STRING report counts a chain.
  std::uint64_t recordCount() const { return std::uint64_t{lastRecord} - firstRecord + 1; }
};

class MftChainTracker {
 public:
  // A decoded FILE record (in use or deleted) at lba. Returns the chain it closed, if any.
  std::optional<MftChain> record(disk::Lba lba, std::uint32_t number);
  // A sector that holds no decodable record. Returns the chain closed by the gap, if any.
  std::optional<MftChain> gap();
  // Ends the scan: the chain still open, if any.
  std::optional<MftChain> finish();

  const std::optional<MftChain>& open() const { return m_open; }

 private:
  std::optional<MftChain> m_open;
  std::uint32_t m_gap = 0;
};

}  // namespace vartena::diagnostics
