/*
 * Sets or clears the mark on one disk and turns the result into a message. The job opens the disk
 * through the guard, reads the mark sector, settles the cases that need no write, and only then
 * writes through the same open disk. Early returns name their case in the outcome's status, which
 * also tells which other fields matter. writeMarkMessage() answers three statuses itself and takes
 * the rest from a table, so a new status needs a place in one of the two.
 */
#include "operations/write_mark_job.h"

#include <array>

#include "operations/write_messages.h"
#include "texts/service_texts.h"

namespace vartena::operations {
namespace {

using service::MarkSectorUse;

// Works on its own copy and returns it unchanged when the token is missing, so a text without its
// placeholder is still shown.
std::string replacedFirst(std::string text, const std::string& token, const std::string& value) {
  const std::size_t at = text.find(token);
  if (at != std::string::npos) text.replace(at, token.size(), value);
  return text;
}

WriteMarkOutcome outcome(WriteMarkStatus status) {
  WriteMarkOutcome o;
  o.status = status;
  return o;
}

// Refused, WriteFailed and SectorInUse have no row because writeMarkMessage() answers them before
// it looks here.
constexpr std::array<StatusText<WriteMarkStatus>, 8> kMarkTexts = {{
    {WriteMarkStatus::Set, MessageKind::Information, {texts::kZzAllowTitle, texts::kMarkSetDone}},
    {WriteMarkStatus::Cleared, MessageKind::Information, {texts::kZzRemoveTitle, texts::kMarkClearedDone}},
    {WriteMarkStatus::AlreadySet, MessageKind::Information, {texts::kZzAllowTitle, texts::kMarkAlreadySet}},
    {WriteMarkStatus::NotSet, MessageKind::Information, {texts::kZzRemoveTitle, texts::kMarkNotSet}},
    {WriteMarkStatus::Declined, MessageKind::Information, {texts::kZzAllowTitle, texts::kMarkDeclined}},
    {WriteMarkStatus::SectorUnreadable, MessageKind::Error, {texts::kMarkRefusedTitle, texts::kMarkSectorUnreadable}},
    {WriteMarkStatus::VerifyFailed, MessageKind::Error,
     {texts::kLowLevelWriteError.title, texts::kMarkVerifyFailed}},
    {WriteMarkStatus::DiskProblem, MessageKind::Error, texts::kMarkDiskProblem},
}};

const texts::TextPair& useText(MarkSectorUse use) {
  switch (use) {
    case MarkSectorUse::GptEntryArray: return texts::kMarkSectorInGptArray;
    case MarkSectorUse::WholeDiskVolume: return texts::kMarkSectorInVolume;
    case MarkSectorUse::Partition:
    case MarkSectorUse::GptPartition:
    case MarkSectorUse::Free: break;
  }
  return texts::kMarkSectorInPartition;
}

}  // namespace

JobQuestion markSectorQuestion(disk::DiskNumber disk, texts::UiLanguage lang) {
  JobQuestion q;
  q.message.kind = MessageKind::Warning;
  q.message.title = texts::kMarkSectorNotEmpty.title.in(lang);
  // The spaces belong to the token, so a letter X inside a word is left alone. Disk 0 is shown as
  // 1, since the user's count starts there.
  q.message.text = replacedFirst(texts::kMarkSectorNotEmpty.text.in(lang), "  X  ", "  " + std::to_string(disk + 1) + "  ");
  q.okCancel = true;
  q.defaultNo = true;
  return q;
}

WriteMarkOutcome runWriteMarkJob(const WriteMarkRequest& request, disk::DiskProvider& disks,
                                 const service::MachineView& machine, JobQuestions& questions) {
  const bool set = request.action == MarkAction::Set;
  service::GuardRequest guard;
  guard.target = request.disk;
  service::GuardResult opened = service::openForWriting(disks, guard, machine);
  if (!opened.disk) {
    WriteMarkOutcome o = outcome(WriteMarkStatus::Refused);
    o.refusal = opened.refusal;
    o.detail = opened.detail;
    // A failure to open is split by action: clearing reports DiskProblem, which ends the run, and
    // setting reports a write failure with the system code. Other refusals keep Refused.
    const bool openFailed = opened.refusal == service::WriteRefusal::OpenFailed ||
                            opened.refusal == service::WriteRefusal::NoSuchDisk;
    if (openFailed && !set) o.status = WriteMarkStatus::DiskProblem;
    // A disk that does not open for the mark fails as its write would.
    if (openFailed && set) {
      // No disk is open to ask for its sector size, so the LBA is worked out for kSectorSize.
      o.status = WriteMarkStatus::WriteFailed;
      o.failure = service::WriteFailure{disk::writeMarkLba(disk::kSectorSize), opened.systemCode};
    }
    return o;
  }
  service::GuardedDisk& target = *opened.disk;

  const std::optional<service::MarkSector> sector = service::readMarkSector(target);
  if (!sector) return outcome(WriteMarkStatus::SectorUnreadable);
  if (set) {
    // Tested before the owner, so a marked sector reports AlreadySet even inside a partition.
    if (sector->marked()) return outcome(WriteMarkStatus::AlreadySet);
    if (sector->use != MarkSectorUse::Free) {
      WriteMarkOutcome o = outcome(WriteMarkStatus::SectorInUse);
      o.use = sector->use;
      return o;
    }
    // An empty sector skips the question. The owner check comes first, so an OK here cannot
    // override a partition.
    if (!sector->empty() && !questions.ask(markSectorQuestion(request.disk.number, request.language)))
      return outcome(WriteMarkStatus::Declined);
  } else if (!sector->marked()) {
    // Without the whole mark there is nothing to clear, and other data in the sector stays
    // untouched.
    return outcome(WriteMarkStatus::NotSet);
  }

  const service::MarkWriteResult written = service::writeMark(target, *sector, set);
  // Success is assumed first and replaced below if the write or the read-back failed.
  WriteMarkOutcome o = outcome(set ? WriteMarkStatus::Set : WriteMarkStatus::Cleared);
  o.failure = written.failure;
  if (written.result == service::MarkWrite::WriteFailed) o.status = WriteMarkStatus::WriteFailed;
  if (written.result == service::MarkWrite::VerifyFailed) o.status = WriteMarkStatus::VerifyFailed;
  (void)target.finish();  // flushed already; the mark sector is no partition-table sector
  return o;
}

JobMessage writeMarkMessage(const WriteMarkOutcome& outcome, disk::DiskNumber disk, texts::UiLanguage lang) {
  switch (outcome.status) {
    case WriteMarkStatus::Refused: return refusalMessage(outcome.refusal, outcome.detail, lang);
    case WriteMarkStatus::WriteFailed: return lowLevelWriteMessage(outcome.failure, lang);
    case WriteMarkStatus::SectorInUse:
      return JobMessage{MessageKind::Error, texts::kMarkRefusedTitle.in(lang), useText(outcome.use).in(lang)};
    default: break;
  }
  JobMessage m = messageFor<WriteMarkStatus>(kMarkTexts, outcome.status, lang);
  if (outcome.status == WriteMarkStatus::DiskProblem) {
    m.text = replacedFirst(m.text, "X", std::to_string(disk));
  } else if (outcome.status == WriteMarkStatus::Set || outcome.status == WriteMarkStatus::Cleared) {
    // The number closes the sentence: disk 2 adds 3 and a full stop.
    m.text += std::to_string(disk + 1) + ".";
  }
  return m;
}

bool writeMarkEndsRun(const WriteMarkOutcome& outcome) { return outcome.status == WriteMarkStatus::DiskProblem; }

}  // namespace vartena::operations
