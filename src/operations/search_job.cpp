/*
 * Runs one sector search in two stages that share the job's members. prepare() tests the request
 * and leaves behind an open source disk, an open result file, the disk's geometry and the resolved
 * folder. run() works on these and closes both the disk and the file, so it has to follow a
 * prepare() that returned nothing. Refusals and endings alike travel as a SearchOutcome, which
 * searchMessage() turns into the text to show.
 */
#include "operations/search_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "disk/disk_catalogue.h"
#include "disk/real_path.h"
#include "disktexts/read_texts.h"
#include "texts/search_texts.h"

namespace vartena::operations {
namespace {

SearchOutcome outcomeOf(SearchStatus status, std::string detail = {}) {
  SearchOutcome o;
  o.status = status;
  o.detail = std::move(detail);
  return o;
}

}  // namespace

// disks is kept by reference and also feeds m_source, so the provider has to outlive the job.
SearchJob::SearchJob(SearchRequest request, disk::DiskProvider& disks)
    : m_request(std::move(request)), m_disks(disks), m_source(disks) {}

SearchJob::~SearchJob() = default;

// The order of the tests matters: the result file is replaced only after the pattern, disk, folder
// and region have passed, so a request refused by one of those leaves the previous result of the
// disk as it was.
std::optional<SearchOutcome> SearchJob::prepare() {
  const SearchRequest& r = m_request;
  // This needs only the request, so a bad pattern is refused before a disk is opened. An empty
  // string has its own status; any other failed check counts as leaving the block.
  switch (service::checkPlacement(r.pattern.offset, r.pattern.length)) {
    case service::PatternCheck::Valid: break;
    case service::PatternCheck::EmptyString: return outcomeOf(SearchStatus::EmptyString);
    default: return outcomeOf(SearchStatus::PastBlock);
  }
  if (!disk::validDiskNumber(r.disk.number) || m_disks.pathOf(r.disk.number).empty()) return outcomeOf(SearchStatus::NoDisk);
  // The resolved path is kept because run() builds the path of the error log from it. The refusal
  // names the folder as it was requested, since the resolved one is empty.
  m_folder = disk::resolvedFolder(r.folder);
  if (m_folder.empty()) return outcomeOf(SearchStatus::NoFolder, r.folder);

  if (!m_source.open(r.disk.number, disk::OpenMode::Read)) return outcomeOf(SearchStatus::SourceUnavailable);
  // The identity is read from the device just opened. Disk numbers can be given to other disks
  // after the user chose one, so presence, serial and size all have to agree with the request.
  const disk::DiskRecord source =
      disk::identifyOpenDevice(*m_source.device(), m_disks.pathOf(r.disk.number));
  if (!source.present || source.serial != r.disk.serial || m_source.sizeBytes() != r.disk.sizeBytes)
    return outcomeOf(SearchStatus::SourceUnavailable, m_disks.pathOf(r.disk.number));
  const std::uint64_t sectors = m_source.sizeBytes() / disk::kSectorSize;
  // The end is exclusive. On a disk of 1000 sectors an end of 1000 is accepted and 1001 is
  // refused, and the detail then gives 999, the last sector that can be searched. A disk of less
  // than one sector has no last sector and gives "-". An empty or reversed region is refused here
  // too.
  if (r.region.start >= r.region.end || r.region.end > sectors)
    return outcomeOf(SearchStatus::RegionPastDisk, sectors == 0 ? "-" : std::to_string(sectors - 1));
  // run() hands the heads and sectors per track of this geometry to the result writer.
  m_geometry = source.geometry;

  m_fileName = service::searchResultFileName(r.disk.number, source.serial);
  const std::string path = m_folder + "/" + m_fileName;
  // The result of the previous search of this disk is replaced.
  auto created = service::OutputFile::open(path, service::OutputFile::Mode::Replace);
  if (!created) {
    if (created.error().status == disk::Status::NotADisk) return outcomeOf(SearchStatus::NotRegular, path);
    return outcomeOf(SearchStatus::CreateFailed, path + ": " + created.error().message);
  }
  m_file = std::move(created).value();
  const std::string errorPath = m_folder + "/" + service::kSearchErrorLogName;
  struct stat st {};
  // lstat does not follow a symbolic link, so only a plain file of that name is removed; a link or
  // a folder stays. run() opens the log for appending, so without this step the errors of an
  // earlier search would stay in front of the new ones.
  if (::lstat(errorPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(errorPath.c_str());
  return std::nullopt;
}

// An empty list is a valid answer. The identity is taken from the open source, so this has to be
// called before run() closes it.
std::vector<std::unique_ptr<disk::SectorDevice>> SearchJob::sideReaders() {
  std::vector<std::unique_ptr<disk::SectorDevice>> readers;
  disk::SectorDevice* source = m_source.device();
  const auto identity = source != nullptr ? source->identity() : std::nullopt;
  if (!identity || (source->kind() != disk::DeviceKind::ImageFile && source->kind() != disk::DeviceKind::BlockDevice))
    return readers;
  // The page cache copies at the speed of the processors: a few readers side by side.
  const unsigned wanted = std::min(8u, std::max(1u, std::thread::hardware_concurrency() / 2));
  // With 6 hardware threads there are 3 readers, with 32 the limit of 8. An unknown count is
  // reported as 0 and still gives 1. A failed open ends the loop and keeps the readers opened so
  // far.
  for (unsigned i = 0; i < wanted; ++i) {
    auto opened = m_disks.open(m_request.disk.number, disk::OpenMode::Read);
    if (!opened) break;
    const auto id = opened.value()->identity();
    if (!id || !disk::sameDevice(*id, *identity)) break;  // another device under the number: none of it
    readers.push_back(std::move(opened).value());
  }
  return readers;
}

SearchOutcome SearchJob::run(SearchCounters& counters, JobQuestions& questions) {
  const SearchRequest& r = m_request;
  SearchOutcome o;
  // The name and folder are filled in first because the messages for a failed write and for a
  // finished search both show them.
  o.fileName = m_fileName;
  o.folder = m_folder;
  disk::ErrorLog errors(m_folder + "/" + service::kSearchErrorLogName, disk::ErrorLog::Mode::Append,
                        disktexts::errorLogHeader(r.language));
  disk::ReadRecoveryHooks hooks = recoveryHooksFor(questions);
  // A pause given in the request takes the place of the one from the question hooks.
  if (r.sleep) hooks.sleep = r.sleep;
  const std::string serial = r.disk.serial;
  const std::uint64_t size = r.disk.sizeBytes;
  const std::string sourcePath = m_disks.pathOf(r.disk.number);
  // After a reconnect another disk may answer under the same number. The size is compared first,
  // so a device of another size is refused without being identified. The lambda holds its own
  // copies of the expected values.
  hooks.acceptReopened = [serial, size, sourcePath](disk::SectorDevice& device) {
    return device.sizeBytes() == size &&
           disk::identifyOpenDevice(device, sourcePath).serial == serial;
  };
  disk::RecoveringReader reader(m_source, &errors, hooks);
  service::SearchResultWriter writer(m_file, m_geometry.heads, m_geometry.sectorsPerTrack);
  const service::SearchResult result = service::searchSectors(m_source, reader, r.engine, r.pattern, r.region, counters,
                                                              writer, r.maxMatches, r.chunkSectors, sideReaders());
  m_source.close();
  o.matches = result.matches;
  o.examined = result.examined;
  o.badSectors = result.badSectors;
  o.stoppedAt = result.stoppedAt;
  switch (result.end) {
    case service::SearchEnd::Complete: o.status = SearchStatus::Complete; break;
    case service::SearchEnd::Stopped: o.status = SearchStatus::Stopped; break;
    case service::SearchEnd::MatchCap: o.status = SearchStatus::MatchCap; break;
    case service::SearchEnd::SinkFailed: o.status = SearchStatus::WriteFailed; break;
    case service::SearchEnd::DiskLost: o.status = SearchStatus::DiskLost; break;
  }
  // The writer ends its output before the file under it is closed, and the close is done even when
  // finish() failed. A failure of either overrides the ending set above, even Complete, because
  // the result file cannot then be relied on. If both fail, the detail is that of finish().
  disk::Outcome finished = writer.finish();
  disk::Outcome closed = m_file.close();
  if (!finished || !closed) {
    o.status = SearchStatus::WriteFailed;
    o.detail = !finished ? finished.error().message : closed.error().message;
  }
  return o;
}

// WriteFailed is left out although the search may have run: its message is an error about the
// file, without the totals.
bool searchRan(const SearchOutcome& o) {
  return o.status == SearchStatus::Complete || o.status == SearchStatus::Stopped || o.status == SearchStatus::MatchCap ||
         o.status == SearchStatus::DiskLost;
}

JobMessage searchMessage(const SearchOutcome& o, texts::UiLanguage lang) {
  // Shared form of the refusals. A text that ends in a space takes the detail on the same line,
  // any other text on a new line.
  auto refused = [&](const texts::TextPair& text, const std::string& detail = {}) {
    JobMessage m{MessageKind::Warning, texts::kSearchRefusedTitle.in(lang), text.in(lang)};
    if (!detail.empty()) m.text += (m.text.back() == ' ' ? "" : "\r\n") + detail;
    return m;
  };
  switch (o.status) {
    case SearchStatus::NoDisk: return refused(texts::kSearchNoDisk);
    case SearchStatus::SourceUnavailable: return refused(texts::kSearchSourceUnavailable, o.detail);
    case SearchStatus::EmptyString: return refused(texts::kSearchEmptyString);
    case SearchStatus::PastBlock: return refused(texts::kSearchPastBlock);
    // The detail is the last sector number from prepare(), and the full stop ends the sentence
    // around it.
    case SearchStatus::RegionPastDisk: return refused(texts::kSearchRegionPastDisk, o.detail + ".");
    case SearchStatus::NoFolder: return refused(texts::kSearchNoFolder, o.detail);
    case SearchStatus::NotRegular: return refused(texts::kSearchNotRegular, o.detail);
    case SearchStatus::CreateFailed: return refused(texts::kSearchCreateFailed, o.detail);
    // The file is named first and the system's reason, where there is one, goes on a line below.
    case SearchStatus::WriteFailed: {
      JobMessage m = refused(texts::kSearchWriteFailed, o.folder + "/" + o.fileName);
      m.kind = MessageKind::Error;
      if (!o.detail.empty()) m.text += "\r\n" + o.detail;
      return m;
    }
    case SearchStatus::Complete:
    case SearchStatus::Stopped:
    case SearchStatus::MatchCap:
    case SearchStatus::DiskLost: break;
  }
  std::string text = texts::kSearchEndText.in(lang);
  char count[32];
  std::snprintf(count, sizeof count, "%13llu", static_cast<unsigned long long>(o.matches));
  // The count is right-aligned in the 13 places of the digits it replaces: 42 becomes 11 spaces
  // and "42". The end text of each language has to contain these digits, since replace() throws
  // when find() finds nothing.
  text.replace(text.find("1234567890123"), 13, count);
  text += o.fileName + texts::kSearchEndFolder.in(lang) + o.folder;
  if (o.status == SearchStatus::MatchCap) text += std::string("\r\n\r\n") + texts::kSearchCapReached.in(lang) + std::to_string(o.matches);
  // stoppedAt is shown only for a stopped search and a lost disk, the two endings that name a
  // position.
  if (o.status == SearchStatus::Stopped) text += std::string("\r\n\r\n") + texts::kSearchStoppedAt.in(lang) + std::to_string(o.stoppedAt);
  if (o.status == SearchStatus::DiskLost) text += std::string("\r\n\r\n") + texts::kSearchDiskLost.in(lang) + std::to_string(o.stoppedAt);
  if (o.badSectors != 0) text += std::string("\r\n\r\n") + texts::kSearchBadSectors.in(lang) + std::to_string(o.badSectors);
  const MessageKind kind = o.status == SearchStatus::DiskLost ? MessageKind::Warning : MessageKind::Information;
  return JobMessage{kind, texts::kSearchEndTitle.in(lang), text};
}

}  // namespace vartena::operations
