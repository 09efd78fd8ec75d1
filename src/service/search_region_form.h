// The region of a sector search as the dialog takes it: the start and the end (sectors start to
// end - 1), each typed as an LBA or as cylinder, head and sector in the disk's own geometry, the
// forms kept in agreement, within the disk, and the start always before the end.
#pragma once

#include <cstdint>

#include "disk/disk_types.h"
#include "service/sector_search.h"

namespace vartena::service {

class SearchRegionForm {
 public:
  SearchRegionForm() = default;
  // The whole disk: LBA 0 to its sector count. Heads and sectors per track of 0 count as 255 and 63.
  SearchRegionForm(std::uint64_t totalSectors, std::uint32_t heads, std::uint32_t sectorsPerTrack);

  SearchRegion region() const { return {m_start, m_end}; }
  disk::Lba start() const { return m_start; }
  disk::Lba end() const { return m_end; }
  disk::ChsAddress startChs() const { return chsOf(m_start); }
  disk::ChsAddress endChs() const { return chsOf(m_end); }

  // A start at or past the end becomes the sector before the end.
  void setStartLba(disk::Lba lba);
  void setStartChs(const disk::ChsAddress& chs);
  // An end past the disk becomes its sector count; one at or before the start, the sector after it.
  void setEndLba(disk::Lba lba);
  void setEndChs(const disk::ChsAddress& chs);

 private:
  disk::ChsAddress chsOf(disk::Lba lba) const;
  disk::Lba lbaOf(const disk::ChsAddress& chs) const;
  std::uint64_t m_total = 1;
  std::uint32_t m_heads = 255;
  std::uint32_t m_sectorsPerTrack = 63;
  disk::Lba m_start = 0;
  disk::Lba m_end = 1;
};

}  // namespace vartena::service
