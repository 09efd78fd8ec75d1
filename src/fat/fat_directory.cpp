#include "fat/fat_directory.h"

#include <algorithm>
#include <cstring>

#include "texts/utf16_local.h"

namespace vartena::fat {
namespace {

constexpr std::uint8_t kDeletedMark = 0xE5;
constexpr std::uint8_t kLongNameAttribute = 0x0F;
constexpr std::uint8_t kVolumeLabelAttribute = 0x08;
constexpr std::uint8_t kDirectoryBit = 0x10;
constexpr std::uint8_t kLastLongNameEntry = 0x40;

// Where the 13 UTF-16 characters of a long-name entry lie: 5 at 1, 6 at 14, 2 at 28.
constexpr std::array<std::size_t, 13> kLongNameCharOffsets{1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

}  // namespace

std::uint8_t shortNameChecksum(disk::ByteSpan name11) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < 11; ++i) {
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) | (sum >> 1));
    sum = static_cast<std::uint8_t>(sum + disk::le8(name11, i));
  }
  return sum;
}

std::size_t formatShortName(disk::ByteSpan entry, std::array<char, 13>& out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < 8 && disk::le8(entry, i) != ' '; ++i) out[n++] = static_cast<char>(disk::le8(entry, i));
  const bool noExtension = disk::le8(entry, 8) == ' ' && disk::le8(entry, 9) == ' ';
  out[n++] = noExtension ? ' ' : '.';
  for (std::size_t i = 8; i < 11; ++i) out[n++] = static_cast<char>(disk::le8(entry, i));
  out[n] = '\0';
  return n;
}

void countSectorRead(std::atomic<std::uint32_t>& counter) {
  const std::uint32_t v = counter.load(std::memory_order_relaxed);
  counter.store(v >= kSectorsReadWrap ? 1 : v + 1, std::memory_order_relaxed);
}

FatDirectoryWalker::FatDirectoryWalker(disk::SectorDevice& device, const Fat32Layout& layout, const FatTable& fat,
                                       ClusterBitmap& walked, std::atomic<std::uint32_t>* sectorsRead)
    : m_device(device),
      m_layout(layout),
      m_fat(fat),
      m_walked(walked),
      m_sectorsRead(sectorsRead),
      m_cluster(std::size_t{layout.sectorsPerCluster} * disk::kSectorSize) {}

bool FatDirectoryWalker::readCluster(std::uint32_t cluster) {
  const disk::Lba lba = m_layout.clusterLba(cluster);
  const disk::TransferResult whole = m_device.read(lba, m_cluster);
  if (whole.ok && whole.bytes == m_cluster.size()) return true;
  // Read again sector by sector, so that one bad sector costs only its own 16 entries.
  for (std::uint32_t s = 0; s < m_layout.sectorsPerCluster; ++s) {
    const disk::MutableByteSpan sector(m_cluster.data() + std::size_t{s} * disk::kSectorSize, disk::kSectorSize);
    const disk::TransferResult one = m_device.read(lba + s, sector);
    if (!one.ok) std::fill(sector.begin(), sector.end(), std::uint8_t{0});
  }
  return false;
}

bool FatDirectoryWalker::walk(std::uint32_t firstCluster, const Visit& visit) {
  if (!m_fat.isCluster(firstCluster) || m_walked.testAndSet(firstCluster)) return false;
  clearLongName();
  std::uint32_t cluster = firstCluster;
  bool beyondGap = false;
  for (;;) {
    (void)readCluster(cluster);
    const disk::Lba lba = m_layout.clusterLba(cluster);
    for (std::uint32_t s = 0; s < m_layout.sectorsPerCluster; ++s) {
      if (m_sectorsRead != nullptr) countSectorRead(*m_sectorsRead);
      const disk::ByteSpan sector(m_cluster.data() + std::size_t{s} * disk::kSectorSize, disk::kSectorSize);
      for (std::size_t off = 0; off < disk::kSectorSize; off += kFatEntrySize) {
        if (!takeEntry(sector.subspan(off, kFatEntrySize), lba + s, static_cast<std::uint16_t>(off), beyondGap, visit)) {
          return true;
        }
      }
    }
    std::uint32_t next = 0;
    switch (m_fat.step(cluster, next)) {
      case ChainStep::Next:
        break;
      case ChainStep::Free:
        next = cluster + 1;
        beyondGap = true;
        break;
      case ChainStep::End:
      case ChainStep::Invalid:
        return true;
    }
    // A chain that returns on itself or runs into another directory ends here.
    if (!m_fat.isCluster(next) || m_walked.testAndSet(next)) return true;
    cluster = next;
  }
}

