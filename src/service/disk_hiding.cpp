/*
 * Hides a disk by putting a marked layout with a single protective partition over its first
 * sectors, and restores it from a copy kept further on in the same disk. Both directions read the
 * head, let hideCheck or restoreCheck judge it, and then make two writes, each flushed and read
 * back. The order of the writes matters: hiding stores the copy before it touches sector 0, and
 * restoring clears the copy only once the original sectors are back. canHideDisk and
 * canRestoreDisk are lighter tests that do not look at the copy.
 */
#include "service/disk_hiding.h"

#include <algorithm>
#include <cstring>

#include "disk/mbr.h"

namespace vartena::service {
namespace {

using disk::ByteSpan;

// The MBR partition table: four entries of 16 bytes, from 446 up to the boot signature at 510.
constexpr std::size_t kTableOffset = 446;
constexpr std::size_t kTableBytes = 64;
constexpr std::size_t kSignatureOffset = 510;

bool allZero(ByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// A view into head, not a copy. The head must have its full length, which the callers establish
// first.
ByteSpan copyArea(ByteSpan head) { return head.subspan(kHiddenCopyLba * disk::kSectorSize, kHiddenBytes); }

// Reads sectors 0-62 of the guarded disk; false unless every byte came.
bool readHead(GuardedDisk& disk, std::vector<std::uint8_t>& head) {
  head.assign(std::size_t{kHidingHeadSectors} * disk::kSectorSize, 0);
  const disk::TransferResult r = disk.read(0, head);
  return r.ok && r.bytes == head.size();
}

// Writes bytes at lba, flushes and reads them back.
HidingEnd writeChecked(GuardedDisk& disk, disk::Lba lba, ByteSpan bytes, WriteFailure& failure, HidingEnd writeFailed,
                       HidingEnd verifyFailed) {
  // write and flush return a value only when they fail. A failed flush counts as a failed write,
  // since the bytes may not have reached the disk.
  if (auto failed = disk.write(lba, bytes)) {
    failure = *failed;
    return writeFailed;
  }
  if (auto failed = disk.flush(lba)) {
    failure = *failed;
    return writeFailed;
  }
  std::vector<std::uint8_t> back(bytes.size());
  const disk::TransferResult r = disk.read(lba, back);
  // Set before the comparison so that a failed check names the start of the range. It is set on
  // success too, so failure means something only when the result is not Done.
  failure.lba = lba;
  if (!r.ok || r.bytes != back.size() || !std::equal(back.begin(), back.end(), bytes.begin())) return verifyFailed;
  return HidingEnd::Done;
}

}  // namespace

// Only sector 0 is taken from the input; sectors 1-3 stay zero from the initialisation. Boot code
// after the mark and the boot signature survive, while the first 8 bytes and the partition table
// are replaced and can be recovered only from the copy.
HiddenSectors hiddenLayoutOf(ByteSpan sectors) {
  HiddenSectors out{};
  std::copy_n(sectors.begin(), std::min<std::size_t>(sectors.size(), disk::kSectorSize), out.begin());
  std::memcpy(out.data(), kHiddenDiskMark, 8);
  std::uint8_t* table = out.data() + kTableOffset;
  // Clears all four entries; only the first is filled again, so the original partitions no longer
  // appear in the table.
  std::fill_n(table, kTableBytes, std::uint8_t{0});
  table[1] = 0x00;  // CHS of the first sector: 00 02 00
  table[2] = 0x02;
  table[3] = 0x00;
  table[4] = disk::kGptProtectiveType;
  table[5] = table[6] = table[7] = 0xFF;  // CHS of the last sector
  table[8] = 1;                           // first LBA 1
  table[12] = table[13] = table[14] = table[15] = 0xFF;  // 0xFFFFFFFF sectors
  return out;
}

bool carriesHiddenMark(ByteSpan sector0) {
  // Four bytes decide, although hiding writes eight, and either of the two marks counts.
  return disk::bytesEqual(sector0, 0, kHiddenDiskMark, 4) || disk::bytesEqual(sector0, 0, kBackupDiskMark, 4);
}

bool canHideDisk(const disk::DiskRecord& record, ByteSpan head, bool systemDisk, bool programDisk) {
  if (!record.present || record.mediaKind != disk::MediaKind::Hard || systemDisk || programDisk) return false;
  // Sector 0 is enough for this test; whether the copy area is free is left to hideCheck.
  if (head.size() < disk::kSectorSize) return false;
  const ByteSpan sector0 = head.first(disk::kSectorSize);
  return !carriesHiddenMark(sector0) && disk::hasBootSignature(sector0);
}

bool canRestoreDisk(const disk::DiskRecord& record, ByteSpan head) {
  if (!record.present || record.mediaKind != disk::MediaKind::Hard || head.size() < disk::kSectorSize) return false;
  const ByteSpan sector0 = head.first(disk::kSectorSize);
  // The mark alone is not enough: the first entry must also have the protective type that hiding
  // writes.
  return carriesHiddenMark(sector0) && disk::mbrEntry(sector0, 0).type == disk::kGptProtectiveType &&
         disk::hasBootSignature(sector0);
}

// An empty result covers a disk that does not open, a failed read and a short one alike.
std::optional<std::vector<std::uint8_t>> readHidingHead(disk::DiskProvider& disks, disk::DiskNumber n) {
  auto opened = disks.open(n, disk::OpenMode::Read);
  if (!opened) return std::nullopt;
  std::vector<std::uint8_t> head(std::size_t{kHidingHeadSectors} * disk::kSectorSize, 0);
  const disk::TransferResult r = opened.value()->read(0, head);
  if (!r.ok || r.bytes != head.size()) return std::nullopt;
  return head;
}

HideCheck hideCheck(ByteSpan head, MarkSectorUse* use) {
  // A short head cannot show that the copy area is free, so it is answered as if data stood there.
  if (head.size() < std::size_t{kHidingHeadSectors} * disk::kSectorSize) return HideCheck::CopyAreaData;
  const ByteSpan sector0 = head.first(disk::kSectorSize);
  if (carriesHiddenMark(sector0)) return HideCheck::AlreadyHidden;
  if (!disk::hasBootSignature(sector0)) return HideCheck::NoSignature;
  // Ownership comes before content: an area that belongs to something is refused even when it
  // holds only zeros.
  const MarkSectorUse owner = sectorsUse(head, disk::kSectorSize, kHiddenCopyLba, kHiddenSectors);
  if (owner != MarkSectorUse::Free) {
    // The caller's variable is written only for this result, and the pointer may be null.
    if (use != nullptr) *use = owner;
    return HideCheck::CopyAreaInUse;
  }
  const ByteSpan copy = copyArea(head);
  // A copy that a restore left behind equals sectors 0-3 exactly; anything else is someone's data.
  const ByteSpan current = head.first(kHiddenBytes);
  // Overwriting zeros or an identical copy loses nothing. This also lets hiding be repeated after
  // an attempt that stored the copy but never changed sector 0.
  if (!allZero(copy) && !std::equal(copy.begin(), copy.end(), current.begin())) return HideCheck::CopyAreaData;
  return HideCheck::Possible;
}

RestoreCheck restoreCheck(ByteSpan head) {
  if (head.size() < std::size_t{kHidingHeadSectors} * disk::kSectorSize) return RestoreCheck::NotHidden;
  const ByteSpan sector0 = head.first(disk::kSectorSize);
  if (!carriesHiddenMark(sector0) || disk::mbrEntry(sector0, 0).type != disk::kGptProtectiveType ||
      !disk::hasBootSignature(sector0))
    return RestoreCheck::NotHidden;
  const ByteSpan copy = copyArea(head);
  // Without a boot signature the copy is no MBR, and writing it back would leave the disk without
  // a valid one.
  if (!disk::hasBootSignature(copy.first(disk::kSectorSize))) return RestoreCheck::CopyDamaged;
  // Everything but the mark must be what hiding made of the copy: the bytes of sector 0 outside
  // the table, the protective table itself, and zeros in sectors 1-3.
  const HiddenSectors expected = hiddenLayoutOf(copy);
  // Rebuilds the layout from the copy and compares from byte 8 on, past the mark, through sector
  // 3. Anything written there since hiding would be lost by a restore, so a difference refuses it.
  if (!std::equal(expected.begin() + 8, expected.end(), head.begin() + 8)) return RestoreCheck::LayoutChanged;
  return RestoreCheck::Possible;
}

HidingResult hideDisk(GuardedDisk& disk) {
  HidingResult result;
  std::vector<std::uint8_t> head;
  if (!readHead(disk, head)) {
    result.end = HidingEnd::HeadUnreadable;
    return result;
  }
  result.hide = hideCheck(head, &result.use);
  if (result.hide != HideCheck::Possible) {
    result.end = HidingEnd::NotPossible;
    return result;
  }
  const ByteSpan current(head.data(), kHiddenBytes);
  result.end = writeChecked(disk, kHiddenCopyLba, current, result.failure, HidingEnd::CopyWriteFailed,
                            HidingEnd::CopyVerifyFailed);
  // If the copy was not stored and verified, the function ends here with sector 0 untouched.
  if (result.end != HidingEnd::Done) return result;
  const HiddenSectors layout = hiddenLayoutOf(current);
  // From this write on, the original first sectors exist only in the copy verified above.
  result.end = writeChecked(disk, 0, layout, result.failure, HidingEnd::WriteFailed, HidingEnd::VerifyFailed);
  return result;
}

HidingResult restoreDisk(GuardedDisk& disk) {
  HidingResult result;
  std::vector<std::uint8_t> head;
  if (!readHead(disk, head)) {
    result.end = HidingEnd::HeadUnreadable;
    return result;
  }
  result.restore = restoreCheck(head);
  if (result.restore != RestoreCheck::Possible) {
    result.end = HidingEnd::NotPossible;
    return result;
  }
  const std::vector<std::uint8_t> copy(copyArea(head).begin(), copyArea(head).end());
  result.end = writeChecked(disk, 0, copy, result.failure, HidingEnd::WriteFailed, HidingEnd::VerifyFailed);
  // Keeps the copy when the restore did not verify, as it is then still the source of the original
  // sectors.
  if (result.end != HidingEnd::Done) return result;
  // The copy equals sectors 0-3 now; one that cannot be cleared stays (hiding accepts it again).
  const HiddenSectors zeros{};
  // A separate record, because the restore already counts as done: a failed clearing shows only in
  // copyKept and leaves result.failure and result.end alone.
  WriteFailure cleared;
  result.copyKept =
      writeChecked(disk, kHiddenCopyLba, zeros, cleared, HidingEnd::WriteFailed, HidingEnd::VerifyFailed) != HidingEnd::Done;
  return result;
}

}  // namespace vartena::service
