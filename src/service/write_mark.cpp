/*
 * Decides whether a sector range near the start of a disk belongs to something else, and sets or
 * clears the write mark there. readMarkSector reads the disk from LBA 0 through the mark sector in
 * one piece, classifies it with markSectorUse and keeps the mark sector's bytes. writeMark then
 * changes only the mark in a copy of those bytes, so it needs a MarkSector just read from the same
 * disk. It does not look at the use field; that decision lies with the caller.
 */
#include "service/write_mark.h"

#include <algorithm>
#include <cstring>

#include "disk/boot_sector.h"
#include "disk/mbr.h"

namespace vartena::service {
namespace {

using disk::ByteSpan;
using disk::le32;
using disk::le64;

constexpr std::uint8_t kUnused = 0;
constexpr char kGptSignature[] = "EFI PART";
constexpr char kHiddenMark[] = "VarTena ";
constexpr std::size_t kHiddenTableSector = 58;  // where a hidden disk keeps its former LBA 0

// Whether [start, start + count) and [first, first + span) share a sector.
bool overlaps(std::uint64_t start, std::uint64_t count, std::uint64_t first, std::uint64_t span) {
  return count != 0 && span != 0 && start < first + span && first < start + count;
}

bool mbrCovers(ByteSpan sector, std::uint64_t first, std::uint64_t span) {
  if (!disk::hasBootSignature(sector)) return false;
  for (int k = 0; k < 4; ++k) {
    const disk::MbrEntry e = disk::mbrEntry(sector, k);
    // The protective entry of a GPT disk covers everything; the GPT itself is looked at instead.
    if (e.type == kUnused || e.type == disk::kGptProtectiveType) continue;
    if (overlaps(e.startLba, e.sectorCount, first, span)) return true;
  }
  return false;
}

}  // namespace

MarkSectorUse markSectorUse(ByteSpan head, std::uint32_t bps) {
  return sectorsUse(head, bps, disk::kWriteMarkSector, 1);  // in the disk's own sectors
}

MarkSectorUse sectorsUse(ByteSpan head, std::uint32_t bps, std::uint64_t first, std::uint64_t span) {
  if (bps < disk::kSectorSize) bps = disk::kSectorSize;
  // With 512-byte sectors, a range of one sector at 62 needs a head of at least 63 sectors, or
  // 32256 bytes.
  if (span == 0 || head.size() / bps < first + span) return MarkSectorUse::Partition;
  const std::uint64_t last = first + span - 1;
  const ByteSpan firstSector = head.first(disk::kSectorSize);
  // A volume's boot sector can end in the same signature as an MBR. Tested later, its bytes would
  // be read as partition entries.
  if (disk::decodeBootSector(firstSector).kind != disk::BootKind::None) return MarkSectorUse::WholeDiskVolume;
  if (mbrCovers(firstSector, first, span)) return MarkSectorUse::Partition;
  // A hidden disk has its former LBA 0 in a later sector, so the partitions listed there still
  // count as owners.
  if (disk::bytesEqual(firstSector, 0, kHiddenMark, 8) && head.size() >= (kHiddenTableSector + 1) * bps &&
      mbrCovers(head.subspan(kHiddenTableSector * bps, disk::kSectorSize), first, span))
    return MarkSectorUse::Partition;

  const ByteSpan header = head.subspan(bps, disk::kSectorSize);
  if (!disk::bytesEqual(header, 0, kGptSignature, 8)) return MarkSectorUse::Free;
  const std::uint64_t firstUsable = le64(header, 0x28);
  const std::uint64_t arrayLba = le64(header, 0x48);
  const std::uint64_t entries = le32(header, 0x50);
  const std::uint64_t entrySize = le32(header, 0x54);
  // Rounded up to whole sectors: 128 entries of 128 bytes are 16384 bytes, which is 32 sectors of
  // 512 or 4 of 4096.
  const std::uint64_t arraySectors = (entries * entrySize + bps - 1) / bps;
  if (overlaps(arrayLba, arraySectors, first, span)) return MarkSectorUse::GptEntryArray;
  // No partition may begin before the first usable LBA. With 2048 there, sector 62 is free at
  // once; with 34, the entries have to be read.
  if (firstUsable > last) return MarkSectorUse::Free;
  // Partitions may begin at or before these sectors: look at every entry that can be read
  // here; an array that does not lie wholly in the head cannot be checked, which refuses.
  if (entrySize < 128 || arrayLba * bps + entries * entrySize > head.size()) return MarkSectorUse::GptPartition;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const ByteSpan entry = head.subspan(arrayLba * bps + i * entrySize, 128);
    // The first 16 bytes of an entry are its type GUID; all zeros means an unused entry.
    const bool used = std::any_of(entry.begin(), entry.begin() + 16, [](std::uint8_t b) { return b != 0; });
    if (!used) continue;
    const std::uint64_t firstLba = le64(entry, 0x20);
    const std::uint64_t lastLba = le64(entry, 0x28);
    // Both ends are inclusive: a partition from 34 to 62 still covers sector 62.
    if (firstLba <= last && lastLba >= first) return MarkSectorUse::GptPartition;
  }
  return MarkSectorUse::Free;
}

