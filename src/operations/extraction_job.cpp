#include "operations/extraction_job.h"

#include <fnmatch.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "disk/volume_geometry.h"
#include "texts/browser_texts.h"
#include "tree/entry_path.h"

namespace vartena::operations {
namespace {

constexpr std::size_t kSummaryNames = 5;  // names of incomplete and failed files shown in the end message
constexpr std::size_t kFolderLineChars = 56;
constexpr std::size_t kFolderLines = 6;

constexpr std::array<StatusText<ExtractionStatus>, 5> kMessages{{
    {ExtractionStatus::NothingChosen, MessageKind::Warning, texts::kNothingMarked},
    {ExtractionStatus::NoSourceDisk, MessageKind::Error, texts::kNoSourceDisk},
    {ExtractionStatus::OutputOnSource, MessageKind::Error, texts::kWrongOutputDisk},
    {ExtractionStatus::OutputUnusable, MessageKind::Error, texts::kOutputFolderUnusable},
    {ExtractionStatus::DiskUnavailable, MessageKind::Error, texts::kSourceUnavailable},
}};

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The summary's list of one kind of problem: its heading and count, the first names with their
// reasons, and how many more there are.
void listProblems(std::string& text, const texts::TextPair& heading,
                  const std::vector<recovery::ExtractionProblem>& problems, texts::UiLanguage lang) {
  if (problems.empty()) return;
  text += "\n" + std::string(heading.in(lang)) + std::to_string(problems.size());
  for (std::size_t k = 0; k < problems.size() && k < kSummaryNames; ++k)
    text += "\n    " + problems[k].path + ": " + problems[k].reason;
  if (problems.size() > kSummaryNames)
    text += "\n" + std::string(texts::kSummaryMore.in(lang)) + std::to_string(problems.size() - kSummaryNames);
}

}  // namespace

ExtractionJob::ExtractionJob(tree::TreeTable& table, disk::DiskProvider& disks, const disk::PartitionTables& partitions,
                             ExtractionRequest request, recovery::ExtractionProgress& progress, JobQuestions& questions)
    : m_table(table),
      m_disks(disks),
      m_partitions(partitions),
      m_request(std::move(request)),
      m_progress(progress),
      m_questions(questions) {}

ExtractionOutcome ExtractionJob::outcome(ExtractionStatus status, std::string detail) const {
  ExtractionOutcome o;
  o.status = status;
  o.single = m_request.choice == ExtractionChoice::Single;
  o.folder = m_request.outFolder;
  o.detail = std::move(detail);
  return o;
}

ExtractionOutcome ExtractionJob::chooseFiles() {
  std::size_t chosen = 0;
  if (m_request.choice == ExtractionChoice::Single) {
    const std::size_t i = m_request.single;
    const bool file = i > 0 && i < m_table.size() && m_table.form() == tree::TreeForm::Ntfs &&
                      !recovery::skippedForExtraction(m_table, i);
    chosen = file ? 1 : 0;
  } else if (m_request.choice == ExtractionChoice::Marked) {
    for (std::size_t i = 1; i < m_table.size(); ++i)
      if (m_table.marked(i) && !recovery::skippedForExtraction(m_table, i)) ++chosen;
  } else {
    tree::EntryPaths paths(m_table);
    for (std::size_t i = 1; i < m_table.size(); ++i) {
      if (m_table.isFolder(i) || m_table.sizeBytes(i) == 0) continue;
      bool take = m_request.choice == ExtractionChoice::All;
      if (!take) {
        const std::string path = paths.pathOf(i);
        for (const std::string& glob : m_request.globs)
          if (::fnmatch(glob.c_str(), path.c_str(), 0) == 0) take = true;
      }
      m_table.setMarked(i, take);
      if (take && !recovery::skippedForExtraction(m_table, i)) ++chosen;
    }
  }
  if (chosen == 0) return outcome(ExtractionStatus::NothingChosen);

  const tree::ResultHeader& header = m_table.header();
  if (!disk::validDiskNumber(m_request.sourceDisk)) return outcome(ExtractionStatus::NoSourceDisk, header.serial);
  m_volume = recovery::ExtractionVolume{};
  m_volume.disk = m_request.sourceDisk;
  m_volume.diskPath = m_disks.pathOf(m_request.sourceDisk);
  m_volume.volumeStartLba = header.volumeStart;
  if (const disk::MountedVolume* v = disk::mountedVolumeAt(m_partitions, m_request.sourceDisk, header.volumeStart))
    m_volume.volumeDevice = v->deviceNode;
  return outcome(ExtractionStatus::Ready);
}

ExtractionOutcome ExtractionJob::checkOutput(const std::string& folder) {
  m_request.outFolder = folder;
  if (m_request.makeOutFolder) {
    // A folder that does not exist yet is made (as mkdir -p would); an existing one is used as it is.
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) std::filesystem::create_directories(folder, ec);
  }
  const disk::Outcome usable = recovery::checkOutputFolder(folder, m_volume);
  if (usable) return outcome(ExtractionStatus::Ready);
  if (usable.error().status == disk::Status::AccessDenied) return outcome(ExtractionStatus::OutputOnSource);
  return outcome(ExtractionStatus::OutputUnusable, usable.error().message);
}

