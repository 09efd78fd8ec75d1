/*
 * Reads a FAT-32 directory and hands its entries to a visit function. walk() and walkDeleted()
 * check and read the first cluster; walkChain() then scans the buffer m_cluster, asks the FAT for
 * the next cluster and reads that, while takeEntry() decides whether 32 bytes are collected,
 * skipped, visited or the end. walkChain() expects its first cluster already in the buffer.
 * Long-name entries gather in m_run, across sector and cluster borders, until the short entry they
 * precede.
 */
#include "fat/fat_directory.h"

#include <algorithm>

namespace vartena::fat {
namespace {

// A "." entry: the name ".", padded, a directory naming firstCluster.
bool isDotEntryOf(disk::ByteSpan entry, std::uint32_t firstCluster) {
  // Comparing the full padded 11 bytes keeps ".." from passing as ".".
  if (!disk::bytesEqual(entry, 0, ".          ", 11) || (disk::le8(entry, 11) & kDirectoryBit) == 0) return false;
  // High word 0x0001 and low word 0x0020 give cluster 0x00010020.
  const std::uint32_t cluster = static_cast<std::uint32_t>(disk::le16(entry, 0x14)) << 16 | disk::le16(entry, 0x1A);
  return cluster == firstCluster;
}

// What a system may have written in a directory slot. A deleted directory's clusters may hold
// anything by now; the first entry that is not like this ends its walk.
bool plausibleEntry(disk::ByteSpan entry) {
  const std::uint8_t attribute = disk::le8(entry, 11);
  // Long-name entries hold UTF-16 text where the 8.3 name would be, so the byte checks below do
  // not apply to them.
  if (attribute == kLongNameAttribute) return true;
  if ((attribute & 0xC0) != 0) return false;
  for (std::size_t i = 0; i < 11; ++i) {
    const std::uint8_t b = disk::le8(entry, i);
    // FAT writes 0x05 as the first byte of a name that really begins with 0xE5, the mark of a
    // deleted entry.
    if (b < 0x20 && !(i == 0 && b == 0x05)) return false;
    // The dot is not in this list, because a deleted directory starts with its "." and ".."
    // entries and they must pass.
    if (std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(b)) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

// The load and the store are separate steps, so a counter may have only one writing thread. 99999
// becomes 100000, and the next call gives 1, so a running counter does not return to 0.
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
      m_cluster(std::size_t{layout.sectorsPerCluster} * disk::kSectorSize),
      m_bad(layout.sectorsPerCluster, false) {}

void FatDirectoryWalker::readCluster(std::uint32_t cluster) {
  std::fill(m_bad.begin(), m_bad.end(), false);
  const disk::Lba lba = m_layout.clusterLba(cluster);
  // A short read counts as a failure too, since the rest of the buffer would still hold the
  // previous cluster.
  const disk::TransferResult whole = m_device.read(lba, m_cluster);
  if (whole.ok && whole.bytes == m_cluster.size()) return;
  // Read again sector by sector, so that one bad sector costs only its own 16 entries.
  for (std::uint32_t s = 0; s < m_layout.sectorsPerCluster; ++s) {
    const disk::MutableByteSpan sector(m_cluster.data() + std::size_t{s} * disk::kSectorSize, disk::kSectorSize);
    const disk::TransferResult one = m_device.read(lba + s, sector);
    if (!one.ok || one.bytes != sector.size()) {
      std::fill(sector.begin(), sector.end(), std::uint8_t{0});
      m_bad[s] = true;
      ++m_unreadable;
    }
  }
}

bool FatDirectoryWalker::walk(std::uint32_t firstCluster, const Visit& visit) {
  // The range check comes first, so that a number outside the volume never reaches the bitmap.
  if (!m_fat.isCluster(firstCluster) || m_walked.testAndSet(firstCluster)) return false;
  readCluster(firstCluster);
  return walkChain(firstCluster, Mode::Live, visit);
}

bool FatDirectoryWalker::walkDeleted(std::uint32_t firstCluster, const Visit& visit) {
  // Only tests the bitmap here. The cluster is marked once its "." entry is confirmed, so a
  // rejected one stays open to another directory's chain.
  if (!m_fat.isCluster(firstCluster) || m_walked.test(firstCluster)) return false;
  readCluster(firstCluster);
  if (m_bad[0] || !isDotEntryOf(disk::ByteSpan(m_cluster).first(kFatEntrySize), firstCluster)) return false;
  m_walked.testAndSet(firstCluster);
  return walkChain(firstCluster, Mode::Deleted, visit);
}

bool FatDirectoryWalker::walkChain(std::uint32_t firstCluster, Mode mode, const Visit& visit) {
  // The previous directory may have ended in the middle of a long name, which must not attach to
  // the first entry of this one.
  m_run.clear();
  const std::uint64_t clusterBytes = std::uint64_t{m_layout.sectorsPerCluster} * disk::kSectorSize;
  // 65536 entries of 32 bytes are 2 MiB, so clusters of 4096 bytes allow 512 of them; the lower
  // bound of 1 covers very large clusters.
  const std::uint64_t maxClusters = std::max<std::uint64_t>(1, std::uint64_t{kMaxDirectoryEntries} * kFatEntrySize / clusterBytes);
  std::uint32_t cluster = firstCluster;
  bool beyondGap = false;
  for (std::uint64_t done = 1;; ++done) {
    const disk::Lba lba = m_layout.clusterLba(cluster);
    for (std::uint32_t s = 0; s < m_layout.sectorsPerCluster; ++s) {
      if (m_sectorsRead != nullptr) countSectorRead(*m_sectorsRead);
      if (m_bad[s]) {
        // Its zeros are no end of the directory; a long name cut by it is lost.
        m_run.clear();
        continue;
      }
      const disk::ByteSpan sector(m_cluster.data() + std::size_t{s} * disk::kSectorSize, disk::kSectorSize);
      for (std::size_t off = 0; off < disk::kSectorSize; off += kFatEntrySize) {
        if (!takeEntry(sector.subspan(off, kFatEntrySize), lba + s, static_cast<std::uint16_t>(off), beyondGap, mode,
                       visit)) {
          return true;
        }
      }
    }
    std::uint32_t next = 0;
    switch (m_fat.step(cluster, next)) {
      case ChainStep::Next:
        break;
      case ChainStep::Free:
        // A live directory whose chain breaks at cluster 120 goes on at 121, and from there on its
        // entries carry beyondGap.
        next = cluster + 1;
        if (mode == Mode::Live) {
          beyondGap = true;
        } else if (!m_fat.isCluster(next) || m_fat.entry(next) != 0) {
          // A deleted directory goes on only into clusters nothing owns now.
          return true;
        }
        break;
      case ChainStep::End:
      case ChainStep::Invalid:
        return true;
    }
    // done already includes the cluster just scanned. Live walks have no such limit and rely on
    // the bitmap check below to end.
    if (mode == Mode::Deleted && done >= maxClusters) return true;
    // A chain that returns on itself or runs into another directory ends here.
    if (!m_fat.isCluster(next) || m_walked.testAndSet(next)) return true;
    cluster = next;
    readCluster(cluster);
  }
}

bool FatDirectoryWalker::takeEntry(disk::ByteSpan entry, disk::Lba lba, std::uint16_t offset, bool beyondGap,
                                   Mode mode, const Visit& visit) {
  const std::uint8_t first = disk::le8(entry, 0);
  // Zero in the first byte marks the end of the directory, in both modes.
  if (first == 0) return false;
  if (mode == Mode::Deleted && !plausibleEntry(entry)) return false;
  const std::uint8_t attribute = disk::le8(entry, 11);
  if (attribute == kLongNameAttribute) {
    m_run.take(entry, lba, offset);
    return true;
  }
  // Volume labels (the label bit without the directory bit) and the "." and ".." entries.
  if ((attribute & (kVolumeLabelAttribute | kDirectoryBit)) == kVolumeLabelAttribute || first == '.') {
    // Drops collected long-name parts, so they cannot be joined to the next short entry.
    m_run.clear();
    return true;
  }

  // out holds views, not copies, and m_cluster and m_name are reused as the walk goes on, so visit
  // must copy what it keeps.
  FatDirEntry out;
  out.shortEntry = entry;
  const std::optional<std::u16string_view> longName = m_run.nameFor(entry);
  out.sectorLba = longName ? m_run.firstLba() : lba;
  out.offset = longName ? m_run.firstOffset() : offset;
  m_name.set(longName, entry);
  // Cleared only now, because the long name and its position above come from m_run.
  m_run.clear();
  out.name = m_name.local();
  out.fullName = m_name.utf8();
  out.isDirectory = (attribute & kDirectoryBit) != 0;
  // In a deleted directory the entries often keep their first byte, so the mode decides as well as
  // the mark.
  out.deleted = first == kDeletedMark || mode == Mode::Deleted;
  out.firstCluster = static_cast<std::uint32_t>(disk::le16(entry, 0x14)) << 16 | disk::le16(entry, 0x1A);
  out.size = disk::le32(entry, 0x1C);
  out.beyondGap = beyondGap;
  visit(out);
  return true;
}

}  // namespace vartena::fat
