// The write-permission mark on a disk: what the mark sector holds and whether the mark may be
// put there, and the checked write that sets or clears it. The mark is the 16 bytes
// "WRITING ENABLED " at the start of the sector at byte 62 x bytes-per-sector; the rest of the
// sector belongs to whoever else uses it and is never changed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "disk/le_bytes.h"
#include "service/write_guard.h"

namespace vartena::service {

// What else may own the mark sector.
enum class MarkSectorUse {
  Free,
  Partition,        // an MBR partition (or the saved table of a hidden disk) covers it
  GptEntryArray,    // the GPT partition entry array covers it
  GptPartition,     // a GPT partition covers it, or may (first usable LBA at or below it)
  WholeDiskVolume,  // a file system's boot sector at LBA 0: one volume fills the disk
};

// head: the disk's bytes from 0 up to and including the mark sector (63 x bytesPerSector). A
// shorter span is treated as not free (Partition), since nothing can be known.
MarkSectorUse markSectorUse(disk::ByteSpan head, std::uint32_t bytesPerSector);
// The same for the sectors [first, first + count) of the disk (in its own sectors); head must
// reach past the last of them. The first use found is returned.
MarkSectorUse sectorsUse(disk::ByteSpan head, std::uint32_t bytesPerSector, std::uint64_t first, std::uint64_t count);

struct MarkSector {
  MarkSectorUse use = MarkSectorUse::Free;
  std::vector<std::uint8_t> bytes;  // the mark sector as read, bytesPerSector long
  std::uint32_t bytesPerSector = disk::kSectorSize;
  disk::Lba lba = 0;                // its 512-byte LBA
  bool marked() const;              // bytes 0-15 are the whole mark
  bool empty() const;               // every byte is zero
};

// Reads the head of the disk and its mark sector. Nothing when the read fails or comes back short:
// a sector that was not read in full is never written back.
std::optional<MarkSector> readMarkSector(GuardedDisk& disk);

enum class MarkWrite { Done, WriteFailed, VerifyFailed };
struct MarkWriteResult {
  MarkWrite result = MarkWrite::Done;
  WriteFailure failure;
};

// Whether the disk-choice dialog offers a disk in its role: for allowing, a present disk that
// is not marked and holds neither "/" nor the program folder; for removing, a marked disk.
bool markOffered(bool allow, const disk::DiskRecord& record, bool systemDisk, bool programDisk);

// Puts the mark over bytes 0-15 (set) or zeros there (clear), writes the sector, flushes it and
// reads it back: Done only when the whole sector on the disk equals what was written.
MarkWriteResult writeMark(GuardedDisk& disk, const MarkSector& sector, bool set);

}  // namespace vartena::service
