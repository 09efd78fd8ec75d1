#include "diagnostics/mft_chain.h"

#include <utility>

namespace vartena::diagnostics {

std::optional<MftChain> MftChainTracker::record(disk::Lba lba, std::uint32_t number) {
  m_gap = 0;
  if (m_open) {
    MftChain& chain = *m_open;
    // Record n of a chain lies 2 × (n − first) sectors after its start; numbers below the first
    // cannot continue it.
    if (number >= chain.firstRecord && lba >= chain.startLba &&
        lba - chain.startLba == 2 * (std::uint64_t{number} - chain.firstRecord)) {
      chain.endLba = lba;
      if (number > chain.lastRecord) chain.lastRecord = number;
      return std::nullopt;
    }
  }
  std::optional<MftChain> closed = std::exchange(m_open, MftChain{lba, lba, number, number});
  return closed;
}

std::optional<MftChain> MftChainTracker::gap() {
  if (!m_open) return std::nullopt;
  if (++m_gap < kChainGapSectors) return std::nullopt;
  m_gap = 0;
  return std::exchange(m_open, std::nullopt);
}

std::optional<MftChain> MftChainTracker::finish() {
  m_gap = 0;
  return std::exchange(m_open, std::nullopt);
}

}  // namespace vartena::diagnostics
