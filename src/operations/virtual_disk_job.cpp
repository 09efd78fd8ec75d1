#include "operations/virtual_disk_job.h"

#include <array>
#include <cstdio>
#include <utility>

#include "ntfs/mft_scan.h"
#include "texts/text_pairs.h"
#include "texts/tree_texts.h"
#include "texts/vdisk_texts.h"

namespace vartena::operations {
namespace {

constexpr std::array<StatusText<VirtualDiskStatus>, 5> kMessages{{
    {VirtualDiskStatus::NotReady, MessageKind::Error, texts::kVirtualDiskNotReadyMessage},
    {VirtualDiskStatus::NoFileSelected, MessageKind::Error, texts::kNoFileMessage},
    {VirtualDiskStatus::MftTooLarge, MessageKind::Error, texts::kMftTooLongMessage},
    {VirtualDiskStatus::DiskUnavailable, MessageKind::Error, texts::kDiskUnavailableMessage},
    {VirtualDiskStatus::ResultNotWritten, MessageKind::Error, texts::kResultNotWrittenMessage},
}};

VirtualDiskOutcome outcomeOf(VirtualDiskStatus status, std::string detail = {}) {
  VirtualDiskOutcome o;
  o.status = status;
  o.detail = std::move(detail);
  return o;
}

VirtualDiskStatus statusOf(ntfs::ScanStatus s) {
  switch (s) {
    case ntfs::ScanStatus::Done: return VirtualDiskStatus::Done;
    case ntfs::ScanStatus::NoFileSelected: return VirtualDiskStatus::NoFileSelected;
    case ntfs::ScanStatus::MftTooLarge: return VirtualDiskStatus::MftTooLarge;
    case ntfs::ScanStatus::DiskUnavailable: return VirtualDiskStatus::DiskUnavailable;
    case ntfs::ScanStatus::ResultNotWritten: return VirtualDiskStatus::ResultNotWritten;
    case ntfs::ScanStatus::AttributeListInMft:
    case ntfs::ScanStatus::MftUnreadable: return VirtualDiskStatus::NotReady;
  }
  return VirtualDiskStatus::DiskUnavailable;
}

}  // namespace

bool endsRun(VirtualDiskStatus status) {
  return status == VirtualDiskStatus::MftTooLarge || status == VirtualDiskStatus::ResultNotWritten;
}

VirtualDiskJob::VirtualDiskJob(disk::DiskProvider& disks, VirtualDiskRequest request, tree::ScanCounters& counters,
                               JobQuestions& questions)
    : m_disks(disks), m_request(std::move(request)), m_counters(counters), m_questions(questions) {}

VirtualDiskOutcome VirtualDiskJob::prepare() {
  m_ready = false;
  const vdisk::VirtualDiskParams& p = m_request.params;
  if (!p.disk || !p.consistent || p.mftRecordCount == 0 || p.fragments.empty() || p.sectorsPerCluster == 0)
    return outcomeOf(VirtualDiskStatus::NotReady);
  if (p.mftRecordCount - 1 > 0xFFFFFFFFULL) return outcomeOf(VirtualDiskStatus::MftTooLarge);
  m_request.filter.analyticTextFile = m_request.listing;
  m_counters.reset();
  m_ready = true;
  return outcomeOf(VirtualDiskStatus::Done);
}

VirtualDiskOutcome VirtualDiskJob::run() {
  if (!m_ready) {
    m_counters.markFinished();
    return outcomeOf(VirtualDiskStatus::NotReady);
  }
  m_ready = false;
  const vdisk::VirtualDiskParams& p = m_request.params;
  ntfs::NtfsVolumeParams volume;
  volume.disk = *p.disk;
  volume.volumeStart = p.volumeStart;
  volume.sectorsPerCluster = p.sectorsPerCluster;
  volume.mftLcn = p.mftCluster;
  volume.serial = p.serial;
  const auto highest = static_cast<std::uint32_t>(p.mftRecordCount - 1);
  const ntfs::ScanReport report =
      ntfs::scanMftFragments(m_disks, volume, p.fragments, highest, m_request.filter, m_counters, m_request.output);
  VirtualDiskOutcome o = outcomeOf(statusOf(report.status), report.detail);
  o.resultPath = report.resultPath;
  o.recordsWritten = report.recordsWritten;
  o.lostFolders = report.lostFolders;
  o.recordsLeftOut = p.recordsLeftOut;
  return o;
}

VirtualDiskOutcome runVirtualDisk(disk::DiskProvider& disks, VirtualDiskRequest request, tree::ScanCounters& counters,
                                  JobQuestions& questions) {
  VirtualDiskJob job(disks, std::move(request), counters, questions);
  const VirtualDiskOutcome prepared = job.prepare();
  if (prepared.status != VirtualDiskStatus::Done) {
    counters.markFinished();
    return prepared;
  }
  return job.run();
}

std::span<const StatusText<VirtualDiskStatus>> virtualDiskMessages() { return kMessages; }

std::string treeCounterRows(const tree::ScanCounters& c, texts::UiLanguage lang) {
  constexpr auto r = std::memory_order_relaxed;
  std::string text;
  char line[160];
  auto row = [&](const texts::TextPair& label, unsigned long long existing, unsigned long long deleted) {
    std::snprintf(line, sizeof line, ":  %s %llu,  %s %llu\r\n", texts::kWaitExisting.in(lang), existing,
                  texts::kWaitDeleted.in(lang), deleted);
    text += label.in(lang);
    text += line;
  };
  row(texts::kWaitFilesFound, c.existingFound.load(r), c.deletedFound.load(r));
  row(texts::kWaitFilesSelected, c.existingSelected.load(r), c.deletedSelected.load(r));
  row(texts::kWaitFolders, c.existingFolders.load(r), c.deletedFolders.load(r));
  row(texts::kWaitTotalSize, c.existingFoundBytes.load(r) / 1'000'000, c.deletedFoundBytes.load(r) / 1'000'000);
  row(texts::kWaitSelectedSize, c.existingSelectedBytes.load(r) / 1'000'000, c.deletedSelectedBytes.load(r) / 1'000'000);
  return text;
}

JobMessage virtualDiskMessage(const VirtualDiskOutcome& outcome, const tree::ScanCounters& counters,
                              texts::UiLanguage lang) {
  if (outcome.status != VirtualDiskStatus::Done) return messageFor(virtualDiskMessages(), outcome.status, lang, outcome.detail);
  std::string text = outcome.resultPath + "\r\n\r\n" + treeCounterRows(counters, lang);
  if (outcome.recordsLeftOut != 0)
    text += std::string("\r\n") + texts::kVirtualDiskRecordsCutLead.in(lang) + std::to_string(outcome.recordsLeftOut);
  return JobMessage{MessageKind::Information, texts::kTreeReadyTitle.in(lang), text};
}

}  // namespace vartena::operations
