/*
 * Ties a drive letter to the search for a formatted volume's files and turns the search's report
 * into a status and a message. prepare() resolves the letter to a volume geometry and clears the
 * counters; run() then hands geometry, filter, output and question hooks to the search and copies
 * its report into an UnformatOutcome. m_ready links the two, so each run() needs its own
 * successful prepare(). unformatMessage() words the outcome afterwards, taking the figures for a
 * finished search from the same counters.
 */
#include "operations/unformat_job.h"

#include <array>
#include <utility>

#include "disktexts/read_texts.h"
#include "filters/drive_choice.h"
#include "operations/tree_scan_job.h"
#include "texts/tree_texts.h"
#include "texts/unformat_texts.h"

namespace vartena::operations {
namespace {

// A letter without an NTFS volume is refused in the words of FILTR in the unformat mode.
constexpr std::array<StatusText<UnformatJobStatus>, 4> kMessages{{
    {UnformatJobStatus::NoFileSelected, MessageKind::Error, texts::kNoFileMessage},
    {UnformatJobStatus::DiskUnavailable, MessageKind::Error, texts::kDiskUnavailableMessage},
    {UnformatJobStatus::DiskLost, MessageKind::Error, texts::kUnformatDiskLostMessage},
    {UnformatJobStatus::ResultNotWritten, MessageKind::Error, texts::kResultNotWrittenMessage},
}};

UnformatOutcome outcomeOf(UnformatJobStatus status, std::string detail = {}) {
  UnformatOutcome o;
  o.status = status;
  o.detail = std::move(detail);
  return o;
}

// NoVolume has no counterpart in the search, since it is decided in prepare() and run(). A value
// outside the enumeration is reported as DiskUnavailable.
UnformatJobStatus statusOf(ntfs::UnformatStatus s) {
  switch (s) {
    case ntfs::UnformatStatus::Done: return UnformatJobStatus::Done;
    case ntfs::UnformatStatus::NoFileSelected: return UnformatJobStatus::NoFileSelected;
    case ntfs::UnformatStatus::Cancelled: return UnformatJobStatus::Cancelled;
    case ntfs::UnformatStatus::DiskUnavailable: return UnformatJobStatus::DiskUnavailable;
    case ntfs::UnformatStatus::DiskLost: return UnformatJobStatus::DiskLost;
    case ntfs::UnformatStatus::ResultNotWritten: return UnformatJobStatus::ResultNotWritten;
  }
  return UnformatJobStatus::DiskUnavailable;
}

}  // namespace

bool endsRun(UnformatJobStatus status) {
  return status == UnformatJobStatus::Cancelled || status == UnformatJobStatus::ResultNotWritten;
}

// Only the request is owned. The disks, partition tables, counters and questions are held by
// reference and must outlive the job, including a run() on another thread.
UnformatJob::UnformatJob(disk::DiskProvider& disks, const disk::PartitionTables& partitions, UnformatRequest request,
                         ntfs::UnformatCounters& counters, JobQuestions& questions)
    : m_disks(disks), m_partitions(partitions), m_request(std::move(request)), m_counters(counters),
      m_questions(questions) {}

UnformatOutcome UnformatJob::prepare() {
  // Cleared first, so that a refused second prepare() does not leave run() permitted by an earlier
  // one.
  m_ready = false;
  const disk::MountedVolume* v = m_partitions.volumeOf(m_request.letter);
  // The null test has to stay in front, as the other two conditions read through the pointer.
  if (v == nullptr || v->fsKind != disk::FsKind::Ntfs || v->diskNumber < 0) {
    // The detail names the drive in upper case: 'e' gives 'e' - 'a' + 'A' = 'E' and so "E:". A
    // letter of 0 gives an empty detail, and the message then has no drive line.
    const char letter = m_request.letter >= 'a' && m_request.letter <= 'z'
                            ? static_cast<char>(m_request.letter - 'a' + 'A')
                            : m_request.letter;
    return outcomeOf(UnformatJobStatus::NoVolume, letter ? std::string{letter, ':'} : std::string());
  }
  // The geometry is kept instead of the pointer, so run() does not go back to the partition
  // tables.
  m_volume = disk::volumeGeometryOf(*v);
  // The request's listing flag overrides whatever the filter settings carried.
  m_request.filter.analyticTextFile = m_request.listing;
  // Done only for an accepted volume; after a refusal the counters still show the previous search.
  m_counters.reset();
  m_ready = true;
  return outcomeOf(UnformatJobStatus::Done);
}

UnformatOutcome UnformatJob::run() {
  if (!m_ready) {
    // No search runs on this path, so the flag is set here for whoever waits on the counters.
    m_counters.scan.markFinished();
    return outcomeOf(UnformatJobStatus::NoVolume);
  }
  // Uses up the preparation: a second run() without a new prepare() returns NoVolume with an empty
  // detail.
  m_ready = false;
  ntfs::UnformatSearch search;
  search.volume = m_volume;
  search.filter = m_request.filter;
  search.output = m_request.output;
  search.errorLogHeader = disktexts::errorLogHeader(m_request.output.language);
  ntfs::UnformatHooks hooks;
  hooks.recovery = recoveryHooksFor(m_questions);
  // Capturing this is sound because the hooks are local and the search is called synchronously
  // from this method. The answer is passed back to the search as it is: true to go on, false to
  // give up.
  hooks.goOnWithNothingFound = [this] { return m_questions.confirm(texts::kUnformatNothingFoundQuestion, {}); };
  const ntfs::UnformatReport report = ntfs::searchFormattedNtfs(m_disks, search, m_counters, hooks);
  UnformatOutcome o = outcomeOf(statusOf(report.status), report.detail);
  o.resultPath = report.resultPath;
  o.recordsWritten = report.recordsWritten;
  o.lostFolders = report.lostFolders;
  o.stopped = report.stopped;
  o.newRecordsIncluded = report.newRecordsIncluded;
  o.unreadableSectors = report.unreadableSectors;
  o.errorLogPath = report.errorLogPath;
  return o;
}

UnformatOutcome runUnformat(disk::DiskProvider& disks, const disk::PartitionTables& partitions, UnformatRequest request,
                            ntfs::UnformatCounters& counters, JobQuestions& questions) {
  UnformatJob job(disks, partitions, std::move(request), counters, questions);
  const UnformatOutcome prepared = job.prepare();
  if (prepared.status != UnformatJobStatus::Done) {
    // prepare() does not mark the counters on a refusal, so it is done here.
    counters.scan.markFinished();
    return prepared;
  }
  return job.run();
}

// Done and NoVolume have no row in this table, because unformatMessage() builds their messages
// itself.
std::span<const StatusText<UnformatJobStatus>> unformatMessages() { return kMessages; }

JobMessage unformatMessage(const UnformatOutcome& outcome, const ntfs::UnformatCounters& counters,
                           texts::UiLanguage lang) {
  if (outcome.status == UnformatJobStatus::NoVolume) {
    JobMessage m{MessageKind::Error, filters::driveErrorTitle(lang), filters::driveErrorText(lang, true)};
    if (!outcome.detail.empty()) m.text += "\n\n" + outcome.detail;
    return m;
  }
  if (outcome.status != UnformatJobStatus::Done) return messageFor(unformatMessages(), outcome.status, lang, outcome.detail);
  // The tree's own message, as the tree scan words it, under the search's title and with its notes.
  TreeScanOutcome tree;
  // Just the file system and the result path are filled in; the figures come from counters.scan.
  tree.fileSystem = disk::FsKind::Ntfs;
  tree.resultPath = outcome.resultPath;
  JobMessage m = treeScanMessage(tree, counters.scan, lang);
  m.title = texts::kUnformatReadyTitle.in(lang);
  // The three notes are independent and each starts a new line. A search stopped early with 12
  // unreadable sectors gets two of them, the second ending in 12.
  if (outcome.stopped) m.text += std::string("\r\n") + texts::kUnformatStoppedNote.in(lang);
  if (outcome.newRecordsIncluded) m.text += std::string("\r\n") + texts::kUnformatNewRecordsNote.in(lang);
  if (outcome.unreadableSectors != 0)
    m.text += std::string("\r\n") + texts::kUnformatUnreadableNote.in(lang) + std::to_string(outcome.unreadableSectors);
  return m;
}

}  // namespace vartena::operations
