// The file allocation table of a FAT-32 volume, held whole in memory for the directory walk:
// the volume's layout, the chain steps of its entries, a bitmap of clusters already walked and
// the fragment count of a chain. Every chain step is checked against the table's bounds, so a
// damaged table can neither send a walk outside it nor keep it going forever.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/le_bytes.h"
#include "disk/result.h"
#include "disk/sector_device.h"
#include "tree/fat_tree_record.h"

namespace vartena::fat {

constexpr std::uint32_t kFatEntryMask = 0x0FFFFFFFu;
constexpr std::uint32_t kFatEndOfChain = 0x0FFFFFF8u;   // this value and above end a chain
using tree::kBrokenChainFragments;
constexpr std::uint32_t kFatReadSectors = 128;           // sectors per transfer when loading the table

// The layout of a FAT-32 volume.
struct Fat32Layout {
  disk::Lba volumeStart = 0;  // 0 for a whole-disk volume
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t reservedSectors = 0;
  std::uint32_t sectorsPerFat = 0;
  std::uint32_t rootCluster = 0;
  std::uint64_t volumeSectors = 0;  // 0 when unknown: the table's size alone bounds the clusters
  std::uint32_t fatCount = 2;       // boot byte 0x10; the data area follows the last copy

  disk::Lba firstFatLba() const { return volumeStart + reservedSectors; }
  bool hasSecondFat() const { return fatCount >= 2; }
  disk::Lba secondFatLba() const { return firstFatLba() + sectorsPerFat; }
  disk::Lba dataLba() const { return firstFatLba() + std::uint64_t{fatCount} * sectorsPerFat; }
  disk::Lba clusterLba(std::uint32_t cluster) const {
    return (static_cast<disk::Lba>(cluster) - 2) * sectorsPerCluster + dataLba();
  }
  // The highest cluster number that both the table and the volume hold (1 when none).
  std::uint32_t highestCluster() const;
};

// What follows a cluster in its chain.
enum class ChainStep {
  Next,     // another cluster of the volume
  Free,     // a free (0) entry inside the chain
  End,      // an end-of-chain value
  Invalid,  // 1, a bad-cluster mark or a number outside the volume: the chain is damaged
};

class FatTable {
 public:
  FatTable() = default;
  // A table over bytes already in memory (tests, images); highestCluster caps the valid numbers.
  FatTable(std::vector<std::uint8_t> bytes, std::uint32_t highestCluster);

  // Reads the first FAT whole, in transfers of kFatReadSectors. A sector the first copy cannot
  // give is taken from the second copy (when the volume has one), sector by sector. A sector
  // that neither copy gives is an error naming its LBA: a walk over a partial table would give
  // a wrong tree.
  static disk::Result<FatTable> load(disk::SectorDevice& device, const Fat32Layout& layout);

  bool isCluster(std::uint32_t cluster) const { return cluster >= 2 && cluster <= m_highest; }
  std::uint32_t highestCluster() const { return m_highest; }
  // The low 28 bits of a cluster's entry (0 outside the table).
  std::uint32_t entry(std::uint32_t cluster) const { return disk::le32(m_bytes, std::size_t{cluster} * 4) & kFatEntryMask; }
  // The step after cluster; next is set for ChainStep::Next.
  ChainStep step(std::uint32_t cluster, std::uint32_t& next) const;

 private:
  std::vector<std::uint8_t> m_bytes;
  std::uint32_t m_highest = 1;
};

// One bit per cluster of the table; a walk marks what it has been through.
class ClusterBitmap {
 public:
  explicit ClusterBitmap(std::uint32_t highestCluster) : m_words(std::size_t{highestCluster} / 64 + 1, 0) {}
  // Marks cluster and says whether it was marked before. Numbers outside the map count as marked.
  bool testAndSet(std::uint32_t cluster);
  bool test(std::uint32_t cluster) const;

 private:
  std::vector<std::uint64_t> m_words;
};

// Fragments of the chain from firstCluster: 1, plus 1 for every step to a cluster other than the
// previous one + 1. kBrokenChainFragments when the chain meets a free entry, a damaged entry, a
// cluster outside the volume, or a cluster already counted in this scan (a loop or a cross-link),
// so that every cluster is followed at most once. Counts above 0xFFFE stay at 0xFFFE.
std::uint16_t countFragments(const FatTable& fat, std::uint32_t firstCluster, ClusterBitmap& counted);

}  // namespace vartena::fat
