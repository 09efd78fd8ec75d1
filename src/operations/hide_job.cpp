/*
 * Hides a disk or restores it, and words the result. The disk is opened through the write guard,
 * its kind and sector size are checked, and the service does the work; its detailed result is then
 * reduced to one HidingStatus, with the failure, the sector use and the table report kept beside
 * it. finish() comes after the work, and its flush can still turn a success into a failure.
 * hidingMessage() depends on those extra fields, so a new status must be handled both in
 * statusOf() and there.
 */
#include "operations/hide_job.h"

#include "operations/write_messages.h"
#include "texts/hide_texts.h"
#include "texts/service_texts.h"

namespace vartena::operations {
namespace {

using service::HideCheck;
using service::HidingEnd;
using service::RestoreCheck;

HidingOutcome outcomeOf(HidingStatus status) {
  HidingOutcome o;
  o.status = status;
  return o;
}

// The end of the work decides first. Only NotPossible goes on to the check results, and the action
// tells which of the two was filled: hide for Hide, restore for Restore.
HidingStatus statusOf(const service::HidingResult& r, HidingAction action) {
  switch (r.end) {
    case HidingEnd::Done: return action == HidingAction::Hide ? HidingStatus::Hidden : HidingStatus::Restored;
    case HidingEnd::HeadUnreadable: return HidingStatus::HeadUnreadable;
    // A copy that could not be written and one that did not read back correctly are reported
    // alike.
    case HidingEnd::CopyWriteFailed:
    case HidingEnd::CopyVerifyFailed: return HidingStatus::CopyWriteFailed;
    case HidingEnd::WriteFailed: return HidingStatus::WriteFailed;
    case HidingEnd::VerifyFailed: return HidingStatus::VerifyFailed;
    case HidingEnd::NotPossible: break;
  }
  if (action == HidingAction::Hide) {
    switch (r.hide) {
      case HideCheck::AlreadyHidden: return HidingStatus::AlreadyHidden;
      case HideCheck::NoSignature: return HidingStatus::NoSignature;
      case HideCheck::CopyAreaInUse: return HidingStatus::CopyAreaInUse;
      // Possible does not fit an end of NotPossible; it is grouped here so that the result is
      // still a refusal and not a success.
      case HideCheck::CopyAreaData:
      case HideCheck::Possible: return HidingStatus::CopyAreaData;
    }
  }
  switch (r.restore) {
    case RestoreCheck::CopyDamaged: return HidingStatus::CopyDamaged;
    case RestoreCheck::LayoutChanged: return HidingStatus::LayoutChanged;
    case RestoreCheck::NotHidden:
    case RestoreCheck::Possible: break;
  }
  return HidingStatus::NotHidden;
}

// Only the GPT entry array and a whole-disk volume have texts of their own; every other use, Free
// included, gets the partition text.
const texts::TextPair& useText(service::MarkSectorUse use) {
  switch (use) {
    case service::MarkSectorUse::GptEntryArray: return texts::kHideInGptArray;
    case service::MarkSectorUse::WholeDiskVolume: return texts::kHideInVolume;
    case service::MarkSectorUse::Partition:
    case service::MarkSectorUse::GptPartition:
    case service::MarkSectorUse::Free: break;
  }
  return texts::kHideInPartition;
}

}  // namespace

HidingOutcome runDiskHidingJob(HidingAction action, const HidingRequest& request, disk::DiskProvider& disks,
                               const service::MachineView& machine) {
  service::GuardRequest guard;
  guard.target = request.disk;
  service::GuardResult opened = service::openForWriting(disks, guard, machine);
  // Without a disk nothing has been written, and the guard's reason and detail are passed on for
  // refusalMessage().
  if (!opened.disk) {
    HidingOutcome o = outcomeOf(HidingStatus::Refused);
    o.refusal = opened.refusal;
    o.detail = opened.detail;
    return o;
  }
  // A reference into opened, which must therefore live until finish() has been called.
  service::GuardedDisk& target = *opened.disk;
  const disk::DiskRecord& record = target.record();
  // This test and the next come before hideDisk() and restoreDisk(), so an unsuitable disk is
  // turned away before either starts.
  if (record.mediaKind == disk::MediaKind::Flash) return outcomeOf(HidingStatus::FlashMedia);
  const std::uint32_t bps = record.geometry.bytesPerSector;
  // A sector size of 0 is let through and not taken as a mismatch.
  if (bps != 0 && bps != disk::kSectorSize) return outcomeOf(HidingStatus::SectorSize);

  const service::HidingResult result = action == HidingAction::Hide ? service::hideDisk(target) : service::restoreDisk(target);
  HidingOutcome o = outcomeOf(statusOf(result, action));
  o.use = result.use;
  o.failure = result.failure;
  o.copyKept = result.copyKept;
  // Called after failures as well as successes, and its table report goes into the outcome in both
  // cases.
  const service::FinishReport finished = target.finish();
  o.table = finished.table;
  // Only a success is changed by a failed flush. When the work itself failed, its status and
  // failure stay, as they tell more about the cause.
  if (finished.flushFailure && hidingSucceeded(o)) {
    o.status = HidingStatus::WriteFailed;
    o.failure = *finished.flushFailure;
  }
  return o;
}

HidingOutcome runHideJob(const HidingRequest& request, disk::DiskProvider& disks, const service::MachineView& machine) {
  return runDiskHidingJob(HidingAction::Hide, request, disks, machine);
}

bool hidingSucceeded(const HidingOutcome& o) { return o.status == HidingStatus::Hidden || o.status == HidingStatus::Restored; }

// Refusals return from inside the switch. The successes and the failures of writing or verifying
// break out of it, so that the line about the partition table can be added at the end.
JobMessage hidingMessage(const HidingOutcome& o, disk::DiskNumber disk, texts::UiLanguage lang) {
  auto refused = [&](const texts::TextPair& text) {
    return JobMessage{MessageKind::Warning, texts::kHidingRefusedTitle.in(lang), text.in(lang)};
  };
  JobMessage m;
  switch (o.status) {
    case HidingStatus::Hidden:
      // Disk numbers start at 0 and are shown from 1: disk 0 appears as 1.
      m = JobMessage{MessageKind::Information, texts::kHiddenDoneTitle.in(lang),
                     std::string(texts::kHiddenDone.in(lang)) + std::to_string(disk + 1) + "."};
      break;
    case HidingStatus::Restored:
      m = JobMessage{MessageKind::Information, texts::kRestoredDoneTitle.in(lang),
                     std::string(texts::kRestoredDone.in(lang)) + std::to_string(disk + 1) + "."};
      if (o.copyKept) m.text += std::string("\r\n\r\n") + texts::kRestoredCopyKept.in(lang);
      break;
    case HidingStatus::Refused: return refusalMessage(o.refusal, o.detail, lang);
    case HidingStatus::FlashMedia: return refused(texts::kHidingFlashMedia);
    case HidingStatus::SectorSize: return refused(texts::kHidingSectorSize);
    case HidingStatus::HeadUnreadable: return refused(texts::kHidingHeadUnreadable);
    case HidingStatus::AlreadyHidden: return refused(texts::kHideAlreadyHidden);
    case HidingStatus::NoSignature: return refused(texts::kHideNoSignature);
    case HidingStatus::CopyAreaInUse: return refused(useText(o.use));
    case HidingStatus::CopyAreaData: return refused(texts::kHideCopyAreaData);
    case HidingStatus::NotHidden: return refused(texts::kRestoreNotHidden);
    case HidingStatus::CopyDamaged: return refused(texts::kRestoreCopyDamaged);
    case HidingStatus::LayoutChanged: return refused(texts::kRestoreLayoutChanged);
    // The write error comes first, then a paragraph saying that it was the copy that failed.
    case HidingStatus::CopyWriteFailed:
      m = lowLevelWriteMessage(o.failure, lang);
      m.text += std::string("\r\n\r\n") + texts::kHidingCopyFailed.in(lang);
      break;
    case HidingStatus::WriteFailed: m = lowLevelWriteMessage(o.failure, lang); break;
    case HidingStatus::VerifyFailed:
      m = JobMessage{MessageKind::Error, texts::kLowLevelWriteError.title.in(lang), texts::kHidingVerifyFailed.in(lang)};
      break;
  }
  // An empty line means there is nothing to tell about the table, and no blank paragraph is added.
  const std::string table = tableRereadLine(o.table, lang);
  if (!table.empty()) m.text += "\r\n\r\n" + table;
  return m;
}

}  // namespace vartena::operations
