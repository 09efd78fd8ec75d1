/*
 * Loads the first FAT of a FAT-32 volume into memory and answers chain questions from that copy.
 * The layout bounds the cluster numbers, load reads just the sectors holding those entries, and
 * step classifies one entry at a time for countFragments. What a walk has visited is kept in the
 * caller's bitmap, so passing one bitmap to successive counts lets a later chain detect clusters
 * an earlier one took.
 */
#include "fat/fat_table.h"

#include <algorithm>
#include <new>
#include <string>

namespace vartena::fat {
namespace {

// Sector k of the table from the first copy, else from the second.
disk::Outcome readFatSector(disk::SectorDevice& device, const Fat32Layout& layout, std::uint32_t k,
                            std::vector<std::uint8_t>& bytes) {
  // The sector goes straight to its final place, so bytes must already be sized to hold sector k.
  const disk::MutableByteSpan sector(bytes.data() + std::size_t{k} * disk::kSectorSize, disk::kSectorSize);
  const disk::Lba first = layout.firstFatLba() + k;
  const disk::TransferResult r = device.read(first, sector);
  if (r.ok && r.bytes == sector.size()) return {};
  std::string message = "the file allocation table cannot be read at LBA " + std::to_string(first);
  if (layout.hasSecondFat()) {
    const disk::Lba copy = layout.secondFatLba() + k;
    const disk::TransferResult c = device.read(copy, sector);
    if (c.ok && c.bytes == sector.size()) return {};
    message += ", nor its copy at LBA " + std::to_string(copy);
  }
  // The system code is the first copy's, even when the second copy failed as well.
  return disk::makeError(disk::Status::IoError, message, r.systemCode);
}

}  // namespace

std::uint32_t Fat32Layout::highestCluster() const {
  const std::uint64_t entries = std::uint64_t{sectorsPerFat} * (disk::kSectorSize / 4);
  // Entries are numbered from 0, so the last one is entries - 1; a result of 1 means no usable
  // cluster, because valid numbers start at 2.
  std::uint64_t highest = entries == 0 ? 1 : entries - 1;
  if (volumeSectors != 0 && sectorsPerCluster != 0) {
    const std::uint64_t dataOffset = dataLba() - volumeStart;
    const std::uint64_t dataClusters = volumeSectors > dataOffset ? (volumeSectors - dataOffset) / sectorsPerCluster : 0;
    // Data clusters are numbered from 2, so 1000 of them end at cluster 1001. A volume too small
    // to reach its data area has 0 and yields 1.
    highest = std::min(highest, dataClusters + 1);
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(highest, 1), kFatEntryMask));
}

FatTable::FatTable(std::vector<std::uint8_t> bytes, std::uint32_t highestCluster) : m_bytes(std::move(bytes)) {
  const std::size_t entries = m_bytes.size() / 4;
  // Capping by the bytes really held keeps the entry of each number isCluster accepts inside
  // m_bytes, whatever highestCluster claims.
  const std::uint32_t tableHighest = entries == 0 ? 1 : static_cast<std::uint32_t>(std::min<std::size_t>(entries - 1, kFatEntryMask));
  m_highest = std::max<std::uint32_t>(1, std::min(highestCluster, tableHighest));
}

disk::Result<FatTable> FatTable::load(disk::SectorDevice& device, const Fat32Layout& layout) {
  if (layout.sectorsPerFat == 0 || layout.sectorsPerCluster == 0) {
    return disk::makeError(disk::Status::BadFormat, "FAT-32 volume without sectors per FAT or per cluster");
  }
  // Only the sectors holding entries of the volume's clusters: a damaged boot sector may claim a
  // FAT of terabytes, while the entries that can be used never take more than 1 GiB.
  const std::uint64_t entryBytes = (std::uint64_t{layout.highestCluster()} + 1) * 4;
  // Rounds up to whole sectors: a highest cluster of 1000 needs 1001 entries, 4004 bytes, which is
  // 8 sectors of 512 bytes.
  const auto sectors = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(layout.sectorsPerFat, (entryBytes + disk::kSectorSize - 1) / disk::kSectorSize));
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(std::size_t{sectors} * disk::kSectorSize);
  } catch (const std::bad_alloc&) {
    return disk::makeError(disk::Status::OutOfRange, "not enough memory for the file allocation table");
  }
  for (std::uint32_t done = 0; done < sectors;) {
    const std::uint32_t count = std::min(kFatReadSectors, sectors - done);
    const disk::MutableByteSpan part(bytes.data() + std::size_t{done} * disk::kSectorSize, std::size_t{count} * disk::kSectorSize);
    const disk::TransferResult r = device.read(layout.firstFatLba() + done, part);
    // One bad sector fails a whole transfer, so its sectors are read again singly and only the
    // unreadable ones come from the second copy.
    if (!r.ok || r.bytes < part.size()) {
      for (std::uint32_t k = done; k < done + count; ++k) {
        if (auto failed = readFatSector(device, layout, k, bytes); !failed.ok()) return failed.error();
      }
    }
    done += count;
  }
  return FatTable(std::move(bytes), layout.highestCluster());
}

ChainStep FatTable::step(std::uint32_t cluster, std::uint32_t& next) const {
  // An entry outside the table reads as 0 and so reports Free. next is written only for
  // ChainStep::Next.
  const std::uint32_t value = entry(cluster);
  if (value == 0) return ChainStep::Free;
  if (value >= kFatEndOfChain) return ChainStep::End;
  if (!isCluster(value)) return ChainStep::Invalid;
  next = value;
  return ChainStep::Next;
}

bool ClusterBitmap::testAndSet(std::uint32_t cluster) {
  const std::size_t word = cluster / 64;
  // Reporting an unmapped number as already marked makes a walk stop there instead of writing past
  // the words.
  if (word >= m_words.size()) return true;
  const std::uint64_t bit = std::uint64_t{1} << (cluster % 64);
  const bool was = (m_words[word] & bit) != 0;
  m_words[word] |= bit;
  return was;
}

bool ClusterBitmap::test(std::uint32_t cluster) const {
  const std::size_t word = cluster / 64;
  return word >= m_words.size() || (m_words[word] & (std::uint64_t{1} << (cluster % 64))) != 0;
}

std::uint16_t countFragments(const FatTable& fat, std::uint32_t firstCluster, ClusterBitmap& counted) {
  if (!fat.isCluster(firstCluster)) return tree::kBrokenChainFragments;
  std::uint32_t fragments = 1;
  std::uint32_t cluster = firstCluster;
  for (;;) {
    // Marking before stepping is what ends a loop: coming back to a cluster finds its bit set.
    // Marks stay set when the chain turns out broken.
    if (counted.testAndSet(cluster)) return tree::kBrokenChainFragments;
    std::uint32_t next = 0;
    switch (fat.step(cluster, next)) {
      case ChainStep::End:
        // Capped one below the broken value, so a heavily fragmented but whole chain is not taken
        // for a damaged one.
        return static_cast<std::uint16_t>(std::min<std::uint32_t>(fragments, tree::kBrokenChainFragments - 1));
      case ChainStep::Free:
      case ChainStep::Invalid:
        return tree::kBrokenChainFragments;
      case ChainStep::Next:
        // The chain 5, 6, 9, 10 counts 2: only the step from 6 to 9 leaves the sequence.
        if (next != cluster + 1 && fragments < tree::kBrokenChainFragments) ++fragments;
        cluster = next;
        break;
    }
  }
}

}  // namespace vartena::fat
