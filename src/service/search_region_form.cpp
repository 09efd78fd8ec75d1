/*
 * Converts between LBA and cylinder, head and sector, and keeps the search region valid after each
 * edit. Only the LBA values are stored, so both forms agree, and the setters preserve start < end
 * <= total.
 */
#include "service/search_region_form.h"

#include <algorithm>

namespace vartena::service {

SearchRegionForm::SearchRegionForm(std::uint64_t totalSectors, std::uint32_t heads, std::uint32_t sectorsPerTrack)
    : m_total(std::max<std::uint64_t>(totalSectors, 1)),
      m_heads(heads == 0 ? 255 : heads),
      m_sectorsPerTrack(sectorsPerTrack == 0 ? 63 : sectorsPerTrack),
      m_start(0),
      m_end(m_total) {}

disk::ChsAddress SearchRegionForm::chsOf(disk::Lba lba) const {
  const std::uint64_t track = lba / m_sectorsPerTrack;
  disk::ChsAddress chs;
  chs.cylinder = static_cast<std::uint32_t>(std::min<std::uint64_t>(track / m_heads, UINT32_MAX));
  chs.head = static_cast<std::uint32_t>(track % m_heads);
  chs.sector = static_cast<std::uint32_t>(lba % m_sectorsPerTrack + 1);
  return chs;
}

// Head and sector are forced into the geometry; a sector of 0 becomes 1, so the final subtraction
// cannot wrap.
disk::Lba SearchRegionForm::lbaOf(const disk::ChsAddress& chs) const {
  const std::uint32_t head = std::min(chs.head, m_heads - 1);
  const std::uint32_t sector = std::clamp<std::uint32_t>(chs.sector, 1, m_sectorsPerTrack);
  return (std::uint64_t{chs.cylinder} * m_heads + head) * m_sectorsPerTrack + sector - 1;
}

// The end is at least 1, so end - 1 is valid. With the end at 100, a start of 500 becomes 99; to
// move the region up, set the end first.
void SearchRegionForm::setStartLba(disk::Lba lba) { m_start = std::min(lba, m_end - 1); }

void SearchRegionForm::setStartChs(const disk::ChsAddress& chs) { setStartLba(lbaOf(chs)); }

void SearchRegionForm::setEndLba(disk::Lba lba) { m_end = std::clamp<disk::Lba>(lba, m_start + 1, m_total); }

void SearchRegionForm::setEndChs(const disk::ChsAddress& chs) { setEndLba(lbaOf(chs)); }

}  // namespace vartena::service
