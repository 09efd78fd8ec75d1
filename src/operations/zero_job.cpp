/*
 * Zeroes a range of sectors on one disk and keeps a resume record so that a broken run can go on
 * later. prepare() opens the disk through the guard, checks the range, asks the user or matches
 * the record, saves the first record and only then keeps the open disk in m_disk. run() needs that
 * disk, so it may follow only a prepare() that returned nothing. It saves progress through a
 * callback, finishes the disk and lets it go. zeroMessage() and zeroEndsRun() read the outcome of
 * either step.
 */
#include "operations/zero_job.h"

#include <cerrno>
#include <cstdio>

#include "operations/write_messages.h"
#include "texts/service_texts.h"
#include "texts/zero_texts.h"

namespace vartena::operations {
namespace {

// Must match the sample serial in the resume texts character for character, or the real serial is
// not filled in.
constexpr char kSerialPlaceholder[] = "12345678901234567890";

std::string replacedFirst(std::string text, const std::string& token, const std::string& value) {
  const std::size_t at = text.find(token);
  if (at != std::string::npos) text.replace(at, token.size(), value);
  return text;
}

ZeroOutcome outcomeOf(ZeroStatus status, std::string detail = {}) {
  ZeroOutcome o;
  o.status = status;
  o.detail = std::move(detail);
  return o;
}

}  // namespace

JobQuestion zeroConfirmQuestion(disk::DiskNumber disk, texts::UiLanguage lang) {
  JobQuestion q;
  q.message.kind = MessageKind::Warning;
  q.message.title = texts::kZeroConfirm.title.in(lang);
  // The token is a Cyrillic letter; a Latin x typed here would not match it.
  q.message.text = replacedFirst(texts::kZeroConfirm.text.in(lang), "х", std::to_string(disk + 1));
  q.okCancel = true;
  return q;
}

JobQuestion resumeFoundQuestion(const service::ResumeCheck& check, texts::UiLanguage lang) {
  JobQuestion q;
  q.message.kind = MessageKind::Information;
  q.message.title = texts::kZeroResumeFound.title.in(lang);
  std::string text = replacedFirst(texts::kZeroResumeFound.text.in(lang), kSerialPlaceholder, check.record.serial);
  // The number sign in the token keeps a lone x in the serial, filled in just before, from being
  // replaced. Disk 0 is shown as 1.
  q.message.text = replacedFirst(text, "№x", "№" + std::to_string(check.disk + 1));
  return q;
}

JobQuestion resumeNoDiskQuestion(const service::ResumeCheck& check, texts::UiLanguage lang) {
  JobQuestion q;
  q.message.kind = MessageKind::Warning;
  q.message.title = texts::kZeroResumeNoDisk.title.in(lang);
  q.message.text = replacedFirst(texts::kZeroResumeNoDisk.text.in(lang), kSerialPlaceholder, check.record.serial);
  return q;
}

ZeroJob::ZeroJob(ZeroRequest request, disk::DiskProvider& disks, service::MachineView machine)
    : m_request(std::move(request)), m_disks(disks), m_machine(std::move(machine)) {}

ZeroJob::~ZeroJob() = default;

std::optional<ZeroOutcome> ZeroJob::prepare(JobQuestions& questions) {
  const ZeroRequest& r = m_request;
  service::GuardRequest guard;
  guard.target = r.disk;
  service::GuardResult opened = service::openForWriting(m_disks, guard, m_machine);
  if (!opened.disk) {
    ZeroOutcome o = outcomeOf(ZeroStatus::Refused, opened.detail);
    o.refusal = opened.refusal;
    return o;
  }
  const disk::DiskRecord& record = opened.disk->record();
  // Flash is known by its media kind or by a serial starting with Fl; an empty or one-letter
  // serial compares unequal.
  if (record.mediaKind == disk::MediaKind::Flash || record.serial.compare(0, 2, "Fl") == 0)
    return outcomeOf(ZeroStatus::FlashMedia);
  const std::uint64_t sectors = opened.disk->sectorCount();
  // Subtracting avoids an overflow of first + count. With 1000 sectors and first 900, a count of
  // 100 passes and 101 is refused. A disk of 0 sectors fails at first >= sectors, and the dash
  // replaces a last LBA that would wrap around.
  if (r.count == 0 || r.first >= sectors || r.count > sectors - r.first)
    return outcomeOf(ZeroStatus::RangePastDisk, sectors == 0 ? "-" : std::to_string(sectors - 1));
  const disk::Lba last = r.first + r.count - 1;

  // A blank serial could not tell this disk from another one later, so no record is kept for it.
  m_keepsRecord = !service::blankSerial(record.serial);
  if (r.resume) {
    // Only this disk's slot is filled in, so the record is compared with the opened disk and no
    // other.
    std::vector<disk::DiskRecord> disks(disk::kMaxDisks);
    if (disk::validDiskNumber(r.disk.number)) disks[static_cast<std::size_t>(r.disk.number)] = record;
    const service::ResumeCheck check = service::checkZeroingResume(r.folder, disks);
    // The request must continue the record exactly: the same next LBA to zero and the same last
    // one.
    if (check.state != service::ResumeState::DiskMatches || check.record.next != r.first || check.record.last != last)
      return outcomeOf(ZeroStatus::ResumeMismatch);
  } else if (!questions.ask(zeroConfirmQuestion(r.disk.number, r.language))) {
    return outcomeOf(ZeroStatus::Declined);
  }
  // Saved before the first block, so a run broken off early already has a record to resume from.
  if (m_keepsRecord) {
    const service::ZeroResumeRecord start{record.serial, r.first, last, sectors};
    if (disk::Outcome saved = service::saveResumeRecord(r.folder, start); !saved)
      return outcomeOf(ZeroStatus::ResumeSaveFailed, saved.error().message);
  }
  // Moved last: on the returns above, opened still owns the disk and releases it.
  m_disk = std::move(opened.disk);
  return std::nullopt;
}

ZeroOutcome ZeroJob::run(ZeroCounters& counters) {
  const ZeroRequest& r = m_request;
  ZeroOutcome o;
  o.resumeKept = m_keepsRecord;
  const disk::Lba last = r.first + r.count - 1;
  const std::string serial = m_disk->record().serial;
  const std::uint64_t sectors = m_disk->sectorCount();
  std::string saveError;
  // True lets the zeroing go on, also when no record is kept. The message of a failed save waits
  // in saveError for the SaveFailed case below.
  auto save = [&](disk::Lba next) {
    if (!m_keepsRecord) return true;
    disk::Outcome saved = service::saveResumeRecord(r.folder, service::ZeroResumeRecord{serial, next, last, sectors});
    if (!saved) saveError = saved.error().message;
    return static_cast<bool>(saved);
  };
  const service::ZeroResult result = service::zeroRange(*m_disk, r.first, r.count, counters, save, r.saveEveryBlocks);
  o.done = result.done;
  o.next = r.first + result.done;
  // Called after a stop or an error too, so a flush failure and the table's state are known before
  // the status is settled.
  const service::FinishReport finished = m_disk->finish();
  o.table = finished.table;
  switch (result.end) {
    case service::ZeroEnd::Complete: o.status = ZeroStatus::Complete; break;
    case service::ZeroEnd::Stopped: o.status = ZeroStatus::Stopped; break;
    case service::ZeroEnd::WriteFailed:
      o.status = ZeroStatus::WriteFailed;
      o.failure = result.failure;
      break;
    case service::ZeroEnd::SaveFailed:
      o.status = ZeroStatus::ResumeSaveFailed;
      o.detail = saveError;
      break;
  }
  // A failed flush turns even Complete into WriteFailed, which also keeps the record. An earlier
  // write failure stays, with the LBA where the zeroing broke off.
  if (finished.flushFailure && o.status != ZeroStatus::WriteFailed) {
    o.status = ZeroStatus::WriteFailed;
    o.failure = *finished.flushFailure;
  }
  // Only a zeroing that is on the disk in full gives its record up.
  if (o.status == ZeroStatus::Complete && m_keepsRecord) {
    if (disk::Outcome removed = service::removeResumeRecord(r.folder); !removed) o.detail = removed.error().message;
  }
  // The disk is let go here, so another run() needs a new prepare() first.
  m_disk.reset();
  return o;
}

JobMessage zeroMessage(const ZeroOutcome& o, disk::DiskNumber disk, texts::UiLanguage lang) {
  JobMessage m;
  switch (o.status) {
    case ZeroStatus::Complete:
      m = JobMessage{MessageKind::Information, texts::kZeroComplete.title.in(lang),
                     replacedFirst(texts::kZeroComplete.text.in(lang), "№ ?", "№ " + std::to_string(disk + 1))};
      break;
    case ZeroStatus::Stopped:
      m = JobMessage{MessageKind::Warning, texts::kZeroStoppedTitle.in(lang),
                     std::string(texts::kZeroStoppedText.in(lang)) + std::to_string(o.next) + "."};
      break;
    case ZeroStatus::Declined: return JobMessage{MessageKind::Information, texts::kZeroStoppedTitle.in(lang), ""};
    case ZeroStatus::Refused: return refusalMessage(o.refusal, o.detail, lang);
    case ZeroStatus::FlashMedia:
      m = JobMessage{MessageKind::Warning, texts::kVhdWrongDiskTitle.in(lang),
                     std::string(texts::kVhdFlashLead.in(lang)) + "\"" + texts::kVhdFlashFunction.in(lang) + "\" "};
      break;
    case ZeroStatus::RangePastDisk:
      m = JobMessage{MessageKind::Warning, texts::kZeroRangeTitle.in(lang),
                     std::string(texts::kZeroRangePastDisk.in(lang)) + o.detail + "."};
      break;
    case ZeroStatus::ResumeMismatch:
      m = JobMessage{MessageKind::Warning, texts::kZeroResumeNoDisk.title.in(lang), texts::kZeroResumeMismatch.in(lang)};
      break;
    case ZeroStatus::ResumeSaveFailed:
      m = JobMessage{MessageKind::Error, texts::kZeroStoppedTitle.in(lang), texts::kZeroResumeSaveFailed.in(lang)};
      if (!o.detail.empty()) m.text += "\r\n\r\n" + o.detail;
      break;
    case ZeroStatus::WriteFailed: {
      const int code = o.failure.systemCode;
      if (code == EACCES || code == EPERM || code == EROFS) {
        m = JobMessage{MessageKind::Warning, std::string(texts::kZeroAccessDeniedTitle.in(lang)) + std::to_string(code),
                       std::string(texts::kZeroAccessDeniedLead.in(lang)) + "\"" + texts::kZeroAccessDeniedWords.in(lang) +
                           "\"" + texts::kZeroAccessDeniedTail.in(lang)};
      } else {
        char field[16];
        // Five columns to fit the five dots: code 5 becomes four spaces and a 5.
        std::snprintf(field, sizeof field, "%5u", static_cast<unsigned>(code));
        m = JobMessage{MessageKind::Warning, texts::kZeroWriteFailed.title.in(lang),
                       replacedFirst(texts::kZeroWriteFailed.text.in(lang), ".....", field)};
      }
      m.text += "\r\n\r\n" + writeStoppedLine(o.failure, lang);
      break;
    }
  }
  // Outcomes from prepare() keep NotNeeded, so nothing is added to their messages.
  const std::string table = tableRereadLine(o.table, lang);
  if (!table.empty()) m.text += "\r\n\r\n" + table;
  return m;
}

bool zeroEndsRun(const ZeroOutcome& o) {
  // The other statuses, Complete among them, let the run go on.
  return o.status == ZeroStatus::WriteFailed || o.status == ZeroStatus::Declined || o.status == ZeroStatus::Stopped ||
         o.status == ZeroStatus::ResumeSaveFailed;
}

}  // namespace vartena::operations
