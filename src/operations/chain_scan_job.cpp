/*
 * Checks the chain table of a virtual disk and, when it passes, hands the work to a TreeScanJob.
 * The table is checked in the ChainScanJob constructor, so a refused request never gets a tree
 * scan and prepare() just returns the stored refusal. prepare() must come before run(), because
 * run() goes by the outcome prepare() stored. treeScanRequestOf() turns the table into a volume
 * and ranges, and chainScanMessage() words the refusal or the scan's result.
 */
#include "operations/chain_scan_job.h"

#include <array>
#include <utility>

#include "texts/chain_texts.h"

namespace vartena::operations {
namespace {

// None has no row: chainScanMessage() looks up a text only for a real refusal.
constexpr std::array<StatusText<ChainRefusal>, 4> kRefusals{{
    {ChainRefusal::NoDisk, MessageKind::Error, texts::kChainNoDiskMessage},
    {ChainRefusal::BadCluster, MessageKind::Error, texts::kChainBadClusterMessage},
    {ChainRefusal::NoRows, MessageKind::Error, texts::kChainNoRowsMessage},
    {ChainRefusal::BadRow, MessageKind::Error, texts::kChainBadRowMessage},
}};

// The partition tables of a virtual volume: none (the scan is handed its volume).
const disk::PartitionTables& noTables() {
  // Static, so the reference given to the TreeScanJob stays valid for the life of the job.
  static const disk::PartitionTables tables;
  return tables;
}

ChainScanOutcome checked(const ChainScanRequest& request) {
  ChainScanOutcome o;
  const vdisk::VirtualDiskParams& p = request.params;
  // Copied before the checks, so a refused outcome carries the count too.
  o.fragmentsLeftOut = p.chains.fragmentsLeftOut;
  if (!p.disk) {
    o.refusal = ChainRefusal::NoDisk;
    return o;
  }
  const vdisk::ChainTableVerdict v = vdisk::checkTable(p.chains, p.geometry.totalSectors);
  switch (v.check) {
    case vdisk::ChainTableCheck::Ready: break;
    case vdisk::ChainTableCheck::BadCluster: o.refusal = ChainRefusal::BadCluster; break;
    case vdisk::ChainTableCheck::NoRows: o.refusal = ChainRefusal::NoRows; break;
    case vdisk::ChainTableCheck::BadRow:
      o.refusal = ChainRefusal::BadRow;
      o.badRow = v.row;
      break;
  }
  return o;
}

}  // namespace

bool endsRun(const ChainScanOutcome& outcome) {
  return outcome.refusal == ChainRefusal::None && endsRun(outcome.tree.status);
}

TreeScanRequest treeScanRequestOf(const ChainScanRequest& request) {
  const vdisk::VirtualDiskParams& p = request.params;
  TreeScanRequest scan;
  disk::VolumeGeometry v;
  v.disk = p.disk.value_or(0);
  v.startLba = p.chains.virtualStart;
  // A start at or past the end gives 0 sectors instead of an unsigned wrap: 1000 sectors from
  // start 63 leave 937, from start 1200 none.
  v.sectorCount = p.geometry.totalSectors > v.startLba ? p.geometry.totalSectors - v.startLba : 0;
  v.sectorsPerCluster = p.chains.sectorsPerCluster;
  v.fsKind = disk::FsKind::Ntfs;
  v.serial = p.serial;
  scan.volume = v;
  scan.chains = vdisk::rangesOf(p.chains);
  scan.filter = request.filter;
  scan.output = request.output;
  scan.listing = request.listing;
  return scan;
}

ChainScanJob::ChainScanJob(disk::DiskProvider& disks, ChainScanRequest request, tree::ScanCounters& counters,
                           JobQuestions& questions)
    : m_counters(counters) {
  m_prepared = checked(request);
  if (m_prepared.refusal == ChainRefusal::None)
    m_scan = std::make_unique<TreeScanJob>(disks, noTables(), treeScanRequestOf(request), counters, questions);
}

ChainScanJob::~ChainScanJob() = default;

ChainScanOutcome ChainScanJob::prepare() {
  if (m_scan) m_prepared.tree = m_scan->prepare();
  return m_prepared;
}

ChainScanOutcome ChainScanJob::run() {
  // Past this test m_scan is not null: done() needs refusal None, the case in which the
  // constructor makes the scan.
  if (!m_prepared.done()) {
    m_counters.markFinished();
    return m_prepared;
  }
  ChainScanOutcome o = m_prepared;
  o.tree = m_scan->run();
  return o;
}

ChainScanOutcome runChainScan(disk::DiskProvider& disks, ChainScanRequest request, tree::ScanCounters& counters,
                              JobQuestions& questions) {
  ChainScanJob job(disks, std::move(request), counters, questions);
  const ChainScanOutcome prepared = job.prepare();
  // run() is skipped here, so the counters have to be marked finished on this path as well.
  if (!prepared.done()) {
    counters.markFinished();
    return prepared;
  }
  return job.run();
}

std::span<const StatusText<ChainRefusal>> chainRefusalMessages() { return kRefusals; }

JobMessage chainScanMessage(const ChainScanOutcome& outcome, const tree::ScanCounters& counters,
                            texts::UiLanguage lang) {
  if (outcome.refusal != ChainRefusal::None) {
    JobMessage m = messageFor(chainRefusalMessages(), outcome.refusal, lang);
    // badRow counts from 0 and the message from 1, so badRow 2 is shown as 3.
    if (outcome.refusal == ChainRefusal::BadRow)
      m.text += std::string("\r\n\r\n") + texts::kChainRowLead.in(lang) + std::to_string(outcome.badRow + 1);
    return m;
  }
  JobMessage message = treeScanMessage(outcome.tree, counters, lang);
  // Only a finished scan mentions the left-out fragments; after other ends the tree scan's message
  // stands alone.
  if (outcome.tree.status == TreeScanStatus::Done && outcome.fragmentsLeftOut != 0)
    message.text += std::string("\r\n") + texts::kChainFragmentsLeftOutLead.in(lang) + std::to_string(outcome.fragmentsLeftOut);
  return message;
}

}  // namespace vartena::operations
