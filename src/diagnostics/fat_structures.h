// The FAT structures the diagnostic scan recognises in a sector: the start of a FAT-32 table,
// which of a volume's two tables it is, and directory sectors with the tables of directory
// sectors they form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "disk/disk_types.h"
#include "disk/le_bytes.h"
#include "disk/partition_scan.h"

namespace vartena::diagnostics {

// A FAT-32 table starts with the media entry (0x?FFFFFF8), the end-of-chain entry of cluster 1
// (all ones in its low 26 bits; the two bits above are the volume's clean flags) and 126
// entries whose top byte is 0 or 0x0F.
bool isFatTableStart(disk::ByteSpan sector);

// Which of a volume's tables a FAT-table start is. The two tables of a volume lie one FAT size
// apart: the size comes from the volume's boot sector (seen earlier in the scan, or the
// partition's). Without a known size, a table whose first sector repeats the remembered first
// table's is its copy.
class FatTablePairing {
 public:
  explicit FatTablePairing(const disk::DiskPartitions* disk) : m_disk(disk) {}

  // A FAT-32 boot sector found at lba: its first table starts reservedSectors later.
  void bootSector(disk::Lba lba, std::uint16_t reservedSectors, std::uint32_t fatSectors);

  struct Verdict {
    bool second = false;
    std::uint64_t distance = 0;  // from the first table, for a second one
  };
  Verdict tableStart(disk::Lba lba, disk::ByteSpan sector);

 private:
  std::optional<std::uint32_t> fatSizeAt(disk::Lba firstTableLba) const;

  const disk::DiskPartitions* m_disk;
  std::vector<std::pair<disk::Lba, std::uint32_t>> m_tables;  // first-table LBA -> FAT size, from boot sectors
  std::optional<disk::Lba> m_first;
  std::optional<std::uint32_t> m_firstSize;
  std::array<std::uint8_t, 512> m_firstSector{};
};

constexpr std::size_t kDirEntriesPerSector = 16;
constexpr std::uint8_t kLongNameAttribute = 0x0F;
constexpr std::uint8_t kVolumeLabelAttribute = 0x08;
constexpr std::uint8_t kDirectoryAttribute = 0x10;
constexpr std::uint8_t kDeletedEntryMark = 0xE5;

// All 16 entries have valid case flags and attribute bytes, and up to the first free (0) entry
// every short entry has a valid 8.3 name; at least one short entry.
bool isFatDirectorySector(disk::ByteSpan sector);

// The first cluster of a directory entry (high word at 0x14, low word at 0x1A).
std::uint32_t entryCluster(disk::ByteSpan entry);

enum class DirTableKind { RootChild, Subdirectory, Fragment };  // "DIK", "DIS", "DIF"

struct FatDirectoryRun {
  disk::Lba startLba = 0;
  DirTableKind kind = DirTableKind::Fragment;
  std::uint32_t ownCluster = 0;
  std::uint32_t parentCluster = 0;
  std::uint64_t sectors = 0;
};

class FatDirectoryTracker {
 public:
  // A directory sector: one that begins with "." and ".." starts a table (closing the open one),
  // any other extends the open table or starts a fragment. Returns the table it closed.
  std::optional<FatDirectoryRun> directorySector(disk::Lba lba, disk::ByteSpan sector);
  // Any other sector closes the open table.
  std::optional<FatDirectoryRun> otherSector();
  std::optional<FatDirectoryRun> finish() { return otherSector(); }
  bool isOpen() const { return m_open.has_value(); }

 private:
  std::optional<FatDirectoryRun> m_open;
};

}  // namespace vartena::diagnostics