bool FatDirectoryWalker::takeEntry(disk::ByteSpan entry, disk::Lba lba, std::uint16_t offset, bool beyondGap,
                                   const Visit& visit) {
  const std::uint8_t first = entry[0];
  if (first == 0) return false;
  const std::uint8_t attribute = entry[11];
  if (attribute == kVolumeLabelAttribute || first == '.') return true;
  if (attribute == kLongNameAttribute) {
    if (first != kDeletedMark) takeLongNameEntry(entry, lba, offset);
    return true;
  }
  if (first == kDeletedMark) {
    // Long-name entries left before a deleted entry belong to it, not to the next one.
    clearLongName();
    return true;
  }

  FatDirEntry out;
  out.shortEntry = entry;
  std::size_t length = 0;
  if (m_slotCount > 0 && !m_slotOverflow && shortNameChecksum(entry) == m_checksum) {
    for (std::size_t i = 0; i < m_slotCount; ++i) {
      std::memcpy(m_name.data() + i * kLongNameSlotChars, m_slots.data() + (m_slotCount - 1 - i) * kLongNameSlotChars,
                  kLongNameSlotChars);
    }
    const std::size_t total = m_slotCount * kLongNameSlotChars;
    length = static_cast<std::size_t>(std::find(m_name.begin(), m_name.begin() + total, '\0') - m_name.begin());
    out.sectorLba = m_longNameLba;
    out.offset = m_longNameOffset;
  } else {
    std::array<char, 13> shortName{};
    length = formatShortName(entry, shortName);
    length = static_cast<std::size_t>(std::find(shortName.begin(), shortName.begin() + length, '\0') - shortName.begin());
    std::memcpy(m_name.data(), shortName.data(), length);
    out.sectorLba = lba;
    out.offset = offset;
  }
  clearLongName();
  if (length > 0 && static_cast<std::uint8_t>(m_name[0]) == kDeletedMark) m_name[0] = 'x';
  out.name = std::string_view(m_name.data(), length);
  out.isDirectory = (attribute & kDirectoryBit) != 0;
  out.firstCluster = static_cast<std::uint32_t>(disk::le16(entry, 0x14)) << 16 | disk::le16(entry, 0x1A);
  out.size = disk::le32(entry, 0x1C);
  out.beyondGap = beyondGap;
  visit(out);
  return true;
}

void FatDirectoryWalker::takeLongNameEntry(disk::ByteSpan entry, disk::Lba lba, std::uint16_t offset) {
  // The entry that carries the last slot of a name starts a new run, whatever was collected before.
  if ((entry[0] & kLastLongNameEntry) != 0) clearLongName();
  if (m_slotCount == 0) {
    m_checksum = entry[13];
    m_longNameLba = lba;
    m_longNameOffset = offset;
  }
  if (m_slotCount == kMaxLongNameSlots) {
    m_slotOverflow = true;
    return;
  }
  std::array<std::uint8_t, kLongNameSlotChars * 2> units{};
  for (std::size_t i = 0; i < kLongNameSlotChars; ++i) {
    units[2 * i] = entry[kLongNameCharOffsets[i]];
    units[2 * i + 1] = entry[kLongNameCharOffsets[i] + 1];
  }
  std::array<char, kLongNameSlotChars + 1> text{};
  const std::size_t n = texts::utf16ToLocal(units.data(), kLongNameSlotChars, text.data(), text.size());
  char* slot = m_slots.data() + m_slotCount * kLongNameSlotChars;
  std::memset(slot, 0, kLongNameSlotChars);
  std::memcpy(slot, text.data(), std::min(n, kLongNameSlotChars));
  ++m_slotCount;
}

void FatDirectoryWalker::clearLongName() {
  m_slotCount = 0;
  m_slotOverflow = false;
}

}  // namespace vartena::fat