ExtractionOutcome ExtractionJob::prepare() {
  const ExtractionOutcome chosen = chooseFiles();
  if (chosen.status != ExtractionStatus::Ready) return chosen;
  return checkOutput(m_request.outFolder);
}

ExtractionOutcome ExtractionJob::run() {
  const disk::ReadRecoveryHooks hooks = recoveryHooksFor(m_questions);
  if (m_request.choice == ExtractionChoice::Single) {
    auto written = recovery::extractSingleFile(m_table, m_request.single, m_disks, m_volume, m_request.outFolder, hooks);
    m_progress.finished.store(true, std::memory_order_release);
    if (!written) return outcome(ExtractionStatus::SomeFailed, written.error().message);
    ExtractionOutcome o = outcome(ExtractionStatus::Written);
    o.summary.written.push_back(written.value());
    o.summary.bytesWritten = written.value().bytes;
    return o;
  }
  ExtractionOutcome o = outcome(ExtractionStatus::Written);
  o.summary = recovery::extractMarked(m_table, m_disks, m_volume, m_request.outFolder, hooks, m_progress);
  const recovery::ExtractionSummary& s = o.summary;
  if (!s.sourceError.empty()) {
    o.status = ExtractionStatus::DiskUnavailable;
    o.detail = s.sourceError;
  } else if (s.diskLost) {
    o.status = ExtractionStatus::DiskLost;
  } else if (!s.failed.empty()) {
    o.status = ExtractionStatus::SomeFailed;
  } else if (!s.incomplete.empty() || !s.guessed.empty()) {
    o.status = ExtractionStatus::Incomplete;
  }
  return o;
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
    case ExtractionStatus::DiskLost:
      break;
  }
  if (outcome.single) {
    if (outcome.status == ExtractionStatus::Written)
      return JobMessage{MessageKind::Information, texts::kSingleExtracted.title.in(lang), texts::kSingleExtracted.text.in(lang)};
    return JobMessage{MessageKind::Error, texts::kSingleFailedTitle.in(lang), outcome.detail};
  }
  const recovery::ExtractionSummary& s = outcome.summary;
  std::string text = std::string(texts::kExtractDone.text.in(lang)) + "\n\n" + folderLines(outcome.folder);
  text += "\n\n" + std::string(texts::kSummaryWritten.in(lang)) + std::to_string(s.written.size());
  listProblems(text, texts::kSummaryIncomplete, s.incomplete, lang);
  listProblems(text, texts::kSummaryGuessed, s.guessed, lang);
  listProblems(text, texts::kSummaryFailed, s.failed, lang);
  if (s.diskLost) text += "\n" + std::string(texts::kSummaryDiskLost.in(lang));
  const MessageKind kind =
      outcome.status == ExtractionStatus::Written ? MessageKind::Information : MessageKind::Warning;
  return JobMessage{kind, texts::kExtractDone.title.in(lang), text};
}

std::string folderLines(const std::string& utf8Folder) {
  std::string out;
  std::size_t lines = 0;
  std::size_t chars = 0;
  for (std::size_t k = 0; k < utf8Folder.size(); ++k) {
    const char c = utf8Folder[k];
    if (!isContinuationByte(c)) {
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
