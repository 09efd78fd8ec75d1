/*
 * Turns the records of a result file into photographs in the same folder. The job reads the
 * records, settles on the source disk, checks the folder against it and only then opens the
 * channel; a step that fails returns early through refused(), before the log is opened or
 * extraction begins. The extraction then reads through a recovering reader, with progress and stop
 * requests shared through the counters. Its summary is boiled down to one status, from which the
 * message function builds the user's text.
 */
#include "operations/photo_extraction_job.h"

#include "disk/disk_channel.h"
#include "disktexts/read_texts.h"
#include "disk/number_text.h"
#include "photo/earlier_result.h"
#include "recovery/output_guard.h"
#include "photo/photo_result_file.h"
#include "texts/photo_texts.h"

namespace vartena::operations {
namespace {

using Status = PhotoExtractionStatus;

// RangeRefused has no row, so messageFor shows its detail alone; Stopped borrows the text of
// Incomplete.
constexpr StatusText<Status> kMessages[] = {
    {Status::Done, MessageKind::Information, texts::kExtractionDoneMessage},
    {Status::Incomplete, MessageKind::Warning, texts::kExtractionIncompleteMessage},
    {Status::ResultUnreadable, MessageKind::Error, texts::kResultUnreadableMessage},
    {Status::SourceMissing, MessageKind::Error, texts::kViewerSourceMissingMessage},
    {Status::DiskUnavailable, MessageKind::Error, texts::kPhotoDiskUnavailableMessage},
    {Status::FolderOnSource, MessageKind::Error, texts::kFolderOnSourceMessage},
    {Status::FolderUnusable, MessageKind::Error, texts::kExtractionFolderMessage},
    {Status::DiskLost, MessageKind::Warning, texts::kExtractionDiskLostMessage},
    {Status::Stopped, MessageKind::Warning, texts::kExtractionIncompleteMessage},
};

PhotoExtractionOutcome refused(Status status, const std::string& folder, std::string detail = {}) {
  PhotoExtractionOutcome out;
  out.status = status;
  out.folder = folder;
  out.detail = std::move(detail);
  return out;
}

}  // namespace

// The relaxed stores order nothing among themselves, so a concurrent reader may see old and new
// values mixed. A stop requested before the reset is lost. runPhotoExtraction does not call this,
// so the caller must.
void PhotoExtractionCounters::reset() {
  operation.reset();
  constexpr auto relaxed = std::memory_order_relaxed;
  extraction.toExtract.store(0, relaxed);
  extraction.done.store(0, relaxed);
  extraction.written.store(0, relaxed);
  extraction.failed.store(0, relaxed);
  extraction.unreadable.store(0, relaxed);
  extraction.stopRequested.store(false, relaxed);
  extraction.setCurrent({});
}

PhotoExtractionOutcome runPhotoExtraction(disk::DiskProvider& disks, const PhotoExtractionRequest& request,
                                          PhotoExtractionCounters& counters, JobQuestions& questions) {
  auto result = photo::readPhotoResult(photo::resultPathIn(request.folder));
  if (!result) return refused(Status::ResultUnreadable, request.folder, result.error().message);
  const std::vector<photo::PhotoRecord>& records = result->records;
  // An empty result refuses even the default first record, since 1 > 0. Passing this check also
  // keeps the subtraction for rest below from wrapping.
  if (request.first == 0 || request.first > records.size())
    return refused(Status::RangeRefused, request.folder,
                   "record " + disk::formatDecimal64(request.first) + " of " + disk::formatDecimal64(records.size()));

  disk::DiskNumber source = request.disk;
  // The caller's disk number is only a hint: it is kept if isSourceDisk confirms it against the
  // result, otherwise the disks are searched.
  if (!disk::validDiskNumber(source) || !photo::isSourceDisk(disks, source, result.value()))
    source = photo::findSourceDisk(disks, result.value());
  if (source < 0) return refused(Status::SourceMissing, request.folder);
  // The guard needs the source's path, so it must follow the search. AccessDenied is reported as a
  // folder on the source disk, every other error as an unusable folder.
  if (disk::Outcome guard = recovery::checkOutputFolder(request.folder, recovery::wholeDiskArea(disks.pathOf(source))); !guard) {
    return refused(guard.error().status == disk::Status::AccessDenied ? Status::FolderOnSource : Status::FolderUnusable,
                   request.folder, guard.error().message);
  }
  disk::DiskChannel channel(disks);
  if (disk::Outcome opened = channel.open(source); !opened)
    return refused(Status::DiskUnavailable, request.folder, opened.error().message);

  photo::PhotoExtractionSettings settings;
  settings.folder = request.folder;
  settings.first = static_cast<std::size_t>(request.first - 1);
  // With 10 records, first 4 and count 0, settings.first is 3 and all 7 remaining are taken; a
  // count of 20 is cut to 7 as well.
  const std::uint64_t rest = records.size() - settings.first;
  settings.count = static_cast<std::size_t>(request.count == 0 ? rest : std::min(request.count, rest));
  settings.subfolders = request.subfolders;
  settings.diskSectors = channel.sizeBytes() / disk::kSectorSize;

  const std::string logPath = request.folder + "/" + photo::kPhotoErrorLogName;
  // Appending keeps the lines a scan left in this folder's log.
  disk::ErrorLog log(logPath, disk::ErrorLog::Mode::Append, disktexts::errorLogHeader(request.language));
  disk::RecoveringReader reader(channel, &log, recoveryHooksFor(questions));
  PhotoExtractionOutcome out;
  out.folder = request.folder;
  out.summary = photo::extractPhotos(reader, records, settings, counters.extraction);
  channel.close();
  const photo::PhotoExtractionSummary& s = out.summary;
  // The order matters when several flags hold: a lost disk outranks a stop, and both outrank
  // failed photographs or unreadable sectors.
  if (s.folderUnusable) {
    out.status = Status::FolderUnusable;
    out.detail = s.folderError;
  } else if (s.diskLost) {
    out.status = Status::DiskLost;
  } else if (s.stopped) {
    out.status = Status::Stopped;
  } else if (!s.failed.empty() || s.unreadableSectors != 0) {
    out.status = Status::Incomplete;
  } else {
    out.status = Status::Done;
  }
  return out;
}

std::span<const StatusText<PhotoExtractionStatus>> photoExtractionMessages() { return kMessages; }

JobMessage photoExtractionMessage(const PhotoExtractionOutcome& outcome, texts::UiLanguage lang) {
  const Status status = outcome.status;
  const bool withFolder = status == Status::Done || status == Status::Incomplete || status == Status::DiskLost ||
                          status == Status::Stopped || status == Status::FolderUnusable;
  // For statuses with a folder the detail is held back here, because the folder has to follow
  // directly on the table's text.
  JobMessage m = messageFor(photoExtractionMessages(), status, lang, withFolder ? std::string() : outcome.detail);
  if (!withFolder) return m;
  m.text += outcome.folder;
  if (status == Status::FolderUnusable) {
    if (!outcome.detail.empty()) m.text += "\n\n" + outcome.detail;
    return m;
  }
  if (status == Status::Done) return m;
  const photo::PhotoExtractionSummary& s = outcome.summary;
  m.text += "\n\n";
  m.text += texts::kWrittenSummary.in(lang) + disk::formatDecimal64(s.written.size()) + "\n";
  m.text += texts::kFailedSummary.in(lang) + disk::formatDecimal64(s.failed.size()) + "\n";
  m.text += texts::kUnreadableSummary.in(lang) + disk::formatDecimal64(s.unreadableSectors);
  constexpr std::size_t kListed = 10;
  for (std::size_t k = 0; k < s.failed.size() && k < kListed; ++k) {
    const photo::PhotoProblem& p = s.failed[k];
    m.text += "\n" + (p.path.empty() ? "LBA " + disk::formatDecimal64(p.record.lba) : p.path) + ": " + p.reason;
  }
  // With 12 failures, ten are listed and the dots stand for the other two.
  if (s.failed.size() > kListed) m.text += "\n...";
  return m;
}

}  // namespace vartena::operations
