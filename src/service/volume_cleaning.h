// The first stage of cleaning a logical disk of old data, on the file system's own structures of
// an unmounted volume held by the write guard:
//  - NTFS: every MFT record that is not in use is zeroed. The record size comes from the boot
//    sector (1 KiB and 4 KiB records exist); the MFT is taken from record 0's data runs and its
//    attribute list, and walked as one stream across the runs, which need not hold whole records.
//    A record in use, a reserved system record (0-23) and a record that could not be read are
//    never written.
//  - FAT-32: in the whole directory tree, bytes 1-31 of every deleted entry (0xE5) are zeroed, so
//    that its name, size and first cluster are gone; long-name pieces of deleted names too. The
//    chains are followed in the FAT (28 bits; the end at 0x0FFFFFF8 and above, at 0, 1, the bad
//    mark or a cluster past the volume), every directory cluster at most once.
// Reads are large (1 MiB of the MFT at a time); writes cover only what changed.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "disk/le_bytes.h"
#include "service/write_guard.h"
#include "state/operation.h"

namespace vartena::service {

// operation.done / total: sectors of the MFT (NTFS) or directory sectors read (FAT-32, total
// 100000 and done wrapping after it); cleaned: records or entries zeroed.
struct CleanProgress {
  state::OperationCounters operation;
  std::atomic<std::uint64_t> cleaned{0};
  std::atomic<std::uint64_t> bytesWritten{0};  // the free-space stage
  void reset() {
    operation.reset();
    cleaned.store(0, std::memory_order_relaxed);
    bytesWritten.store(0, std::memory_order_relaxed);
  }
};

// An NTFS volume as its boot sector describes it, in bytes where the sector size is not 512.
struct NtfsCleanLayout {
  disk::Lba start = 0;              // the volume's first sector on the disk (512-byte LBA)
  std::uint64_t volumeBytes = 0;
  std::uint32_t clusterBytes = 0;
  std::uint32_t recordBytes = 0;
  std::uint64_t mftLcn = 0;
};
// Nothing unless the sector is an NTFS boot sector with sizes this system can work with (sectors
// and clusters of whole 512-byte units, records of 1 KiB to 64 KiB, the MFT inside the volume).
std::optional<NtfsCleanLayout> ntfsCleanLayout(disk::ByteSpan bootSector, disk::Lba start);

// A FAT-32 volume as its boot sector describes it.
struct FatCleanLayout {
  disk::Lba start = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t reservedSectors = 0;
  std::uint32_t fatCount = 0;       // 0x10
  std::uint32_t sectorsPerFat = 0;  // 0x24
  std::uint32_t rootCluster = 0;    // 0x2C
  std::uint64_t volumeSectors = 0;  // 0x20, or 0x13 when that is 0
};
std::optional<FatCleanLayout> fatCleanLayout(disk::ByteSpan bootSector, disk::Lba start);

enum class CleanEnd {
  Complete,
  Stopped,
  BootChanged,    // the volume's boot sector on the disk is not the one expected
  MftUnreadable,  // record 0 of the MFT could not be read or is not an MFT record in use
  MftDamaged,     // the MFT's runs or attribute list are damaged, or leave the volume: nothing written
  FatUnreadable,  // the FAT could not be read whole
  WriteFailed,
};

struct CleanResult {
  CleanEnd end = CleanEnd::Complete;
  std::uint64_t examined = 0;    // records (NTFS) or directory entries (FAT-32)
  std::uint64_t cleaned = 0;     // zeroed
  std::uint64_t inUse = 0;       // NTFS: records kept because they are in use (or reserved)
  std::uint64_t unreadable = 0;  // records or directory sectors that could not be read (not written)
  std::uint64_t directories = 0; // FAT-32: directories walked
  WriteFailure failure;
};

// Both flush what they wrote before they return; the caller's finish() flushes again.
CleanResult cleanMftRecords(GuardedDisk& disk, const NtfsCleanLayout& layout, CleanProgress& progress);
CleanResult cleanFatDirectories(GuardedDisk& disk, const FatCleanLayout& layout, CleanProgress& progress);

}  // namespace vartena::service