bool markOffered(bool allow, const disk::DiskRecord& record, bool systemDisk, bool programDisk) {
  if (!record.present) return false;
  if (!allow) return record.writeAllowed;
  return !record.writeAllowed && !systemDisk && !programDisk;
}

bool MarkSector::marked() const { return disk::hasWriteMark(bytes); }

bool MarkSector::empty() const {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::optional<MarkSector> readMarkSector(GuardedDisk& disk) {
  MarkSector mark;
  const std::uint32_t bps = disk.record().geometry.bytesPerSector;
  // A sector size of zero, or one that is not a multiple of 512, falls back to 512, so the buffer
  // length and the LBA below stay whole sectors.
  mark.bytesPerSector = bps >= disk::kSectorSize && bps % disk::kSectorSize == 0 ? bps : disk::kSectorSize;
  mark.lba = disk::writeMarkLba(mark.bytesPerSector);
  std::vector<std::uint8_t> head((disk::kWriteMarkSector + 1) * mark.bytesPerSector);
  const disk::TransferResult r = disk.read(0, head);
  if (!r.ok || r.bytes != head.size()) return std::nullopt;
  mark.use = markSectorUse(head, mark.bytesPerSector);
  // The head ends exactly with the mark sector, so its last bytesPerSector bytes are that sector.
  mark.bytes.assign(head.end() - mark.bytesPerSector, head.end());
  return mark;
}

MarkWriteResult writeMark(GuardedDisk& disk, const MarkSector& sector, bool set) {
  std::vector<std::uint8_t> bytes = sector.bytes;
  if (set) {
    std::memcpy(bytes.data(), disk::kWriteMarkText, disk::kWriteMarkLength);
  } else {
    std::fill(bytes.begin(), bytes.begin() + disk::kWriteMarkLength, std::uint8_t{0});
  }
  MarkWriteResult out;
  if (auto failed = disk.write(sector.lba, bytes)) {
    out.result = MarkWrite::WriteFailed;
    out.failure = *failed;
    return out;
  }
  // Flushed before the read-back, so that a flush error is reported as a failed write and not
  // hidden by a matching comparison.
  if (auto failed = disk.flush(sector.lba)) {
    out.result = MarkWrite::WriteFailed;
    out.failure = *failed;
    return out;
  }
  std::vector<std::uint8_t> back(bytes.size());
  const disk::TransferResult r = disk.read(sector.lba, back);
  if (!r.ok || r.bytes != back.size() || back != bytes) out.result = MarkWrite::VerifyFailed;
  // Filled in on success too, so callers must go by result and not by failure.
  out.failure.lba = sector.lba;
  return out;
}

}  // namespace vartena::service
