// The choice of what to zero, as the dialog VHD takes it: the disk number typed as one digit,
// checked against the disks the run may not zero, and the range in its three forms (CHS, LBA,
// count) kept in agreement with the disk's geometry. The whole disk is its real size, so no
// sector past the last whole cylinder (the backup GPT among them) is left out.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "disk/disk_catalogue.h"
#include "disk/system_disks.h"

namespace vartena::service {

enum class ZeroDiskVerdict {
  Empty,          // nothing typed yet
  InvalidNumber,  // more than one character, or one above "8"
  NoSuchDisk,     // "0", or a number without a disk
  SystemDisk,
  ProgramDisk,
  FlashMedia,
  Accepted,
};

// "1" to "8" name disks 0 to 7. disk is set for every verdict that names one.
ZeroDiskVerdict zeroDiskVerdict(const std::string& typed, const std::array<disk::DiskRecord, disk::kMaxDisks>& records,
                                const disk::SystemDisks& systemDisks, disk::DiskNumber& disk);

// The range of one disk in its forms. Every setter corrects the others.
class ZeroRangeForm {
 public:
  ZeroRangeForm() = default;
  // The whole disk: LBA 0 to the last sector of its real size.
  explicit ZeroRangeForm(const disk::DiskRecord& record);

  disk::Lba start() const { return m_start; }
  disk::Lba end() const { return m_end; }
  std::uint64_t count() const { return m_end - m_start + 1; }
  std::uint64_t totalSectors() const { return m_total; }
  disk::ChsAddress startChs() const { return chsOf(m_start); }
  disk::ChsAddress endChs() const { return chsOf(m_end); }

  // A start beyond the disk or beyond the end becomes 0.
  void setStartLba(disk::Lba lba);
  // A start typed as CHS that lies beyond the end becomes the end (one sector).
  void setStartChs(const disk::ChsAddress& chs);
  // An end beyond the disk becomes its last sector; an end below the start, the start.
  void setEndLba(disk::Lba lba);
  void setEndChs(const disk::ChsAddress& chs);
  // end = start + count - 1, cut at the last sector; a count of 0 is one sector.
  void setCount(std::uint64_t count);
  // The range of a resume record.
  void setRange(disk::Lba start, disk::Lba end);

 private:
  disk::ChsAddress chsOf(disk::Lba lba) const;
  disk::Lba lbaOf(const disk::ChsAddress& chs) const;
  disk::DiskGeometry m_geometry;
  std::uint64_t m_total = 1;
  disk::Lba m_start = 0;
  disk::Lba m_end = 0;
};

}  // namespace vartena::service
