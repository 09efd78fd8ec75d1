// Master boot records and extended chains for sample disks.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/image_bytes.h"

namespace vartena::sample {

// Partition type codes the samples use.
constexpr std::uint8_t kTypeFat16 = 0x06;
constexpr std::uint8_t kTypeNtfs = 0x07;
constexpr std::uint8_t kTypeFat32Lba = 0x0C;
constexpr std::uint8_t kTypeExtended = 0x05;
constexpr std::uint8_t kTypeExtendedLba = 0x0F;
constexpr std::uint8_t kTypeGptProtective = 0xEE;

struct MbrEntry {
  std::uint8_t type = 0;
  std::uint32_t startLba = 0;
  std::uint32_t sectors = 0;
  bool active = false;
};

// One logical partition of the extended chain: its EBR lies at ebrLba (absolute), the partition
// itself at startLba (absolute) for the given number of sectors.
struct LogicalEntry {
  std::uint32_t ebrLba = 0;
  std::uint8_t type = 0;
  std::uint32_t startLba = 0;
  std::uint32_t sectors = 0;
};

struct MbrLayout {
  std::vector<MbrEntry> primaries;  // up to four, written in this order
  // When logicals is not empty, an extended entry (extendedType, from the first EBR to the end
  // of the last logical partition) is added after the primaries; it must leave room in the table.
  std::vector<LogicalEntry> logicals;
  std::uint8_t extendedType = kTypeExtended;
  std::uint32_t diskSignature = 0x56415254;
};

// Writes one 16-byte partition entry (CHS fields from the LBA with 255 heads, 63 sectors,
// clamped at cylinder 1023) at byte offset off of sector.
void putPartitionEntry(disk::MutableByteSpan sector, std::size_t off, const MbrEntry& entry);

// Writes the MBR at LBA 0 and every EBR of the chain. Each EBR's second entry points at the next
// EBR relative to the first EBR (the chain base), as extended chains are laid out.
[[nodiscard]] disk::Outcome writeMbr(ImageBytes& diskImage, const MbrLayout& layout);

}  // namespace vartena::sample
