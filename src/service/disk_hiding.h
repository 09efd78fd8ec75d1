// Hiding a disk from the operating system and making it visible again. Hiding keeps a copy of
// sectors 0-3 at 58-61 and replaces them by an empty GPT layout: "VarTena " over bytes 0-7, one
// protective entry (type 0xEE from LBA 1 for 0xFFFFFFFF sectors) over the partition table and
// zeros over sectors 1-3, so that no partition is found there; partition discovery still reads
// the old table from the copy. Restoring writes the copy back.
//
// Both are careful where the first version was not: the copy is written, flushed and read back
// before sector 0 is touched; hiding needs sectors 58-61 free (no partition, no GPT entry array,
// no boot loader's bytes, no volume filling the disk); restoring needs sectors 0-3 to be exactly
// what hiding made of the copy, and the copy's sector 0 to end in 55 AA.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "disk/disk_catalogue.h"
#include "disk/disk_provider.h"
#include "disk/le_bytes.h"
#include "service/write_guard.h"
#include "service/write_mark.h"

namespace vartena::service {

inline constexpr char kHiddenDiskMark[] = "VarTena ";  // bytes 0-7 of sector 0 of a hidden disk
inline constexpr char kBackupDiskMark[] = "Vartena ";  // the same mark of an older kind (state "BAK ")
inline constexpr disk::Lba kHiddenCopyLba = 58;         // the former sectors 0-3 of a hidden disk
inline constexpr std::uint32_t kHiddenSectors = 4;
inline constexpr std::size_t kHiddenBytes = kHiddenSectors * disk::kSectorSize;
// What is read of a disk to decide: sectors 0 to 62 (the write-permission sector included).
inline constexpr std::uint32_t kHidingHeadSectors = 63;

using HiddenSectors = std::array<std::uint8_t, kHiddenBytes>;

// What hiding writes over sectors 0-3, made from their current contents: the mark, the protective
// table over bytes 446-509 (bytes 8-445 and the 55 AA signature stay), zeros over sectors 1-3.
HiddenSectors hiddenLayoutOf(disk::ByteSpan sectors0to3);

// Whether sector 0 begins with the first four bytes of either mark ("VarT", "Vart").
bool carriesHiddenMark(disk::ByteSpan sector0);

// The eligibility tests that enable a disk's choice in the dialog: hiding a present hard disk
// that holds neither "/" nor the program folder, whose sector 0 ends in 55 AA and is not marked;
// restoring a present hard disk whose sector 0 carries the mark, a first entry of type 0xEE and
// 55 AA. head: at least sector 0 (a disk that could not be read is offered in neither role).
bool canHideDisk(const disk::DiskRecord& record, disk::ByteSpan head, bool systemDisk, bool programDisk);
bool canRestoreDisk(const disk::DiskRecord& record, disk::ByteSpan head);

// Reads sectors 0-62 of disk n for reading only; nothing when the disk does not open or the read
// comes back short.
std::optional<std::vector<std::uint8_t>> readHidingHead(disk::DiskProvider& disks, disk::DiskNumber n);

enum class HideCheck {
  Possible,
  AlreadyHidden,  // the mark is there: hiding twice would overwrite the copy with the hidden state
  NoSignature,    // sector 0 does not end in 55 AA
  CopyAreaInUse,  // a partition, the GPT entry array or a whole-disk volume covers sectors 58-61
  CopyAreaData,   // sectors 58-61 hold bytes (a boot loader's, most often)
};
// head: sectors 0-62. use is set for CopyAreaInUse.
HideCheck hideCheck(disk::ByteSpan head, MarkSectorUse* use = nullptr);

enum class RestoreCheck {
  Possible,
  NotHidden,      // no mark, or no protective first entry, or no 55 AA in sector 0
  CopyDamaged,    // the copy's sector 0 does not end in 55 AA
  LayoutChanged,  // sectors 0-3 are not what hiding made of the copy (written over since)
};
RestoreCheck restoreCheck(disk::ByteSpan head);

enum class HidingEnd {
  Done,
  HeadUnreadable,     // sectors 0-62 could not be read in full: nothing written
  NotPossible,        // the check refused (hide or restore check says why)
  CopyWriteFailed,    // the copy did not reach sectors 58-61: sectors 0-3 untouched
  CopyVerifyFailed,   // the copy read back differs: sectors 0-3 untouched
  WriteFailed,        // sectors 0-3 were not written in full
  VerifyFailed,       // sectors 0-3 read back differ from what was written
};

struct HidingResult {
  HidingEnd end = HidingEnd::Done;
  HideCheck hide = HideCheck::Possible;
  RestoreCheck restore = RestoreCheck::Possible;
  MarkSectorUse use = MarkSectorUse::Free;
  WriteFailure failure;
  bool copyKept = false;  // restored, but the copy at 58-61 could not be zeroed
};

// Hides the guarded disk: the copy to 58-61 (flushed, read back), then the layout to 0-3
// (flushed, read back). The caller's finish() asks the kernel to re-read the table.
HidingResult hideDisk(GuardedDisk& disk);
// Restores it: the copy back to 0-3 (flushed, read back), then sectors 58-61 zeroed again, so
// that the disk is as it was before hiding and can be hidden again (copyKept when that failed).
HidingResult restoreDisk(GuardedDisk& disk);

}  // namespace vartena::service
