/*
 * Checks the parameters of a virtual NTFS volume and hands them to a tree scan that reads the MFT
 * through the fragment table. The constructor decides readiness and creates the scan only when it
 * holds, so a job without a scan answers prepare() and run() from the stored outcome. prepare()
 * must come back done before run() scans, and runVirtualDisk() keeps that order for a caller on
 * one thread.
 */
#include "operations/virtual_disk_job.h"

#include <utility>

#include "texts/vdisk_texts.h"

namespace vartena::operations {
namespace {

// The partition tables of a virtual volume: none (the scan is handed its volume).
const disk::PartitionTables& noTables() {
  // Static, so a reference to it stays valid after the constructor that passed it on has returned.
  static const disk::PartitionTables tables;
  return tables;
}

bool ready(const vdisk::VirtualDiskParams& p) {
  return p.disk.has_value() && p.consistent && p.fsType == vdisk::FsType::Ntfs && p.mftRecordCount != 0 &&
         !p.fragments.empty() && p.sectorsPerCluster != 0;
}

}  // namespace

// Parameters that were not ready do not end the run, whatever tree.status holds, because no scan
// has set it.
bool endsRun(const VirtualDiskOutcome& outcome) { return outcome.ready && endsRun(outcome.tree.status); }

TreeScanRequest treeScanRequestOf(const VirtualDiskRequest& request) {
  TreeScanRequest scan;
  scan.volume = vdisk::volumeOf(request.params);
  scan.virtualMft = VirtualMft{request.params.fragments, request.params.mftRecordCount};
  scan.filter = request.filter;
  scan.output = request.output;
  scan.listing = request.listing;
  return scan;
}

VirtualDiskJob::VirtualDiskJob(disk::DiskProvider& disks, VirtualDiskRequest request, tree::ScanCounters& counters,
                               JobQuestions& questions)
    : m_counters(counters) {
  m_prepared.recordsLeftOut = request.params.recordsLeftOut;
  m_prepared.ready = ready(request.params);
  if (m_prepared.ready)
    m_scan = std::make_unique<TreeScanJob>(disks, noTables(), treeScanRequestOf(request), counters, questions);
}

VirtualDiskJob::~VirtualDiskJob() = default;

VirtualDiskOutcome VirtualDiskJob::prepare() {
  if (m_scan) m_prepared.tree = m_scan->prepare();
  return m_prepared;
}

VirtualDiskOutcome VirtualDiskJob::run() {
  // done() includes ready, so getting past this test also means that m_scan exists.
  if (!m_prepared.done()) {
    m_counters.markFinished();
    return m_prepared;
  }
  // The copy keeps ready and recordsLeftOut; the scan's result replaces only the tree.
  VirtualDiskOutcome o = m_prepared;
  o.tree = m_scan->run();
  return o;
}

VirtualDiskOutcome runVirtualDisk(disk::DiskProvider& disks, VirtualDiskRequest request, tree::ScanCounters& counters,
                                  JobQuestions& questions) {
  VirtualDiskJob job(disks, std::move(request), counters, questions);
  const VirtualDiskOutcome prepared = job.prepare();
  if (!prepared.done()) {
    counters.markFinished();
    return prepared;
  }
  return job.run();
}

JobMessage virtualDiskMessage(const VirtualDiskOutcome& outcome, const tree::ScanCounters& counters,
                              texts::UiLanguage lang) {
  if (!outcome.ready) {
    const texts::MessagePair& m = texts::kVirtualDiskNotReadyMessage;
    return JobMessage{MessageKind::Error, m.title.in(lang), m.text.in(lang)};
  }
  JobMessage message = treeScanMessage(outcome.tree, counters, lang);
  // The count is added only to a finished scan's message: 12 left out gives a last line ending in
  // 12, while 0 adds nothing.
  if (outcome.tree.status == TreeScanStatus::Done && outcome.recordsLeftOut != 0)
    message.text += std::string("\r\n") + texts::kVirtualDiskRecordsCutLead.in(lang) + std::to_string(outcome.recordsLeftOut);
  return message;
}

}  // namespace vartena::operations
