/*
 * Recognises FAT-32 structures sector by sector and keeps the state that links one sector to
 * another. isFatTableStart and isFatDirectorySector judge a single sector and remember nothing.
 * FatTablePairing holds boot-sector data and the last unpaired table, so a boot sector must be
 * reported before its tables for its size to count. FatDirectoryTracker holds one open run and
 * hands it over once, when something closes it, so the caller must use each returned run.
 */
#include "diagnostics/fat_structures.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vartena::diagnostics {
namespace {

using disk::le16;
using disk::le32;
using disk::le8;

constexpr std::size_t kRememberedBootSectors = 64;

// A list of whole values, not a bit mask: 0x06 (hidden and system) passes, while 0x04 (system
// alone) and any value with bit 0x40 or 0x80 fails.
bool validAttribute(std::uint8_t a) {
  switch (a) {
    case 0x00: case 0x01: case 0x02: case 0x03: case 0x06: case 0x07: case 0x08: case 0x0F: case 0x10: case 0x11:
    case 0x12: case 0x16: case 0x20: case 0x21: case 0x22: case 0x26: case 0x27: case 0x28: case 0x2A: case 0x2B:
    case 0x2D:
      return true;
    default:
      return false;
  }
}

// 0x08 and 0x10 mark a lower-case base name and extension. Long-name entries hold a zero type byte
// at this offset, so they pass the same test.
bool validCaseFlags(std::uint8_t c) { return c == 0 || c == 0x08 || c == 0x10 || c == 0x18; }

bool validNameByte(std::uint8_t c) {
  if (c >= 0x80) return true;  // OEM code page letters
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return true;
  // strchr also finds the terminating zero of its string, so a zero byte has to be excluded
  // separately. Lower-case letters and the dot fail.
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

bool isDotEntry(disk::ByteSpan e, std::size_t dots) {
  for (std::size_t i = 0; i < 11; ++i)
    if (le8(e, i) != (i < dots ? '.' : ' ')) return false;
  return true;
}

bool validShortName(disk::ByteSpan e) {
  if (isDotEntry(e, 1) || isDotEntry(e, 2)) return true;
  const std::uint8_t first = le8(e, 0);
  if (first == ' ') return false;
  // 0x05 stands for a real first character 0xE5, which would otherwise read as the deletion mark.
  if (first != kDeletedEntryMark && first != 0x05 && !validNameByte(first)) return false;
  for (std::size_t i = 1; i < 11; ++i)
    if (!validNameByte(le8(e, i))) return false;
  return true;
}

}  // namespace

bool isFatTableStart(disk::ByteSpan s) {
  if (s.size() < 512) return false;
  // The top four bits of a FAT-32 entry are reserved and are masked out. The low byte must be F8,
  // so a table with another media byte is not recognised.
  if ((le32(s, 0) & 0x0FFFFFFFu) != 0x0FFFFFF8u) return false;
  if ((le32(s, 4) & 0x03FFFFFFu) != 0x03FFFFFFu) return false;
  for (std::size_t i = 2; i < 128; ++i) {
    // Entries are little-endian, so byte 3 of each is its top byte: a link 0x00000003 and an end
    // mark 0x0FFFFFFF both pass.
    const std::uint8_t top = le8(s, i * 4 + 3);
    if (top != 0 && top != 0x0F) return false;
  }
  return true;
}

void FatTablePairing::bootSector(disk::Lba lba, std::uint16_t reservedSectors, std::uint32_t fatSectors) {
  // Drops the oldest entry, which bounds both the memory and the linear search in fatSizeAt.
  if (m_tables.size() >= kRememberedBootSectors) m_tables.erase(m_tables.begin());
  m_tables.emplace_back(lba + reservedSectors, fatSectors);
}

std::optional<std::uint32_t> FatTablePairing::fatSizeAt(disk::Lba firstTableLba) const {
  // Newest first, so a boot sector seen later overrides an earlier one that gives the same table
  // start; the partition slots are asked only when none matches.
  for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
    if (it->first == firstTableLba) return it->second;
  if (m_disk != nullptr) {
    for (int s = 0; s < m_disk->slotCount && s < disk::kSlotsPerDisk; ++s) {
      const disk::LogicalDisk& slot = m_disk->slots[static_cast<std::size_t>(s)];
      const disk::Lba start = slot.wholeDisk ? 0 : slot.startLba;
      if (slot.fsKind == disk::FsKind::Fat32 && start + slot.reservedSectors == firstTableLba) return slot.fatSectors;
    }
  }
  return std::nullopt;
}

// With a first table at 95 and a known size of 1000, a start at 1095 is the second, at distance
// 1000; a start at 500 becomes the new first. When the size is known the contents are not
// compared. A pair once found is forgotten, so the next start counts as a first.
FatTablePairing::Verdict FatTablePairing::tableStart(disk::Lba lba, disk::ByteSpan sector) {
  if (m_first && lba > *m_first) {
    const std::uint64_t distance = lba - *m_first;
    const bool second = m_firstSize ? distance == *m_firstSize
                                    : sector.size() >= 512 && std::equal(m_firstSector.begin(), m_firstSector.end(),
                                                                         sector.begin());
    if (second) {
      m_first.reset();
      return {true, distance};
    }
  }
  m_first = lba;
  m_firstSize = fatSizeAt(lba);
  std::copy_n(sector.begin(), std::min<std::size_t>(sector.size(), m_firstSector.size()), m_firstSector.begin());
  return {};
}

bool isFatDirectorySector(disk::ByteSpan s) {
  // A sector whose first entry is free has no short entry before it: no directory sector. Most
  // sectors of a disk (zeros) end here.
  if (s.size() < 512 || le8(s, 0) == 0) return false;
  for (std::size_t i = 0; i < kDirEntriesPerSector; ++i) {
    const disk::ByteSpan e = s.subspan(i * 32, 32);
    if (!validCaseFlags(le8(e, 0x0C)) || !validAttribute(le8(e, 0x0B))) return false;
  }
  std::size_t shortEntries = 0;
  for (std::size_t i = 0; i < kDirEntriesPerSector; ++i) {
    const disk::ByteSpan e = s.subspan(i * 32, 32);
    // A zero first byte ends the directory, so the names after it are not judged.
    if (le8(e, 0) == 0) break;
    // Long-name entries are not counted: a sector holding nothing else is refused.
    if (le8(e, 0x0B) == kLongNameAttribute) continue;
    if (!validShortName(e)) return false;
    ++shortEntries;
  }
  return shortEntries > 0;
}

std::uint32_t entryCluster(disk::ByteSpan entry) {
  // High word 2 and low word 0x10 give cluster 0x20010.
  return (static_cast<std::uint32_t>(le16(entry, 0x14)) << 16) | le16(entry, 0x1A);
}

// The sector must hold at least 64 bytes, as its first two entries are read unchecked.
std::optional<FatDirectoryRun> FatDirectoryTracker::directorySector(disk::Lba lba, disk::ByteSpan sector) {
  if (isDotEntry(sector.subspan(0, 32), 1) && isDotEntry(sector.subspan(32, 32), 2)) {
    FatDirectoryRun run;
    run.startLba = lba;
    run.ownCluster = entryCluster(sector.subspan(0, 32));
    run.parentCluster = entryCluster(sector.subspan(32, 32));
    // FAT writes cluster 0 in ".." when the parent is the root directory.
    run.kind = run.parentCluster == 0 ? DirTableKind::RootChild : DirTableKind::Subdirectory;
    run.sectors = 1;
    return std::exchange(m_open, run);
  }
  if (m_open) {
    // The LBA is not compared with the run's: runs stay contiguous only if the caller reports the
    // sectors in between through otherSector.
    ++m_open->sectors;
    return std::nullopt;
  }
  m_open = FatDirectoryRun{lba, DirTableKind::Fragment, 0, 0, 1};
  return std::nullopt;
}

std::optional<FatDirectoryRun> FatDirectoryTracker::otherSector() { return std::exchange(m_open, std::nullopt); }

}  // namespace vartena::diagnostics
