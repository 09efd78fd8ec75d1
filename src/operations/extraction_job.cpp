/*
 * Selects files of a loaded result, works out the area of the source volume, checks the output
 * folder against that area and then has the files written. chooseFiles() must come before
 * checkOutput(), which needs the volume it stores, and run() comes after both have returned Ready.
 * For every choice but Single the selection lives in the table's marks, not in the job. The
 * progress object is shared with whoever asks for a stop, which is how a stop reaches the writing
 * and how stoppedWhileWriting() can report without the worker. All steps answer with an
 * ExtractionOutcome, which extractionMessage() turns into text.
 */
#include "operations/extraction_job.h"

#include <fnmatch.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "disk/volume_geometry.h"
#include "state/termination.h"
#include "texts/browser_texts.h"
#include "tree/entry_path.h"

namespace vartena::operations {
namespace {

constexpr std::size_t kSummaryNames = 5;  // names of incomplete and failed files shown in the end message
constexpr std::size_t kFolderLineChars = 56;
constexpr std::size_t kFolderLines = 6;

// These five statuses must stay in step with the cases that extractionMessage() sends to
// messageFor(); a status missing here would have no text to show.
constexpr std::array<StatusText<ExtractionStatus>, 5> kMessages{{
    {ExtractionStatus::NothingChosen, MessageKind::Warning, texts::kNothingMarked},
    {ExtractionStatus::NoSourceDisk, MessageKind::Error, texts::kNoSourceDisk},
    {ExtractionStatus::OutputOnSource, MessageKind::Error, texts::kWrongOutputDisk},
    {ExtractionStatus::OutputUnusable, MessageKind::Error, texts::kOutputFolderUnusable},
    {ExtractionStatus::DiskUnavailable, MessageKind::Error, texts::kSourceUnavailable},
}};

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx. For the bytes C3 A9,
// 0xC3 & 0xC0 is 0xC0, a start, and 0xA9 & 0xC0 is 0x80, a continuation. The cast keeps the test
// free of the sign of char.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The summary's list of one kind of problem: its heading and count, the first names with their
// reasons, and how many more there are.
void listProblems(std::string& text, const texts::TextPair& heading,
                  const std::vector<recovery::ExtractionProblem>& problems, texts::UiLanguage lang) {
  if (problems.empty()) return;
  text += "\n" + std::string(heading.in(lang)) + std::to_string(problems.size());
  for (std::size_t k = 0; k < problems.size() && k < kSummaryNames; ++k)
    text += "\n    " + problems[k].path + ": " + problemText(problems[k], lang);
  // Eight problems show the count 8, five names and then 3 more; exactly five show no such line.
  if (problems.size() > kSummaryNames)
    text += "\n" + std::string(texts::kSummaryMore.in(lang)) + std::to_string(problems.size() - kSummaryNames);
}

}  // namespace

// Everything but the request is held by reference, so the table, provider, partition tables,
// progress and questions must outlive the job. m_volume stays at its default until chooseFiles()
// fills it.
ExtractionJob::ExtractionJob(tree::TreeTable& table, disk::DiskProvider& disks, const disk::PartitionTables& partitions,
                             ExtractionRequest request, recovery::ExtractionProgress& progress, JobQuestions& questions)
    : m_table(table),
      m_disks(disks),
      m_partitions(partitions),
      m_request(std::move(request)),
      m_progress(progress),
      m_questions(questions) {}

// The folder comes from the stored request, which is why checkOutput() saves its argument before
// it can refuse.
ExtractionOutcome ExtractionJob::outcome(ExtractionStatus status, std::string detail) const {
  ExtractionOutcome o;
  o.status = status;
  o.single = m_request.choice == ExtractionChoice::Single;
  o.folder = m_request.outFolder;
  o.detail = std::move(detail);
  return o;
}

// Counts what can really be extracted, then looks up the source. The count comes first, so an
// empty choice is reported even when the disk is absent too. For All and Paths the marks have been
// rewritten by then, whatever the result.
ExtractionOutcome ExtractionJob::chooseFiles() {
  std::size_t chosen = 0;
  if (m_request.choice == ExtractionChoice::Single) {
    const std::size_t i = m_request.single;
    // Index 0 is never accepted, and the loops below start at 1 as well. A single file is taken
    // only from a table of the Ntfs form; the marks are neither read nor changed.
    const bool file = i > 0 && i < m_table.size() && m_table.form() == tree::TreeForm::Ntfs &&
                      !recovery::skippedForExtraction(m_table, i);
    chosen = file ? 1 : 0;
  } else if (m_request.choice == ExtractionChoice::Marked) {
    for (std::size_t i = 1; i < m_table.size(); ++i)
      if (m_table.marked(i) && !recovery::skippedForExtraction(m_table, i)) ++chosen;
  } else {
    tree::EntryPaths paths(m_table);
    for (std::size_t i = 1; i < m_table.size(); ++i) {
      // Folders and files without data are passed over before setMarked(), so they keep the mark
      // they had.
      if (m_table.isFolder(i) || m_table.sizeBytes(i) == 0) continue;
      bool take = m_request.choice == ExtractionChoice::All;
      if (!take) {
        const std::string path = paths.pathOf(i);
        // With flags of 0 a wildcard also matches a slash and a leading dot, so "*.txt" takes
        // "docs/a.txt" as well as "a.txt". One matching glob is enough. With no globs nothing is
        // taken, which ends as NothingChosen.
        for (const std::string& glob : m_request.globs)
          if (::fnmatch(glob.c_str(), path.c_str(), 0) == 0) take = true;
      }
      // Set to false as well as true, so marks left on other files with data do not join this
      // choice. An entry that extraction skips can still be marked, but it does not count as
      // chosen.
      m_table.setMarked(i, take);
      if (take && !recovery::skippedForExtraction(m_table, i)) ++chosen;
    }
  }
  if (chosen == 0) return outcome(ExtractionStatus::NothingChosen);

  const tree::ResultHeader& header = m_table.header();
  // The serial goes along as detail, so that the message can tell which disk is wanted.
  if (!disk::validDiskNumber(m_request.sourceDisk)) return outcome(ExtractionStatus::NoSourceDisk, header.serial);
  // Started afresh, so nothing of an earlier call remains in the volume.
  m_volume = recovery::ExtractionVolume{};
  m_volume.disk = m_request.sourceDisk;
  // The volume's extent from the partition tables; one they do not hold reaches to the disk's end.
  disk::VolumeGeometry geometry;
  geometry.startLba = header.volumeStart;
  // When a volume of this disk starts at the same sector, its full geometry replaces the one that
  // holds the start alone.
  if (const disk::MountedVolume* v = disk::mountedVolumeAt(m_partitions, m_request.sourceDisk, header.volumeStart))
    geometry = disk::volumeGeometryOf(*v);
  m_volume.source = recovery::volumeArea(m_disks.pathOf(m_request.sourceDisk), geometry);
  return outcome(ExtractionStatus::Ready);
}

// Can be called again with another folder after a refusal: the new one replaces the old in the
// request, and run() writes to the last one given. m_volume must already be filled by
// chooseFiles().
ExtractionOutcome ExtractionJob::checkOutput(const std::string& folder) {
  m_request.outFolder = folder;
  // AccessDenied from the folder check is taken to mean that the folder is on the source; every
  // other error becomes OutputUnusable with the system's text.
  const auto refusal = [this](const disk::Outcome& usable) {
    if (usable.error().status == disk::Status::AccessDenied) return outcome(ExtractionStatus::OutputOnSource);
    return outcome(ExtractionStatus::OutputUnusable, usable.error().message);
  };
  // The error_code overloads keep the file system calls from throwing. Its value is not read here:
  // a folder that could not be made fails the check at the end, which supplies the message.
  std::error_code ec;
  if (m_request.makeOutFolder && !std::filesystem::exists(folder, ec)) {
    // A folder that does not exist yet is made (as mkdir -p would), but only where the nearest
    // folder that exists is off the source: making it is already a write.
    std::filesystem::path existing = std::filesystem::absolute(folder, ec).parent_path();
    // For /mnt/a/b/c with only /mnt present, the walk goes from /mnt/a/b to /mnt/a and stops at
    // /mnt. The comparison with the root path ends the loop there, because the parent of the root
    // is the root itself.
    while (!existing.empty() && !std::filesystem::exists(existing, ec) && existing != existing.root_path())
      existing = existing.parent_path();
    // Only a parent on the source ends the call at this point. Any other trouble is left to the
    // check of the folder itself.
    if (const disk::Outcome parent = recovery::checkOutputFolder(existing.string(), m_volume.source);
        !parent && parent.error().status == disk::Status::AccessDenied)
      return refusal(parent);
    std::filesystem::create_directories(folder, ec);
  }
  // Also needed after the folder was made, since up to here only its parent has been checked.
  const disk::Outcome usable = recovery::checkOutputFolder(folder, m_volume.source);
  if (usable) return outcome(ExtractionStatus::Ready);
  return refusal(usable);
}

// The order is fixed: the folder check compares with the volume that chooseFiles() stores.
ExtractionOutcome ExtractionJob::prepare() {
  const ExtractionOutcome chosen = chooseFiles();
  if (chosen.status != ExtractionStatus::Ready) return chosen;
  return checkOutput(m_request.outFolder);
}

ExtractionOutcome ExtractionJob::run() {
  recovery::ExtractionProgress& progress = m_progress;
  // A stop gives a lost disk up at once rather than asking about it.
  disk::ReadRecoveryHooks hooks = recoveryHooksFor(m_questions);
  // The original hook is copied into the new one before it is replaced, so it can still be asked.
  // Once a stop is requested the answer is false and no question is put to the user.
  hooks.lostReadiness = [&progress, ask = hooks.lostReadiness](disk::DiskNumber disk, disk::Lba lba, int code) {
    return !progress.stopRequested.load(std::memory_order_relaxed) && ask(disk, lba, code);
  };
  // The process may end while a file is being written (the progress window's stop): the file is
  // set aside first, so that none is left cut under its own name.
  const state::OpenFileRegistration aside = state::registerOpenFile([&progress] {
    progress.stopRequested.store(true, std::memory_order_relaxed);
    progress.output().setAside();
  });
  ExtractionOutcome o = outcome(ExtractionStatus::Written);
  if (m_request.choice == ExtractionChoice::Single) {
    o.summary = recovery::extractSingleFile(m_table, m_request.single, m_disks, m_volume, m_request.outFolder, hooks,
                                            m_progress);
  } else {
    o.summary = recovery::extractMarked(m_table, m_disks, m_volume, m_request.outFolder, hooks, m_progress);
  }
  // The summary alone decides the status, replacing the Written that the outcome began with.
  o.status = statusOf(o.summary);
  if (o.status == ExtractionStatus::DiskUnavailable) o.detail = o.summary.sourceError;
  // The message for a failed single file shows nothing but the detail, so the path and reason are
  // put there.
  if (o.single && o.status == ExtractionStatus::SomeFailed && !o.summary.failed.empty())
    o.detail = o.summary.failed.front().path + ": " + problemText(o.summary.failed.front(), texts::UiLanguage::English);
  return o;
}

// The order of the tests is the order of importance. A stopped run with two failed files is
// Stopped, and one with a failed and a damaged file is SomeFailed. Renamed files do not lower the
// status: if nothing else happened it is Written.
ExtractionStatus statusOf(const recovery::ExtractionSummary& s) {
  if (!s.sourceError.empty()) return ExtractionStatus::DiskUnavailable;
  if (s.stopped) return ExtractionStatus::Stopped;
  if (s.diskLost) return ExtractionStatus::DiskLost;
  if (!s.failed.empty()) return ExtractionStatus::SomeFailed;
  if (!s.incomplete.empty() || !s.damaged.empty() || !s.encrypted.empty() || !s.guessed.empty())
    return ExtractionStatus::Incomplete;
  return ExtractionStatus::Written;
}

// Builds the outcome from the shared progress, as the worker has no summary to give yet. The
// problem lists therefore stay empty, and the message names no single files.
ExtractionOutcome stoppedWhileWriting(const std::string& folder, recovery::ExtractionProgress& progress) {
  progress.stopRequested.store(true, std::memory_order_relaxed);
  progress.output().setAside();
  ExtractionOutcome o;
  o.status = ExtractionStatus::Stopped;
  o.folder = folder;
  o.summary.stopped = true;
  o.summary.filesWritten = progress.filesWritten.load(std::memory_order_relaxed);
  o.summary.bytesWritten = progress.bytesWritten.load(std::memory_order_relaxed);
  // Read after setAside(), because that call decides whether there is a partial file and where it
  // is.
  o.summary.partialKept = progress.output().anySetAside();
  o.summary.partialPath = progress.output().asidePath();
  return o;
}

// The count stands before the text for unreadable sectors and damaged compression, but after it
// for a size beyond the runs. For a file that could not be created or written, the detail is the
// whole reason.
std::string problemText(const recovery::ExtractionProblem& p, texts::UiLanguage lang) {
  using recovery::ProblemReason;
  const auto withDetail = [&](const texts::TextPair& text) {
    std::string t(text.in(lang));
    return p.detail.empty() ? t : t + ": " + p.detail;
  };
  switch (p.reason) {
    case ProblemReason::UnreadableSectors: return std::to_string(p.count) + std::string(texts::kReasonUnreadable.in(lang));
    case ProblemReason::DiskLost: return withDetail(texts::kReasonDiskLost);
    case ProblemReason::OutsideDisk: return std::string(texts::kReasonOutsideDisk.in(lang));
    case ProblemReason::MissingExtents: return std::string(texts::kReasonMissingExtents.in(lang));
    case ProblemReason::ShortData: return std::string(texts::kReasonShortData.in(lang));
    case ProblemReason::CompressedDamaged:
      return std::to_string(p.count) + std::string(texts::kReasonCompressedDamaged.in(lang));
    case ProblemReason::SizeBeyondRuns: return std::string(texts::kReasonSizeBeyondRuns.in(lang)) + std::to_string(p.count);
    case ProblemReason::Encrypted: return std::string(texts::kReasonEncrypted.in(lang));
    case ProblemReason::Guessed: return std::string(texts::kReasonGuessed.in(lang));
    case ProblemReason::NoName: return std::string(texts::kReasonNoName.in(lang));
    case ProblemReason::CannotCreate:
    case ProblemReason::CannotWrite: return p.detail;
    case ProblemReason::InternalError: return withDetail(texts::kReasonInternal);
  }
  return p.detail;
}

std::span<const StatusText<ExtractionStatus>> extractionMessages() { return kMessages; }

JobMessage extractionMessage(const ExtractionOutcome& outcome, texts::UiLanguage lang) {
  switch (outcome.status) {
    case ExtractionStatus::NothingChosen:
    case ExtractionStatus::NoSourceDisk:
    case ExtractionStatus::OutputOnSource:
    case ExtractionStatus::OutputUnusable:
    case ExtractionStatus::DiskUnavailable:
      return messageFor(extractionMessages(), outcome.status, lang, outcome.detail);
    case ExtractionStatus::Ready:
    case ExtractionStatus::Written:
    case ExtractionStatus::Incomplete:
    case ExtractionStatus::SomeFailed:
    case ExtractionStatus::Stopped:
    case ExtractionStatus::DiskLost:
      break;
  }
  const recovery::ExtractionSummary& s = outcome.summary;
  // Nothing was written for the single file, so the summary below would have no path to show.
  if (outcome.single && outcome.status == ExtractionStatus::SomeFailed)
    return JobMessage{MessageKind::Error, texts::kSingleFailedTitle.in(lang), outcome.detail};
  std::string text;
  std::string title;
  if (outcome.single) {
    // The single file names where it went: the folder, and its name there.
    title = texts::kSingleExtracted.title.in(lang);
    // A single file shows its own full path, the other choices the output folder.
    text = std::string(texts::kSingleExtracted.text.in(lang)) + "\n\n" + folderLines(s.single.path);
    if (s.renamed) text += "\n" + std::string(texts::kSummaryRenamed.in(lang)) + std::to_string(s.renamed);
  } else {
    title = outcome.status == ExtractionStatus::Stopped ? texts::kExtractStoppedTitle.in(lang)
                                                         : texts::kExtractDone.title.in(lang);
    text = std::string(texts::kExtractDone.text.in(lang)) + "\n\n" + folderLines(outcome.folder);
    text += "\n\n" + std::string(texts::kSummaryWritten.in(lang)) + std::to_string(s.filesWritten);
    if (s.renamed) text += "\n" + std::string(texts::kSummaryRenamed.in(lang)) + std::to_string(s.renamed);
  }
  // Each call adds nothing when its list is empty, so a clean run shows only the folder and the
  // counts.
  listProblems(text, texts::kSummaryIncomplete, s.incomplete, lang);
  listProblems(text, texts::kSummaryDamaged, s.damaged, lang);
  listProblems(text, texts::kSummaryEncrypted, s.encrypted, lang);
  listProblems(text, texts::kSummaryGuessed, s.guessed, lang);
  listProblems(text, texts::kSummaryFailed, s.failed, lang);
  if (s.stopped) {
    text += "\n" + std::string(texts::kSummaryStopped.in(lang));
    // Set aside with a path means that the user can still find the part; set aside without one
    // gives the text for a removed part. If nothing was set aside, no line is added.
    if (s.partialKept && !s.partialPath.empty())
      text += "\n" + std::string(texts::kSummaryPartialKept.in(lang)) + s.partialPath;
    else if (s.partialKept)
      text += "\n" + std::string(texts::kSummaryPartialRemoved.in(lang));
  }
  if (s.diskLost) {
    text += "\n" + std::string(texts::kSummaryDiskLost.in(lang));
    if (!s.diskLostError.empty()) text += "\n    " + s.diskLostError;
  }
  const MessageKind kind =
      outcome.status == ExtractionStatus::Written ? MessageKind::Information : MessageKind::Warning;
  return JobMessage{kind, title, text};
}

// Counts characters, not bytes, so a multi-byte character is never split between lines. A path of
// 60 characters gives a line of 56 and one of 4.
std::string folderLines(const std::string& utf8Folder) {
  std::string out;
  std::size_t lines = 0;
  std::size_t chars = 0;
  for (std::size_t k = 0; k < utf8Folder.size(); ++k) {
    const char c = utf8Folder[k];
    if (!isContinuationByte(c)) {
      // The break is made only when a further character arrives, so exactly 56 characters end
      // without a newline. The sixth time this happens the loop ends: at most 6 x 56 = 336
      // characters are shown, and the rest is dropped without a mark.
      if (chars == kFolderLineChars) {
        if (++lines == kFolderLines) break;
        out += '\n';
        chars = 0;
      }
      ++chars;
    }
    out += c;
  }
  return out;
}

}  // namespace vartena::operations
