/*
 * Copies a range of sectors from one disk to another and keeps a protocol of the run. prepare()
 * opens the source, confirms its identity, takes the target through the write guard and checks
 * that the range fits; run() relies on both disks being open and must follow a prepare() that
 * returned nothing. run() writes the protocol header, copies, finishes the target, and then writes
 * the closing line and statistics. cloneMessage() and cloneEndsRun() interpret the resulting
 * CloneOutcome.
 */
#include "operations/clone_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "disk/disk_catalogue.h"
#include "disktexts/read_texts.h"
#include "operations/write_messages.h"
#include "service/clone_protocol.h"
#include "texts/clone_texts.h"
#include "texts/cp1251.h"

namespace vartena::operations {
namespace {

using service::CopyEnd;

CloneOutcome outcomeOf(CloneStatus status, std::string detail = {}) {
  CloneOutcome o;
  o.status = status;
  o.detail = std::move(detail);
  return o;
}

std::string pathIn(const std::string& folder, const char* name) {
  // An empty folder means the current directory, giving "./" and the name.
  return (folder.empty() ? std::string(".") : folder) + "/" + name;
}

// Replaces the first occurrence only; a text without the token comes back unchanged.
std::string replaced(std::string text, const std::string& token, const std::string& value) {
  const std::size_t at = text.find(token);
  if (at != std::string::npos) text.replace(at, token.size(), value);
  return text;
}

}  // namespace

std::string localClockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The time of day in seconds: 14:05:09 is 50400 + 300 + 9 = 50709.
  return service::clockText(static_cast<std::uint64_t>(local.tm_hour) * 3600 + static_cast<std::uint64_t>(local.tm_min) * 60 +
                            static_cast<std::uint64_t>(local.tm_sec));
}

CloneJob::CloneJob(CloneRequest request, disk::DiskProvider& disks, service::MachineView machine)
    : m_request(std::move(request)), m_disks(disks), m_machine(std::move(machine)), m_source(disks) {}

CloneJob::~CloneJob() = default;

std::optional<CloneOutcome> CloneJob::prepare() {
  const CloneRequest& r = m_request;
  // Comes before any opening, so a disk named as both source and target is refused untouched.
  if (r.source.number == r.target.number) {
    CloneOutcome o = outcomeOf(CloneStatus::Refused);
    o.refusal = service::WriteRefusal::SameDevice;
    return o;
  }
  if (!m_source.open(r.source.number, disk::OpenMode::Read)) return outcomeOf(CloneStatus::SourceUnavailable);
  // Identifies the handle that is already open, so the disk checked is the one run() will read.
  const disk::DiskRecord source =
      disk::identifyOpenDevice(*m_source.device(), m_disks.pathOf(r.source.number));
  // Serial and size must both match what the request recorded, since a disk number alone may now
  // belong to another device.
  if (!source.present || source.serial != r.source.serial || m_source.sizeBytes() != r.source.sizeBytes) {
    CloneOutcome o = outcomeOf(CloneStatus::Refused, m_disks.pathOf(r.source.number));
    o.refusal = service::WriteRefusal::IdentityChanged;
    return o;
  }
  const std::uint64_t sourceSectors = m_source.sizeBytes() / disk::kSectorSize;
  // A last below first stands for an empty range and skips the range checks here and below. On a
  // source of 1000 sectors, last 1000 is refused with "999" as the detail, the highest usable
  // sector.
  if (r.last >= r.first && r.last >= sourceSectors)
    return outcomeOf(CloneStatus::RangePastSource, sourceSectors == 0 ? "-" : std::to_string(sourceSectors - 1));

  service::GuardRequest guard;
  guard.target = r.target;
  guard.needsMark = true;
  // Tells the guard which other disk takes part in the job.
  guard.otherDisks = {r.source.number};
  service::GuardResult opened = service::openForWriting(m_disks, guard, m_machine);
  if (!opened.disk) {
    CloneOutcome o = outcomeOf(CloneStatus::Refused, opened.detail);
    o.refusal = opened.refusal;
    return o;
  }
  m_target = std::move(opened.disk);
  if (r.last >= r.first) {
    const std::uint64_t count = r.last - r.first + 1;
    const std::uint64_t targetSectors = m_target->sectorCount();
    // Compares with the room left instead of adding, which could overflow. With 1000 target
    // sectors, targetFirst 900 and a count of 200, the room is 100 and the copy is refused.
    if (r.targetFirst >= targetSectors || count > targetSectors - r.targetFirst) {
      // The last sector the copy would need, 1099 in that case. A sum that would not fit in 64
      // bits is shown as "?".
      const std::string end = r.targetFirst > UINT64_MAX - count ? "?" : std::to_string(r.targetFirst + count - 1);
      m_target.reset();
      // Two values parted by one space, "1099 999" for the same case; cloneMessage() splits them
      // at that space, so neither may contain one.
      return outcomeOf(CloneStatus::TargetTooSmall,
                       end + " " + (targetSectors == 0 ? std::string("-") : std::to_string(targetSectors - 1)));
    }
  }

  return std::nullopt;
}

