// The sector search of one disk: the pattern checked (a length of 0 and a string leaving the
// 512-byte block are refused), the region checked against the disk's real size, the disk opened
// for reading and checked to be the one that was chosen, the result file "HD? serial.txt"
// created anew in the program folder (only ever a plain file there), then the search, its
// unreadable sectors logged in "VartenaDiskSearchERROR.txt", and the file flushed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_channel.h"
#include "disk/disk_provider.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "service/output_file.h"
#include "service/sector_search.h"
#include "service/write_guard.h"
#include "texts/language.h"

namespace vartena::operations {

struct SearchRequest {
  service::ConfirmedDisk disk;
  service::SearchEngine engine = service::SearchEngine::FixedOffset;
  service::SearchPattern pattern;
  service::SearchRegion region;  // sectors start to end - 1, end at most the disk's sector count
  std::uint64_t maxMatches = service::kDefaultMaxMatches;
  std::string folder;  // the program folder: the result file and the error log go there
  texts::UiLanguage language = texts::UiLanguage::English;
  std::uint32_t chunkSectors = service::kSearchChunkSectors;
  std::function<void(int milliseconds)> sleep;  // the pause between retries (tests pass none)
};

using SearchCounters = service::SearchProgress;

enum class SearchStatus {
  Complete,
  Stopped,
  MatchCap,          // the most matches were found: the search ended there
  NoDisk,
  SourceUnavailable,
  EmptyString,
  PastBlock,
  RegionPastDisk,
  NoFolder,
  NotRegular,
  CreateFailed,
  WriteFailed,
  DiskLost,
};

struct SearchOutcome {
  SearchStatus status = SearchStatus::Complete;
  std::uint64_t matches = 0;
  std::uint64_t examined = 0;
  std::uint64_t badSectors = 0;
  disk::Lba stoppedAt = 0;
  std::string fileName;  // "HD? serial.txt"
  std::string folder;    // where it is
  std::string detail;
};

class SearchJob {
 public:
  SearchJob(SearchRequest request, disk::DiskProvider& disks);
  ~SearchJob();
  SearchJob(const SearchJob&) = delete;
  SearchJob& operator=(const SearchJob&) = delete;

  // On the calling thread: the pattern, the disk, the region and the result file. Nothing when
  // the search may start.
  std::optional<SearchOutcome> prepare();
  // The worker: the search and the end of the result file.
  SearchOutcome run(SearchCounters& counters, JobQuestions& questions);
  const std::string& resultFileName() const { return m_fileName; }

 private:
  // More opens of the source for reading side by side (image files and block devices).
  std::vector<std::unique_ptr<disk::SectorDevice>> sideReaders();
  SearchRequest m_request;
  disk::DiskProvider& m_disks;
  disk::DiskChannel m_source;
  service::OutputFile m_file;
  disk::DiskGeometry m_geometry;
  std::string m_folder;
  std::string m_fileName;
};

JobMessage searchMessage(const SearchOutcome& outcome, texts::UiLanguage lang);
// Whether the outcome is the end of a search that ran (the message of the end is shown).
bool searchRan(const SearchOutcome& outcome);

}  // namespace vartena::operations
