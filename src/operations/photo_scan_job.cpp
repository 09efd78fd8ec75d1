/*
 * Searches a region of a disk and keeps the result file only if photographs were recorded in it.
 * The checks come first, then the header and sector 0 go into a new result file, the log is
 * renewed, and the scan hands its photographs to a sink that appends them. Afterwards the writer
 * is either finished with the final counts or discarded, and when it is discarded the outcome's
 * path is emptied. The counters carry progress out and stop requests in, while questions about a
 * lost disk go through the reader's recovery hooks.
 */
#include "operations/photo_scan_job.h"

#include <unistd.h>

#include <array>
#include <ctime>

#include "disk/disk_catalogue.h"
#include "disk/disk_channel.h"
#include "disktexts/read_texts.h"
#include "recovery/output_guard.h"
#include "photo/photo_result_file.h"
#include "texts/photo_texts.h"

namespace vartena::operations {
namespace {

using Status = PhotoScanStatus;

// Found has no row: photoScanMessage would give it the fallback's Error kind and an empty detail,
// so a caller has to word success itself.
constexpr StatusText<Status> kMessages[] = {
    {Status::NothingFound, MessageKind::Error, texts::kNoPhotosMessage},
    {Status::DiskUnavailable, MessageKind::Error, texts::kPhotoDiskUnavailableMessage},
    {Status::RegionRefused, MessageKind::Error, texts::kRegionRefusedMessage},
    {Status::FolderOnSource, MessageKind::Error, texts::kFolderOnSourceMessage},
    {Status::FolderUnusable, MessageKind::Error, texts::kBadAnalysisFolderMessage},
    {Status::ResultFileFailed, MessageKind::Error, texts::kResultFileErrorMessage},
    {Status::DiskLost, MessageKind::Warning, texts::kPhotoDiskLostMessage},
};

// Adds a slash only where one is missing; an empty folder gives the bare name, relative to the
// working directory.
std::string joinPath(const std::string& folder, const char* name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

PhotoScanOutcome refused(Status status, std::string detail = {}) {
  PhotoScanOutcome out;
  out.status = status;
  out.detail = std::move(detail);
  return out;
}

std::string localCreationTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return photo::creationTimeText(local);
}

}  // namespace

// Clears a leftover stop request too, so it belongs before the scan starts, not during it.
void PhotoScanCounters::reset() {
  operation.reset();
  constexpr auto relaxed = std::memory_order_relaxed;
  scan.position.store(0, relaxed);
  scan.done.store(0, relaxed);
  scan.photos.store(0, relaxed);
  scan.photoSectors.store(0, relaxed);
  scan.unreadable.store(0, relaxed);
  scan.stopRequested.store(false, relaxed);
  scan.publish({});
}

PhotoScanOutcome runPhotoScan(disk::DiskProvider& disks, const PhotoScanRequest& request, PhotoScanCounters& counters,
                              JobQuestions& questions) {
  const photo::PhotoScanSettings& settings = request.settings;
  if (!disk::validDiskNumber(request.disk)) return refused(Status::DiskUnavailable);
  const disk::DiskRecord identity = disk::identifyDisk(disks, request.disk);
  disk::DiskChannel channel(disks);
  if (disk::Outcome opened = channel.open(request.disk); !opened) return refused(Status::DiskUnavailable, opened.error().message);
  const std::uint64_t diskSectors = channel.sizeBytes() / disk::kSectorSize;
  // The end is exclusive: on a disk of 1000 sectors an endLba of 1000 fits and 1001 is refused. A
  // startLba equal to endLba passes as an empty region.
  if (settings.startLba > settings.endLba || settings.endLba > diskSectors || settings.endLba > photo::kMaxRecordLba)
    return refused(Status::RegionRefused);
  // Has to come before the result file and the log are created, so that neither is written onto
  // the disk being searched.
  if (disk::Outcome guard = recovery::checkOutputFolder(request.folder, recovery::wholeDiskArea(disks.pathOf(request.disk))); !guard) {
    return refused(guard.error().status == disk::Status::AccessDenied ? Status::FolderOnSource : Status::FolderUnusable,
                   guard.error().message);
  }

  std::array<std::uint8_t, disk::kSectorSize> sectorZero{};
  channel.seekLba(0);
  (void)channel.readSectors(sectorZero, 1);  // an unreadable sector 0 is kept as zeros

  photo::PhotoResultHeader header;
  header.createdText = localCreationTime();
  header.driveLetter = request.driveLetter;
  header.disk = request.disk;
  header.serial = identity.serial;
  header.minSectors = settings.minSectors;
  header.maxSectors = settings.maxSectors;
  header.startLba = settings.startLba;
  header.endLba = settings.endLba;
  header.diskSectors = diskSectors;
  const std::string resultPath = photo::resultPathIn(request.folder);
  auto writer = photo::PhotoResultWriter::create(resultPath, header, sectorZero);
  if (!writer) return refused(Status::ResultFileFailed, writer.error().message);

  // A new log per scan: the lines of an earlier one would be taken for this disk's.
  const std::string logPath = joinPath(request.folder, photo::kPhotoErrorLogName);
  ::unlink(logPath.c_str());
  disk::ErrorLog log(logPath, disk::ErrorLog::Mode::CreateNew, disktexts::errorLogHeader(request.language));
  disk::RecoveringReader reader(channel, &log, recoveryHooksFor(questions));
  std::string sinkError;
  // The sink's return value says only whether the record was stored; the error's text is kept in
  // sinkError for the RecordFailed branch below.
  const photo::PhotoSink sink = [&](const photo::PhotoRecord& record) {
    disk::Outcome appended = writer->append(record);
    if (!appended) sinkError = appended.error().message;
    return appended.ok();
  };
  const photo::PhotoScanSummary summary = photo::scanForPhotos(reader, settings, counters.scan, sink);
  channel.close();

  PhotoScanOutcome out;
  out.photos = summary.photos;
  out.sectors = summary.sectors;
  out.unreadable = reader.failures();
  // Stopping is not a status of its own: with photographs it ends as Found, with none as
  // NothingFound, and this flag tells the difference.
  out.stopped = summary.end == photo::PhotoScanEnd::Stopped;
  out.resultPath = resultPath;
  // One record that could not be appended gives up the whole file, including the records stored
  // before it.
  if (summary.end == photo::PhotoScanEnd::RecordFailed) {
    writer->discard();
    out.status = Status::ResultFileFailed;
    out.detail = sinkError;
    out.resultPath.clear();
    return out;
  }
  // A disk lost before the first photograph leaves no file either, so DiskLost can come with an
  // empty resultPath.
  if (summary.photos == 0) {
    writer->discard();
    out.status = summary.end == photo::PhotoScanEnd::DiskLost ? Status::DiskLost : Status::NothingFound;
    out.resultPath.clear();
    return out;
  }
  // The stored count is 32-bit: a scan never records more (four billion photographs).
  const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(summary.photos, 0xFFFFFFFFu));
  if (disk::Outcome finished = writer->finish(count, summary.sectors); !finished) {
    writer->discard();
    out.status = Status::ResultFileFailed;
    out.detail = finished.error().message;
    out.resultPath.clear();
    return out;
  }
  out.status = summary.end == photo::PhotoScanEnd::DiskLost ? Status::DiskLost : Status::Found;
  return out;
}

std::span<const StatusText<PhotoScanStatus>> photoScanMessages() { return kMessages; }

JobMessage photoScanMessage(const PhotoScanOutcome& outcome, texts::UiLanguage lang) {
  return messageFor(photoScanMessages(), outcome.status, lang, outcome.detail);
}

}  // namespace vartena::operations
