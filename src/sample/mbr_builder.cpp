/*
 * Writes MBR partition tables, with logical partitions as a chain of EBR sectors inside one
 * extended partition. writeMbr fills the primary slots, measures the extended partition from the
 * logical entries, then writes one EBR for each. putPartitionEntry encodes a single 16-byte slot
 * and serves both kinds of sector, as well as the protective MBR of the GPT writer.
 */
#include "sample/mbr_builder.h"

#include <algorithm>

namespace vartena::sample {
namespace {

constexpr std::size_t kTableOffset = 0x1BE;

// Uses 255 heads and 63 sectors per track: LBA 2048 gives cylinder 0, head 32, sector 33.
// Addresses past cylinder 1023 get the fixed maximum 1023/254/63.
void putChs(disk::MutableByteSpan sector, std::size_t off, std::uint64_t lba) {
  std::uint64_t cylinder = lba / (255 * 63);
  std::uint64_t head = (lba / 63) % 255;
  std::uint64_t sec = lba % 63 + 1;
  if (cylinder > 1023) {
    cylinder = 1023;
    head = 254;
    sec = 63;
  }
  disk::put8(sector, off, static_cast<std::uint8_t>(head));
  // Cylinder bits 8 and 9 share the sector byte: cylinder 300 adds 0x40 here and leaves 0x2C for
  // the next byte.
  disk::put8(sector, off + 1, static_cast<std::uint8_t>(sec | ((cylinder >> 2) & 0xC0)));
  disk::put8(sector, off + 2, static_cast<std::uint8_t>(cylinder & 0xFF));
}

disk::MutableByteSpan sectorAt(ImageBytes& image, std::uint64_t lba) {
  return disk::MutableByteSpan(image).subspan(static_cast<std::size_t>(lba * kSectorSize), kSectorSize);
}

bool sectorFits(const ImageBytes& image, std::uint64_t lba) {
  return lba < image.size() / kSectorSize;
}

}  // namespace

void putPartitionEntry(disk::MutableByteSpan sector, std::size_t off, const MbrEntry& entry) {
  disk::put8(sector, off, entry.active ? 0x80 : 0x00);
  putChs(sector, off + 1, entry.startLba);
  disk::put8(sector, off + 4, entry.type);
  // An entry without sectors ends where it starts, which avoids stepping to the sector before it.
  const std::uint64_t last = entry.sectors == 0 ? entry.startLba : std::uint64_t{entry.startLba} + entry.sectors - 1;
  putChs(sector, off + 5, last);
  disk::put32(sector, off + 8, entry.startLba);
  disk::put32(sector, off + 12, entry.sectors);
}

disk::Outcome writeMbr(ImageBytes& diskImage, const MbrLayout& layout) {
  // All logical partitions together take one of the four slots.
  const std::size_t entries = layout.primaries.size() + (layout.logicals.empty() ? 0 : 1);
  if (entries > 4) return disk::makeError(disk::Status::OutOfRange, "more than four primary entries");
  if (!sectorFits(diskImage, 0)) return disk::makeError(disk::Status::OutOfRange, "the disk image is empty");
  disk::MutableByteSpan mbr = sectorAt(diskImage, 0);
  std::fill(mbr.begin() + 0x1B8, mbr.end(), 0);
  disk::put32(mbr, 0x1B8, layout.diskSignature);
  std::size_t slot = 0;
  for (const MbrEntry& e : layout.primaries) putPartitionEntry(mbr, kTableOffset + 16 * slot++, e);

  if (!layout.logicals.empty()) {
    const std::uint32_t base = layout.logicals.front().ebrLba;
    std::uint64_t end = base;
    for (const LogicalEntry& l : layout.logicals) {
      if (l.startLba <= l.ebrLba || !sectorFits(diskImage, l.ebrLba) || l.ebrLba < base) {
        return disk::makeError(disk::Status::OutOfRange, "a logical partition must follow its EBR on the disk");
      }
      end = std::max<std::uint64_t>(end, std::uint64_t{l.startLba} + l.sectors);
    }
    putPartitionEntry(mbr, kTableOffset + 16 * slot,
                      {layout.extendedType, base, static_cast<std::uint32_t>(end - base), false});
    for (std::size_t i = 0; i < layout.logicals.size(); ++i) {
      const LogicalEntry& l = layout.logicals[i];
      disk::MutableByteSpan ebr = sectorAt(diskImage, l.ebrLba);
      std::fill(ebr.begin(), ebr.end(), 0);
      // Two bases are in use: a partition's start counts from its own EBR, the link to the next
      // EBR from the first one. With EBRs at 2048 and 10240 and partitions at 4096 and 12288, both
      // starts are stored as 2048 and the link as 8192.
      putPartitionEntry(ebr, kTableOffset, {l.type, l.startLba - l.ebrLba, l.sectors, false});
      // The last EBR keeps a zeroed second slot, which ends the chain.
      if (i + 1 < layout.logicals.size()) {
        const LogicalEntry& next = layout.logicals[i + 1];
        const std::uint64_t nextEnd = std::uint64_t{next.startLba} + next.sectors;
        putPartitionEntry(ebr, kTableOffset + 16,
                          {kTypeExtended, next.ebrLba - base, static_cast<std::uint32_t>(nextEnd - next.ebrLba), false});
      }
      disk::put16(ebr, 510, 0xAA55);
    }
  }
  disk::put16(mbr, 510, 0xAA55);
  return {};
}

}  // namespace vartena::sample
