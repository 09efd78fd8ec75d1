/*
 * Scans one volume for its file tree in two steps. prepare() settles the volume and its file
 * system, refuses what cannot be scanned and builds the FAT-32 walk where one is needed; run()
 * then takes one of four scans: that walk, chain ranges, MFT fragments or the whole NTFS volume.
 * The scans report in types of their own, which the helpers at the top turn into one
 * TreeScanOutcome. m_ready and m_prepared carry the state between the two steps, and the message
 * functions at the end word the outcome.
 */
#include "operations/tree_scan_job.h"

#include <array>
#include <cstdio>
#include <utility>

#include "fat/fat32_tree.h"
#include "ntfs/mft_scan.h"
#include "ntfs/tree_messages.h"
#include "texts/text_pairs.h"
#include "texts/tree_texts.h"

namespace vartena::operations {
namespace {

using disk::FsKind;

// Each status but Done has a row; treeScanMessage() builds the text of Done itself. A new failure
// status needs a row here and a larger array size.
constexpr std::array<StatusText<TreeScanStatus>, 10> kMessages{{
    {TreeScanStatus::NoVolume, MessageKind::Error, texts::kNoScannableVolumeMessage},
    {TreeScanStatus::AttributeListInMft, MessageKind::Error, texts::kAttributeListMessage},
    {TreeScanStatus::NoFileSelected, MessageKind::Error, texts::kNoFileMessage},
    {TreeScanStatus::RecordsUnreadable, MessageKind::Error, texts::kRecordsUnreadableMessage},
    {TreeScanStatus::MftTooLarge, MessageKind::Error, texts::kMftTooLongMessage},
    {TreeScanStatus::MftUnreadable, MessageKind::Error, texts::kMftUnreadableMessage},
    {TreeScanStatus::DiskUnavailable, MessageKind::Error, texts::kDiskUnavailableMessage},
    {TreeScanStatus::BadVolume, MessageKind::Error, texts::kBadFatVolumeMessage},
    {TreeScanStatus::FatUnreadable, MessageKind::Error, texts::kFatUnreadableMessage},
    {TreeScanStatus::ResultNotWritten, MessageKind::Error, texts::kResultNotWrittenMessage},
}};

// The fixed texts of these statuses say everything; a detail would only repeat them.
bool carriesDetail(TreeScanStatus status) {
  return status != TreeScanStatus::AttributeListInMft && status != TreeScanStatus::NoFileSelected &&
         status != TreeScanStatus::MftTooLarge;
}

// The detail is dropped here, at the one place where outcomes are given their status, so the
// message code can pass on whatever detail it finds.
TreeScanOutcome outcomeOf(TreeScanStatus status, FsKind fileSystem, std::string detail) {
  TreeScanOutcome o;
  o.status = status;
  o.fileSystem = fileSystem;
  if (carriesDetail(status)) o.detail = std::move(detail);
  return o;
}

// There is no default label, so a compiler can warn when a new scan status is not mapped. A value
// outside the enumeration falls through to DiskUnavailable.
TreeScanStatus statusOf(ntfs::ScanStatus s) {
  switch (s) {
    case ntfs::ScanStatus::Done: return TreeScanStatus::Done;
    case ntfs::ScanStatus::AttributeListInMft: return TreeScanStatus::AttributeListInMft;
    case ntfs::ScanStatus::NoFileSelected: return TreeScanStatus::NoFileSelected;
    case ntfs::ScanStatus::RecordsUnreadable: return TreeScanStatus::RecordsUnreadable;
    case ntfs::ScanStatus::MftTooLarge: return TreeScanStatus::MftTooLarge;
    case ntfs::ScanStatus::MftUnreadable: return TreeScanStatus::MftUnreadable;
    case ntfs::ScanStatus::DiskUnavailable: return TreeScanStatus::DiskUnavailable;
    case ntfs::ScanStatus::ResultNotWritten: return TreeScanStatus::ResultNotWritten;
  }
  return TreeScanStatus::DiskUnavailable;
}

TreeScanStatus statusOf(fat::Fat32ScanStatus s) {
  switch (s) {
    case fat::Fat32ScanStatus::Done: return TreeScanStatus::Done;
    case fat::Fat32ScanStatus::NoFileSelected: return TreeScanStatus::NoFileSelected;
    case fat::Fat32ScanStatus::DiskUnavailable: return TreeScanStatus::DiskUnavailable;
    case fat::Fat32ScanStatus::BadVolume: return TreeScanStatus::BadVolume;
    case fat::Fat32ScanStatus::FatUnreadable: return TreeScanStatus::FatUnreadable;
    case fat::Fat32ScanStatus::ResultNotWritten: return TreeScanStatus::ResultNotWritten;
  }
  return TreeScanStatus::DiskUnavailable;
}

// Start and size are in sectors of the disk, while mftLcn is a cluster number that needs
// sectorsPerCluster to become a sector.
ntfs::NtfsVolumeParams ntfsParams(const disk::VolumeGeometry& v) {
  ntfs::NtfsVolumeParams p;
  p.disk = v.disk;
  p.volumeStart = v.startLba;
  p.sectorsPerCluster = v.sectorsPerCluster;
  p.mftLcn = v.mftLcn;
  p.volumeSectors = v.sectorCount;
  p.serial = v.serial;
  return p;
}

// Fits any report with status, detail, resultPath, recordsWritten and lostFolders; the type of its
// status picks the statusOf() overload. Counts of unreadable sectors or records differ between the
// file systems and are added by the callers.
template <typename Report>
TreeScanOutcome outcomeOfReport(const Report& report, FsKind fileSystem) {
  TreeScanOutcome o = outcomeOf(statusOf(report.status), fileSystem, report.detail);
  o.resultPath = report.resultPath;
  o.recordsWritten = report.recordsWritten;
  o.lostFolders = report.lostFolders;
  return o;
}

TreeScanOutcome outcomeOfReport(const fat::Fat32ScanReport& report) {
  // The second argument selects the template above, so this does not call itself.
  TreeScanOutcome o = outcomeOfReport(report, FsKind::Fat32);
  o.unreadableSectors = report.unreadableDirectorySectors;
  return o;
}

}  // namespace

// The other failures, such as a missing volume or a filter that kept nothing, do not end the run.
bool endsRun(TreeScanStatus status) {
  return status == TreeScanStatus::MftTooLarge || status == TreeScanStatus::FatUnreadable ||
         status == TreeScanStatus::ResultNotWritten;
}

TreeScanJob::TreeScanJob(disk::DiskProvider& disks, const disk::PartitionTables& partitions, TreeScanRequest request,
                         tree::ScanCounters& counters, JobQuestions& questions)
    : m_disks(disks),
      m_partitions(partitions),
      m_request(std::move(request)),
      m_counters(counters),
      m_questions(questions) {
  // Until prepare() has been called, run() finds m_ready false and returns this NoVolume outcome.
  m_prepared = outcomeOf(TreeScanStatus::NoVolume, FsKind::None, {});
}

TreeScanJob::~TreeScanJob() = default;

TreeScanOutcome TreeScanJob::prepare() {
  // A repeated prepare() starts clean: if it fails, run() cannot use the FAT-32 walk of the one
  // before.
  m_ready = false;
  m_fat.reset();
  if (m_request.volume) {
    m_volume = *m_request.volume;
  } else {
    const disk::MountedVolume* mounted = m_partitions.volumeOf(m_request.letter);
    // An unknown letter gives a default geometry and leaves the refusal to the file system test
    // below.
    m_volume = mounted != nullptr ? disk::volumeGeometryOf(*mounted) : disk::VolumeGeometry{};
  }
  const FsKind kind = m_volume.fsKind;
  const bool virtualMft = m_request.virtualMft.has_value();
  // Fragments and chain ranges describe MFT records, so on a FAT-32 volume they are refused as
  // NoVolume as well.
  if ((kind != FsKind::Ntfs && kind != FsKind::Fat32) || ((virtualMft || m_request.chains) && kind != FsKind::Ntfs)) {
    // 'd' becomes 'D' and the detail "D:". A request without a letter, such as one that gave the
    // volume itself, has an empty detail.
    const char letter = m_request.letter >= 'a' && m_request.letter <= 'z'
                            ? static_cast<char>(m_request.letter - 'a' + 'A')
                            : m_request.letter;
    m_prepared = outcomeOf(TreeScanStatus::NoVolume, FsKind::None, letter ? std::string{letter, ':'} : std::string());
    return m_prepared;
  }
  // This has to come before the next test: with 0 records, records - 1 would wrap around to the
  // largest 64-bit value and be reported as an MFT that is too large.
  if (virtualMft && (m_request.virtualMft->fragments.empty() || m_request.virtualMft->records == 0)) {
    m_prepared = outcomeOf(TreeScanStatus::MftUnreadable, kind, {});
    return m_prepared;
  }
  // The highest record number has to fit in 32 bits. 4,294,967,296 records end at number
  // 4,294,967,295 and pass; one more is refused. The cast in run() relies on this.
  if (virtualMft && m_request.virtualMft->records - 1 > 0xFFFFFFFFULL) {
    m_prepared = outcomeOf(TreeScanStatus::MftTooLarge, kind, {});
    return m_prepared;
  }
  // The listing flag of the request decides, whatever the filter held before.
  m_request.filter.analyticTextFile = m_request.listing;
  m_prepared = outcomeOf(TreeScanStatus::Done, kind, {});
  if (kind == FsKind::Ntfs) m_counters.reset();  // the FAT-32 preparation resets them itself
  if (kind == FsKind::Fat32) {
    m_fat = std::make_unique<fat::Fat32TreeScan>(m_disks, fat::fat32VolumeParams(m_volume), m_request.filter, m_counters,
                                                 m_request.output);
    // The status is looked at on the caller's thread. On failure the walk is released at once and
    // m_ready stays false, so a later run() only hands back the failure.
    const fat::Fat32ScanReport report = m_fat->prepare();
    if (report.status != fat::Fat32ScanStatus::Done) {
      m_fat.reset();
      m_prepared = outcomeOfReport(report);
      return m_prepared;
    }
  }
  m_ready = true;
  return m_prepared;
}

TreeScanOutcome TreeScanJob::run() {
  if (!m_ready) {
    // Whoever polls the counters sees the end even though no scan was started.
    m_counters.markFinished();
    return m_prepared;
  }
  // One prepare() allows one scan; another run() needs another prepare().
  m_ready = false;
  if (m_fat) {
    const fat::Fat32ScanReport report = m_fat->run();
    m_fat.reset();  // the FAT in memory goes with the walk
    return outcomeOfReport(report);
  }
  // Chain ranges are tested before the fragments, so they win when a request holds both.
  if (m_request.chains) {
    const ntfs::ScanReport report = ntfs::scanChainRanges(m_disks, ntfsParams(m_volume), *m_request.chains,
                                                          m_request.filter, m_counters, m_request.output);
    return outcomeOfReport(report, FsKind::Ntfs);
  }
  if (m_request.virtualMft) {
    // The scan takes the highest record number, not the count: 1000 records give 999.
    const auto highest = static_cast<std::uint32_t>(m_request.virtualMft->records - 1);
    const ntfs::ScanReport report = ntfs::scanMftFragments(m_disks, ntfsParams(m_volume), m_request.virtualMft->fragments,
                                                           highest, m_request.filter, m_counters, m_request.output);
    return outcomeOfReport(report, FsKind::Ntfs);
  }
  const ntfs::ScanReport report =
      ntfs::scanLogicalDisk(m_disks, ntfsParams(m_volume), m_request.filter, m_counters, m_request.output);
  TreeScanOutcome outcome = outcomeOfReport(report, FsKind::Ntfs);
  // Only the scan of the whole volume passes on this count; after the chain and fragment scans it
  // stays 0 in the outcome.
  outcome.unreadableRecords = report.unreadableRecords;
  return outcome;
}

TreeScanOutcome runTreeScan(disk::DiskProvider& disks, const disk::PartitionTables& partitions,
                            TreeScanRequest request, tree::ScanCounters& counters, JobQuestions& questions) {
  TreeScanJob job(disks, partitions, std::move(request), counters, questions);
  const TreeScanOutcome prepared = job.prepare();
  if (prepared.status != TreeScanStatus::Done) {
    // run() is not reached on this path, so the counters are marked finished here.
    counters.markFinished();
    return prepared;
  }
  return job.run();
}

// The span points at the constant table, so it stays valid for the whole program.
std::span<const StatusText<TreeScanStatus>> treeScanMessages() { return kMessages; }

JobMessage treeScanMessage(const TreeScanOutcome& outcome, const tree::ScanCounters& c, texts::UiLanguage lang) {
  // The detail is worded from the number of lost records; outcome.detail is not used for this
  // status.
  if (outcome.status == TreeScanStatus::RecordsUnreadable) {
    return messageFor(treeScanMessages(), outcome.status, lang, ntfs::recordsLostText(lang, outcome.unreadableRecords));
  }
  if (outcome.status != TreeScanStatus::Done) {
    return messageFor(treeScanMessages(), outcome.status, lang, outcome.detail);
  }
  // Each counter is read on its own and nothing is ordered by it. The figures belong together only
  // once the scan has ended.
  constexpr auto r = std::memory_order_relaxed;
  std::string text = outcome.resultPath + "\r\n\r\n";
  char line[160];
  auto row = [&](const texts::TextPair& label, unsigned long long existing, unsigned long long deleted) {
    // snprintf cuts a row that would not fit in the buffer. The label is added outside it and can
    // have any length.
    std::snprintf(line, sizeof line, ":  %s %llu,  %s %llu\r\n", texts::kWaitExisting.in(lang), existing,
                  texts::kWaitDeleted.in(lang), deleted);
    text += label.in(lang);
    text += line;
  };
  row(texts::kWaitFilesFound, c.existingFound.load(r), c.deletedFound.load(r));
  row(texts::kWaitFilesSelected, c.existingSelected.load(r), c.deletedSelected.load(r));
  row(texts::kWaitFolders, c.existingFolders.load(r), c.deletedFolders.load(r));
  // Sizes are whole millions of bytes, rounded down: 1,999,999 bytes are shown as 1.
  row(texts::kWaitTotalSize, c.existingFoundBytes.load(r) / 1'000'000, c.deletedFoundBytes.load(r) / 1'000'000);
  row(texts::kWaitSelectedSize, c.existingSelectedBytes.load(r) / 1'000'000,
      c.deletedSelectedBytes.load(r) / 1'000'000);
  if (outcome.unreadableRecords != 0) text += "\r\n" + ntfs::recordsLostText(lang, outcome.unreadableRecords);
  return JobMessage{MessageKind::Information, texts::kTreeReadyTitle.in(lang), text};
}

// The count is not tested here, so the caller asks for this warning only when records were lost.
JobMessage recordsLostMessage(const TreeScanOutcome& outcome, texts::UiLanguage lang) {
  return JobMessage{MessageKind::Warning, texts::kRecordsLostTitle.in(lang),
                    ntfs::recordsLostText(lang, outcome.unreadableRecords)};
}

}  // namespace vartena::operations
