// Walking one FAT-32 directory: its cluster chain, sector by sector, entry by entry, with long
// names put together from their 13-character slots and checked against the short entry's
// checksum. Names are single-byte (cp1251); deleted entries, volume labels and the "." and
// ".." entries are never handed on.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "disk/le_bytes.h"
#include "disk/sector_device.h"
#include "fat/fat_table.h"

namespace vartena::fat {

constexpr std::size_t kFatEntrySize = 32;
constexpr std::size_t kLongNameSlotChars = 13;
constexpr std::size_t kMaxLongNameSlots = 20;  // 260 characters, the longest name the format allows
constexpr std::uint32_t kSectorsReadWrap = 100000;

// The checksum of an 11-byte short name that its long-name entries carry: for each byte,
// rotate the 8-bit sum right by one, then add the byte.
std::uint8_t shortNameChecksum(disk::ByteSpan name11);

// The short name of an entry: the base (bytes 0-7 up to the first space), "." when bytes 8-9
// are not both spaces (else a space), then bytes 8-10. Writes at most 12 bytes and a NUL;
// returns the length.
std::size_t formatShortName(disk::ByteSpan entry, std::array<char, 13>& out);

// One entry as the walk hands it on.
struct FatDirEntry {
  disk::Lba sectorLba = 0;      // the entry's sector; that of its first long-name entry when the long name is used
  std::uint16_t offset = 0;     // the byte offset in that sector
  disk::ByteSpan shortEntry;    // the 32 bytes of the short entry
  std::string_view name;        // cp1251, no NUL; a first byte 0xE5 already turned into 'x'
  bool isDirectory = false;     // attribute bit 0x10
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

  // Walks the directory whose chain starts at firstCluster and calls visit for each entry, in
  // order. The walk ends at an entry whose first byte is 0, at the end of the chain, at a damaged
  // entry, or at a cluster already walked. A free entry in the chain continues with the next
  // cluster number. An unreadable sector reads as zeros, which ends the directory. Returns false
  // when the first cluster is outside the volume or was walked before (nothing is visited).
  bool walk(std::uint32_t firstCluster, const Visit& visit);

 private:
  bool readCluster(std::uint32_t cluster);
  // Handles one 32-byte entry; false when it ends the directory.
  bool takeEntry(disk::ByteSpan entry, disk::Lba lba, std::uint16_t offset, bool beyondGap, const Visit& visit);
  void takeLongNameEntry(disk::ByteSpan entry, disk::Lba lba, std::uint16_t offset);
  void clearLongName();

  disk::SectorDevice& m_device;
  const Fat32Layout& m_layout;
  const FatTable& m_fat;
  ClusterBitmap& m_walked;
  std::atomic<std::uint32_t>* m_sectorsRead;
  std::vector<std::uint8_t> m_cluster;

  // The long name being collected.
  std::array<char, kMaxLongNameSlots * kLongNameSlotChars> m_slots{};
  std::size_t m_slotCount = 0;
  bool m_slotOverflow = false;
  std::uint8_t m_checksum = 0;
  disk::Lba m_longNameLba = 0;
  std::uint16_t m_longNameOffset = 0;
  std::array<char, kMaxLongNameSlots * kLongNameSlotChars + 1> m_name{};
};

}  // namespace vartena::fat