CloneOutcome CloneJob::run(CloneCounters& counters, JobQuestions& questions) {
  const CloneRequest& r = m_request;
  // The steady clock measures the duration, so a change of the system time cannot distort it; the
  // wall clock gives only the start time shown.
  const auto started = std::chrono::steady_clock::now();
  const std::string startTime = localClockText();
  CloneOutcome o;

  // The protocol first: without it nothing is copied.
  const std::string errorPath = pathIn(r.folder, service::kCloneErrorLogName);
  if (r.newProtocol) {
    struct stat st {};
    // lstat() does not follow a symbolic link, so only a regular file of that name is removed. The
    // error log is opened in append mode later, and without this a new protocol would keep old
    // errors.
    if (::lstat(errorPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(errorPath.c_str());
  }
  auto protocol = service::OutputFile::open(pathIn(r.folder, service::kCloneProtocolName),
                                            r.newProtocol ? service::OutputFile::Mode::Replace : service::OutputFile::Mode::Append);
  if (!protocol) {
    o.status = CloneStatus::ProtocolFailed;
    o.detail = protocol.error().message;
    m_target.reset();
    return o;
  }
  m_protocol = std::move(protocol).value();

  service::CloneHeader h;
  h.sourceSerial = r.source.serial;
  h.source = r.source.number;
  h.first = r.first;
  h.last = r.last;
  h.targetSerial = m_target->record().serial;
  h.target = r.target.number;
  h.targetFirst = r.targetFirst;
  // Kept in the outcome as well, because cloneMessage() shows the same header again.
  o.header = service::cloneHeaderBlock(h, r.language);
  const bool headerWritten = static_cast<bool>(m_protocol.write(disk::ByteSpan(
      reinterpret_cast<const std::uint8_t*>(o.header.data()), o.header.size())));
  if (!headerWritten) {
    o.status = CloneStatus::ProtocolFailed;
    o.detail = m_protocol.path();
    return o;
  }

  service::CopyResult copy;
  // Both ends are included, so sectors 100 to 149 make 50; an empty range gives 0 and avoids the
  // wrap of the subtraction.
  const std::uint64_t count = r.last >= r.first ? r.last - r.first + 1 : 0;
  disk::ErrorLog errors(errorPath, disk::ErrorLog::Mode::Append, disktexts::errorLogHeader(r.language));
  disk::ReadRecoveryHooks hooks = recoveryHooksFor(questions);
  // The request's sleep replaces the hook only when one was supplied.
  if (r.sleep) hooks.sleep = r.sleep;
  const std::string serial = r.source.serial;
  const std::uint64_t size = r.source.sizeBytes;
  const std::string sourcePath = m_disks.pathOf(r.source.number);
  // Decides whether a device reopened during recovery is still the same source. Size is compared
  // first, then the serial, so a different disk under the same path is not read on. The values are
  // captured by copy and do not depend on the request.
  hooks.acceptReopened = [serial, size, sourcePath](disk::SectorDevice& device) {
    if (device.sizeBytes() != size) return false;
    return disk::identifyOpenDevice(device, sourcePath).serial == serial;
  };
  disk::RecoveringReader reader(m_source, &errors, hooks);
  service::DiskSink sink(*m_target, r.targetFirst);
  copy = service::copySectors(reader, r.first, count, sink, counters, r.targetFirst, r.chunkSectors);
  o.copied = copy.copied;
  o.badSectors = counters.badSectors.load(std::memory_order_relaxed);
  o.errorLogFailed = reader.loggingFailed();
  m_source.close();

  // Finished before the closing line is composed, so that a failed flush can still change what the
  // protocol says.
  const service::FinishReport finished = m_target->finish();
  o.table = finished.table;
  service::CloneLine line = service::CloneLine::Complete;
  switch (copy.end) {
    case CopyEnd::Complete: o.status = CloneStatus::Complete; break;
    case CopyEnd::Stopped:
      o.status = CloneStatus::Stopped;
      line = service::CloneLine::Stopped;
      break;
    case CopyEnd::SourceLost:
      o.status = CloneStatus::SourceLost;
      o.stoppedAt = copy.stoppedAt;
      line = service::CloneLine::SourceLost;
      break;
    case CopyEnd::WriteFailed:
      o.status = CloneStatus::WriteFailed;
      // The failure is given as a target sector: with targetFirst 2048 and 100 sectors copied it
      // is 2148.
      o.failure = service::WriteFailure{r.targetFirst + copy.copied, copy.systemCode};
      line = service::CloneLine::WriteFailed;
      break;
  }
  // A flush failure outranks Complete, Stopped and SourceLost, but an earlier write failure keeps
  // its own sector and code.
  if (finished.flushFailure && o.status != CloneStatus::WriteFailed) {
    o.status = CloneStatus::WriteFailed;
    o.failure = *finished.flushFailure;
    line = service::CloneLine::WriteFailed;
  }

  const auto elapsedMs = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  // From first 100 with 50 copied the last is 149. With nothing copied there is no such sector,
  // and first - 1 would be wrong.
  const std::optional<disk::Lba> lastCopied = o.copied != 0 ? std::optional<disk::Lba>(r.first + o.copied - 1) : std::nullopt;
  o.statistics = service::cloneStatisticsBlock(
      service::cloneStatistics(startTime, elapsedMs, o.copied, count - o.copied, lastCopied, o.badSectors), r.language);
  // The sector passed is on the target for a failed write and comes from the copy's stoppedAt
  // otherwise.
  const std::string end = service::cloneOutcomeLine(line, r.language,
                                                    o.status == CloneStatus::WriteFailed ? o.failure.lba : copy.stoppedAt,
                                                    o.failure.systemCode) +
                          o.statistics;
  // The steps run in this order and stop at the first that fails; a failed flush or close counts
  // as much as a failed write.
  const bool endWritten =
      static_cast<bool>(m_protocol.write(disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(end.data()), end.size()))) &&
      static_cast<bool>(m_protocol.flush()) && static_cast<bool>(m_protocol.close());
  // Only a Complete run is downgraded; the other statuses already report something that matters
  // more than the protocol.
  if (!endWritten && o.status == CloneStatus::Complete) {
    o.status = CloneStatus::ProtocolFailed;
    o.detail = m_protocol.path();
  }
  m_target.reset();
  return o;
}

JobMessage cloneMessage(const CloneOutcome& o, texts::UiLanguage lang) {
  JobMessage m;
  switch (o.status) {
    case CloneStatus::Complete:
    case CloneStatus::Stopped:
      m.kind = MessageKind::Information;
      m.title = (o.status == CloneStatus::Complete ? texts::kCloneCompleteTitle : texts::kCloneStoppedTitle).in(lang);
      // The blocks are in the protocol's Windows-1251 encoding, while messages are UTF-8.
      m.text = texts::cp1251ToUtf8(o.header + o.statistics);
      break;
    case CloneStatus::SourceUnavailable:
      m = JobMessage{MessageKind::Error, texts::kCloneStoppedTitle.in(lang), texts::kCloneSourceUnavailable.in(lang)};
      break;
    case CloneStatus::RangePastSource:
      m = JobMessage{MessageKind::Warning, texts::kCloneRangeTitle.in(lang),
                     std::string(texts::kCloneRangePastSource.in(lang)) + o.detail + "."};
      break;
    case CloneStatus::TargetTooSmall: {
      // Without a space the whole detail fills %1 and %2 becomes empty.
      const std::size_t space = o.detail.find(' ');
      std::string text = replaced(texts::kCloneTargetTooSmall.in(lang), "%1", o.detail.substr(0, space));
      m = JobMessage{MessageKind::Warning, texts::kCloneRangeTitle.in(lang),
                     replaced(text, "%2", space == std::string::npos ? std::string() : o.detail.substr(space + 1))};
      break;
    }
    // Returns at once, so the error log and table lines below are not added to a refusal.
    case CloneStatus::Refused: return refusalMessage(o.refusal, o.detail, lang);
    case CloneStatus::ProtocolFailed:
      m = JobMessage{MessageKind::Error, texts::kCloneProtocolFailedTitle.in(lang), texts::kCloneProtocolFailed.in(lang)};
      if (!o.detail.empty()) m.text += "\r\n\r\n" + o.detail;
      break;
    case CloneStatus::SourceLost:
      m = JobMessage{MessageKind::Error, texts::kCloneStoppedTitle.in(lang),
                     std::string(texts::kCloneSourceLost.in(lang)) + "\r\n\r\nLBA " + std::to_string(o.stoppedAt)};
      break;
    case CloneStatus::WriteFailed: m = lowLevelWriteMessage(o.failure, lang); break;
  }
  // Added whatever the status was, so a copy that completed still tells that errors could not be
  // logged.
  if (o.errorLogFailed) m.text += std::string("\r\n\r\n") + texts::kCloneProtocolFailed.in(lang);
  const std::string table = tableRereadLine(o.table, lang);
  if (!table.empty()) m.text += "\r\n\r\n" + table;
  return m;
}

// True for the ends reached through the copy itself. The refusals return false, and so does
// ProtocolFailed.
bool cloneEndsRun(const CloneOutcome& o) {
  switch (o.status) {
    case CloneStatus::Complete:
    case CloneStatus::Stopped:
    case CloneStatus::SourceLost:
    case CloneStatus::WriteFailed: return true;
    default: return false;
  }
}

}  // namespace vartena::operations
