// Walking one FAT-32 directory: its cluster chain, sector by sector, entry by entry, each entry
// named as fat_entry_name.h says. Volume labels and the "." and ".." entries are never handed on;
// deleted entries are, marked as deleted.
//
// A live directory follows its chain in the FAT. A deleted directory has lost its chain: it is
// read from its first cluster, which must still begin with the "." entry naming that cluster,
// then cluster after cluster while the FAT leaves them free (following the chain where the FAT
// still holds one), and ends at the first entry that no system would have written there.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "disk/le_bytes.h"
#include "disk/sector_device.h"
#include "fat/fat_entry_name.h"
#include "fat/fat_table.h"

namespace vartena::fat {

constexpr std::uint32_t kSectorsReadWrap = 100000;
constexpr std::uint32_t kMaxDirectoryEntries = 65536;  // the most entries a FAT directory can hold

// One entry as the walk hands it on.
struct FatDirEntry {
  disk::Lba sectorLba = 0;      // the entry's sector; that of its first long-name entry when the long name is used
  std::uint16_t offset = 0;     // the byte offset in that sector
  disk::ByteSpan shortEntry;    // the 32 bytes of the short entry
  std::string_view name;        // cp1251, no NUL, never empty (the tree record's name)
  std::string_view fullName;    // UTF-8, the whole name (long name or 8.3 name as the systems show it)
  bool isDirectory = false;     // attribute bit 0x10
  bool deleted = false;         // a deleted entry, or any entry of a deleted directory
  std::uint32_t firstCluster = 0;  // high word at 0x14, low word at 0x1A
  std::uint32_t size = 0;
  bool beyondGap = false;       // lies after a free entry of the directory's chain
};

// Adds one to a sector counter that wraps from kSectorsReadWrap back to 1.
void countSectorRead(std::atomic<std::uint32_t>& counter);

class FatDirectoryWalker {
 public:
  using Visit = std::function<void(const FatDirEntry&)>;

  // walked is the scan's bitmap of directory clusters already read: a cluster marked there ends
  // the chain of the directory that meets it. sectorsRead may be null.
  FatDirectoryWalker(disk::SectorDevice& device, const Fat32Layout& layout, const FatTable& fat, ClusterBitmap& walked,
                     std::atomic<std::uint32_t>* sectorsRead);

  // Walks the live directory whose chain starts at firstCluster and calls visit for each entry,
  // in order. The walk ends at an entry whose first byte is 0, at the end of the chain, at a
  // damaged entry, or at a cluster already walked. A free entry in the chain continues with the
  // next cluster number. An unreadable sector is left out (its zeros do not end the directory)
  // and counted in unreadableSectors(). Returns false when the first cluster is outside the
  // volume or was walked before (nothing is visited).
  bool walk(std::uint32_t firstCluster, const Visit& visit);

  // Walks a deleted directory (see the file comment); every entry is handed on as deleted.
  // Returns false when the first cluster is outside the volume, was walked before, cannot be
  // read or holds no "." entry naming it (nothing is visited).
  bool walkDeleted(std::uint32_t firstCluster, const Visit& visit);

  // Directory sectors that could not be read in this walker's walks.
  std::uint64_t unreadableSectors() const { return m_unreadable; }

 private:
  enum class Mode { Live, Deleted };
  bool walkChain(std::uint32_t firstCluster, Mode mode, const Visit& visit);
  // Reads a cluster; marks the sectors that could not be read in m_bad.
  void readCluster(std::uint32_t cluster);
  // Handles one 32-byte entry; false when it ends the directory.
  bool takeEntry(disk::ByteSpan entry, disk::Lba lba, std::uint16_t offset, bool beyondGap, Mode mode,
                 const Visit& visit);

  disk::SectorDevice& m_device;
  const Fat32Layout& m_layout;
  const FatTable& m_fat;
  ClusterBitmap& m_walked;
  std::atomic<std::uint32_t>* m_sectorsRead;
  std::vector<std::uint8_t> m_cluster;
  std::vector<bool> m_bad;  // per sector of m_cluster
  std::uint64_t m_unreadable = 0;
  LongNameRun m_run;
  EntryName m_name;
};

}  // namespace vartena::fat
