/*
 * Matches base records with the extension records holding their names. The note calls fill two
 * independent lists in any order; pairs() sorts the names and looks each base up by binary search,
 * so it finds only what was noted before the call. Both lists are kept.
 */
#include "ntfs/split_name_records.h"

#include <algorithm>

namespace vartena::ntfs {

void SplitNameRecords::noteBase(std::uint32_t recordNumber, std::uint16_t sequence, bool inUse, disk::Lba lba) {
  m_bases.push_back(Base{recordNumber, sequence, inUse, lba});
}

void SplitNameRecords::noteNameRecord(std::uint64_t baseReference, disk::Lba lba) {
  m_names.push_back(NameRecord{baseReference & 0xFFFFFFFFFFFFULL, static_cast<std::uint16_t>(baseReference >> 48), lba});
}

std::vector<SplitNameRecords::Pair> SplitNameRecords::pairs() {
  std::vector<Pair> out;
  if (m_bases.empty() || m_names.empty()) return out;
  // A stable sort keeps names of equal number in noting order, so the first one noted wins below.
  std::stable_sort(m_names.begin(), m_names.end(),
                   [](const NameRecord& a, const NameRecord& b) { return a.baseNumber < b.baseNumber; });
  for (const Base& base : m_bases) {
    auto it = std::lower_bound(m_names.begin(), m_names.end(), std::uint64_t{base.recordNumber},
                               [](const NameRecord& n, std::uint64_t number) { return n.baseNumber < number; });
    const NameRecord* exact = nullptr;
    const NameRecord* previous = nullptr;
    for (; it != m_names.end() && it->baseNumber == base.recordNumber; ++it) {
      if (it->sequence == base.sequence && exact == nullptr) exact = &*it;
      // The cast wraps at 16 bits, so sequence 65535 counts as the one before 0.
      if (!base.inUse && static_cast<std::uint16_t>(it->sequence + 1) == base.sequence && previous == nullptr)
        previous = &*it;
    }
    const NameRecord* chosen = exact != nullptr ? exact : previous;
    if (chosen != nullptr) out.push_back(Pair{base.lba, chosen->lba});
  }
  return out;
}

}  // namespace vartena::ntfs
