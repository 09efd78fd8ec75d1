/*
 * Checks a typed disk number and keeps a range of sectors valid while its start, end or count is
 * edited. Only the start and end LBA are stored; count and CHS are worked out from them, so the
 * forms cannot disagree. Each setter leaves start <= end < total, and the other setters rely on
 * that.
 */
#include "service/zero_form.h"

#include <algorithm>

namespace vartena::service {

ZeroDiskVerdict zeroDiskVerdict(const std::string& typed, const std::array<disk::DiskRecord, disk::kMaxDisks>& records,
                                const disk::SystemDisks& systemDisks, disk::DiskNumber& disk) {
  disk = -1;
  if (typed.empty()) return ZeroDiskVerdict::Empty;
  if (typed.size() > 1 || typed[0] > '8') return ZeroDiskVerdict::InvalidNumber;
  // "3" becomes disk 2. "0" becomes -1, which is not a valid number and ends as NoSuchDisk.
  const int n = typed[0] - '1';
  if (!disk::validDiskNumber(n)) return ZeroDiskVerdict::NoSuchDisk;
  disk = n;
  if (systemDisks.isSystemDisk(n)) return ZeroDiskVerdict::SystemDisk;
  if (systemDisks.isProgramDisk(n)) return ZeroDiskVerdict::ProgramDisk;
  const disk::DiskRecord& r = records[static_cast<std::size_t>(n)];
  if (!r.present) return ZeroDiskVerdict::NoSuchDisk;
  if (r.mediaKind == disk::MediaKind::Flash || r.serial.compare(0, 2, "Fl") == 0) return ZeroDiskVerdict::FlashMedia;
  return ZeroDiskVerdict::Accepted;
}

ZeroRangeForm::ZeroRangeForm(const disk::DiskRecord& record) : m_geometry(record.geometry) {
  // At least one sector, so that m_total - 1 cannot wrap round on a disk of size 0.
  m_total = std::max<std::uint64_t>(record.sizeBytes / disk::kSectorSize, 1);
  // Zero heads or sectors per track would make chsOf divide by zero.
  if (m_geometry.heads == 0) m_geometry.heads = 255;
  if (m_geometry.sectorsPerTrack == 0) m_geometry.sectorsPerTrack = 63;
  m_start = 0;
  m_end = m_total - 1;
}

disk::ChsAddress ZeroRangeForm::chsOf(disk::Lba lba) const {
  // Addresses past the last whole cylinder still have a cylinder of their own.
  disk::ChsAddress chs;
  // With 255 heads and 63 sectors, LBA 16065 is track 255: cylinder 1, head 0, sector 1.
  const std::uint64_t track = lba / m_geometry.sectorsPerTrack;
  chs.sector = static_cast<std::uint32_t>(lba % m_geometry.sectorsPerTrack + 1);
  chs.head = static_cast<std::uint32_t>(track % m_geometry.heads);
  chs.cylinder = static_cast<std::uint32_t>(std::min<std::uint64_t>(track / m_geometry.heads, UINT32_MAX));
  return chs;
}

disk::Lba ZeroRangeForm::lbaOf(const disk::ChsAddress& typed) const {
  disk::ChsAddress chs = typed;
  // A head too large means the end of that cylinder, whatever sector was typed: cylinder 0, head
  // 300 becomes head 254, sector 63, which is LBA 16064.
  if (chs.head >= m_geometry.heads) {
    chs.head = m_geometry.heads - 1;
    chs.sector = m_geometry.sectorsPerTrack;
  }
  if (chs.sector == 0) chs.sector = 1;
  if (chs.sector > m_geometry.sectorsPerTrack) chs.sector = m_geometry.sectorsPerTrack;
  const disk::Lba lba =
      (std::uint64_t{chs.cylinder} * m_geometry.heads + chs.head) * m_geometry.sectorsPerTrack + chs.sector - 1;
  return std::min<disk::Lba>(lba, m_total - 1);
}

void ZeroRangeForm::setStartLba(disk::Lba lba) { m_start = lba >= m_total || lba > m_end ? 0 : lba; }

void ZeroRangeForm::setStartChs(const disk::ChsAddress& chs) {
  const disk::Lba lba = lbaOf(chs);
  m_start = lba > m_end ? m_end : lba;
}

void ZeroRangeForm::setEndLba(disk::Lba lba) { m_end = std::max(std::min<disk::Lba>(lba, m_total - 1), m_start); }

void ZeroRangeForm::setEndChs(const disk::ChsAddress& chs) { setEndLba(lbaOf(chs)); }

void ZeroRangeForm::setCount(std::uint64_t count) {
  if (count == 0) count = 1;
  // At least 1, since the start lies on the disk. Limiting the count first keeps the sum from
  // overflowing: start 90 of 100 with count 50 ends at 99.
  const std::uint64_t room = m_total - m_start;
  m_end = m_start + std::min(count, room) - 1;
}

void ZeroRangeForm::setRange(disk::Lba start, disk::Lba end) {
  // The end is settled first because the start is then limited to it.
  m_end = std::min<disk::Lba>(end, m_total - 1);
  m_start = std::min(start, m_end);
}

}  // namespace vartena::service
