// The commands of lost and formatted volumes:
//   vdisk N (--boot LBA | --mft LBA | --record LBA) [filter options] [--log]
//   unformat LETTER [filter options] [--log]
// Both leave the result file that `list` and `extract` read.
#include <ostream>

#include "cli/commands.h"
#include "cli/filter_options.h"
#include "cli/job_reports.h"
#include "cli/job_runner.h"
#include "disk/disk_catalogue.h"
#include "disk/number_text.h"
#include "disk/partition_scan.h"
#include "ntfs/tree_messages.h"
#include "ntfs/unformat.h"
#include "operations/unformat_job.h"
#include "operations/virtual_disk_job.h"
#include "texts/tree_texts.h"
#include "texts/unformat_texts.h"
#include "texts/vdisk_texts.h"
#include "vdisk/boot_computation.h"
#include "vdisk/fragment_table.h"
#include "vdisk/mft_computation.h"
#include "vdisk/record_computation.h"

namespace vartena::cli {
namespace {

using texts::UiLanguage;

constexpr const char* kVdiskUsage = "vartena-cli: usage: vdisk N (--boot LBA | --mft LBA | --record LBA) [filter options] [--log]\n";
constexpr const char* kUnformatUsage = "vartena-cli: usage: unformat LETTER [filter options] [--log]\n";

// Builds the value digit by digit: "204" passes through 2, 20 and 204. Empty text, more than 19
// characters (leading zeros count too) or a non-digit gives false. After a non-digit lba already
// holds the digits before it, so "12x" leaves 12; a caller may use it only on true.
bool parseLba(const std::string& text, disk::Lba& lba) {
  if (text.empty() || text.size() > 19) return false;
  lba = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    lba = lba * 10 + static_cast<disk::Lba>(c - '0');
  }
  return true;
}

// None leaves the switch and shares the final return with values outside the enumeration, so the
// result is never null.
const char* fsTypeName(vdisk::FsType type) {
  switch (type) {
    case vdisk::FsType::Ntfs: return "NTFS";
    case vdisk::FsType::Fat32: return "FAT-32";
    case vdisk::FsType::Fat16: return "FAT-16";
    case vdisk::FsType::None: break;
  }
  return "-";
}

void printValue(CliContext& ctx, const texts::TextPair& label, const std::string& value) {
  ctx.out << label.in(ctx.app.language) << ": " << value << "\n";
}

// Question marks replace a position that the computation could not place, so an unset lba is not
// mistaken for a real address.
std::string lbaText(bool placed, disk::Lba lba) { return placed ? disk::formatDecimal64(lba) : "? ??? ??? ???"; }

void printCompliance(CliContext& ctx, vdisk::Compliance compliance) {
  printValue(ctx, texts::kVCompliance, vdisk::complianceText(compliance, ctx.app.language));
}

// The computation of the chosen structure, printed, and its verdict (Mft: the reconstruction may run).
vdisk::Compliance computeAndPrint(CliContext& ctx, disk::SectorDevice& device, const std::string& mode, disk::Lba lba,
                     vdisk::VirtualDiskParams& params) {
  // Read from params, which runVdisk passes through chooseDisk before it calls this.
  const std::uint64_t sectors = params.geometry.totalSectors;
  const UiLanguage lang = ctx.app.language;
  // The three modes follow one pattern: compute from the sector at lba, store the result in
  // params, print it, and return the verdict. The store comes whatever the verdict is, so params
  // also keeps the values of a computation that is then refused.
  if (mode == "--boot") {
    const vdisk::BootComputation c = vdisk::computeFromBoot(device, lba, sectors);
    vdisk::storeBoot(c, params);
    printValue(ctx, texts::kVBootLba, disk::formatDecimal64(c.inputLba));
    printValue(ctx, texts::kVFileSystemType, fsTypeName(c.values.fsType));
    // NTFS and the FAT types print different fields. With type None only the LBA, a dash for the
    // type and the verdict line appear.
    if (c.values.fsType == vdisk::FsType::Ntfs) {
      printValue(ctx, texts::kVClusterSize, std::to_string(c.values.sectorsPerCluster));
      printValue(ctx, texts::kVMftClusterNumber, std::to_string(c.values.mftCluster));
      printValue(ctx, texts::kVBootStart, disk::formatDecimal64(c.volumeStart));
      if (c.copyAtEnd) ctx.out << texts::kVBootCopy.in(lang) << "\n";
      printValue(ctx, texts::kVCalculatedMft, lbaText(c.mftPlaced, c.mftStart));
    } else if (c.values.fsType != vdisk::FsType::None) {
      printValue(ctx, texts::kVClusterSize, std::to_string(c.values.fat.sectorsPerCluster));
      printValue(ctx, texts::kVReservedSectors, std::to_string(c.values.fat.reservedSectors));
      printValue(ctx, texts::kVFatSize, std::to_string(c.values.fat.fatSectors));
      // One field holds either the root cluster or the number of root entries, so the label must
      // follow the type: cluster for FAT-32, entries for the other FAT type.
      printValue(ctx, c.values.fsType == vdisk::FsType::Fat32 ? texts::kVRootCluster : texts::kVRootEntries,
                 std::to_string(c.values.fat.rootClusterOrEntries));
    }
    printCompliance(ctx, c.compliance);
    return c.compliance;
  }
  if (mode == "--mft") {
    const vdisk::MftComputation c = vdisk::computeFromMft(device, lba, sectors);
    vdisk::storeMft(c, params);
    printValue(ctx, texts::kVMftLba, disk::formatDecimal64(c.inputLba));
    // When no MFT was recognised at this LBA, the values derived from it are left out and just the
    // verdict follows.
    if (c.isMft) {
      printValue(ctx, texts::kVMftStart3, lbaText(c.startPlaced, c.volumeStart));
      // A cluster size of 0 means that it was not determined, and it is shown as a question mark.
      printValue(ctx, texts::kVMftCluster4, c.sectorsPerCluster ? std::to_string(c.sectorsPerCluster) : "?");
      printValue(ctx, texts::kVMftFirstCluster5, std::to_string(c.mftCluster));
    }
    printCompliance(ctx, c.compliance);
    return c.compliance;
  }
  // Reached for any mode other than the two above; runVdisk lets through only --record besides
  // them.
  const vdisk::RecordComputation c = vdisk::computeFromRecord(device, lba, sectors);
  vdisk::storeRecord(c, params);
  printValue(ctx, texts::kVFrLba, disk::formatDecimal64(c.inputLba));
  ctx.out << texts::kVFrDiagnostics.in(lang) << "\n";
  for (std::size_t i = 0; i < vdisk::kRecordLines; ++i) {
    // A line without text for this record is skipped, so the diagnostics can be shorter than
    // kRecordLines.
    const std::string line = vdisk::recordLineText(c, i, lang);
    if (!line.empty()) ctx.out << "  " << line << "\n";
  }
  printValue(ctx, texts::kVFrStart3, lbaText(c.startPlaced, c.volumeStart));
  printValue(ctx, texts::kVFrMft4, lbaText(c.mftPlaced, c.mftStart));
  printCompliance(ctx, c.compliance);
  return c.compliance;
}

// A null result means that the table was built and the caller may go on. The return after the
// switch treats a value outside the enumeration as not ready, so an unexpected status cannot pass
// for success.
const texts::MessagePair* fragmentTableMessage(vdisk::FragmentTableStatus status) {
  switch (status) {
    case vdisk::FragmentTableStatus::Built: return nullptr;
    case vdisk::FragmentTableStatus::NotConsistent: return &texts::kVirtualDiskNotReadyMessage;
    case vdisk::FragmentTableStatus::NoMft: return &texts::kVirtualDiskNoMftMessage;
    case vdisk::FragmentTableStatus::AttributeListInMft: return &texts::kAttributeListMessage;
    case vdisk::FragmentTableStatus::EmptyMft: return &texts::kVirtualDiskEmptyMftMessage;
  }
  return &texts::kVirtualDiskNotReadyMessage;
}

operations::JobMessage messageOf(const texts::MessagePair& pair, UiLanguage lang) {
  return {operations::MessageKind::Error, pair.title.in(lang), pair.text.in(lang)};
}

// The counters are read with relaxed loads because they are only shown; processed and total need
// not belong to the same instant.
std::string scanProgressLine(const tree::ScanCounters& counters, UiLanguage lang) {
  return std::string(ntfs::stageName(counters.currentStage()).in(lang)) + "  " +
         std::to_string(counters.recordsProcessed.load(std::memory_order_relaxed)) + " / " +
         std::to_string(counters.recordsTotal.load(std::memory_order_relaxed));
}

}  // namespace

// Works in three stages: compute the volume's parameters from one known structure, build the MFT
// fragment table from them, then run the reconstruction job. A stage starts only when the one
// before it succeeded, and each failure returns its own message.
int runVdisk(CliContext& ctx, const std::vector<std::string>& args) {
  filters::FilterSettings filter;
  auto rest = parseFilterOptions(args, filter);
  if (!rest) {
    ctx.err << "vartena-cli: " << rest.error().message << "\n";
    return kExitUsage;
  }
  const std::vector<std::string>& a = rest.value();
  disk::Lba lba = 0;
  // The filter options are already taken out, so `vdisk 1 --boot 2048` leaves three words: a disk
  // digit 0 to 7, the mode and the LBA. parseLba stands last, so it runs only when the other words
  // are valid.
  if (a.size() != 3 || a[0].size() != 1 || a[0][0] < '0' || a[0][0] > '7' ||
      (a[1] != "--boot" && a[1] != "--mft" && a[1] != "--record") || !parseLba(a[2], lba)) {
    ctx.err << kVdiskUsage;
    return kExitUsage;
  }
  const disk::DiskNumber n = a[0][0] - '0';
  const UiLanguage lang = ctx.app.language;
  const disk::DiskRecord record = disk::identifyDisk(*ctx.app.disks, n);
  if (!record.present) {
    ctx.err << "vartena-cli: disk " << n << " is missing\n";
    return kExitRefused;
  }
  // A reference into the application state: what the computation and the fragment table store here
  // remains there after the command.
  vdisk::VirtualDiskParams& params = ctx.app.virtualDisk;
  vdisk::chooseDisk(params, n, record);
  {
    // The inner scope ends the life of this opened disk before the job is built. The job is handed
    // the provider, not this device.
    auto opened = ctx.app.disks->open(n, disk::OpenMode::Read);
    if (!opened) return refuse(ctx, messageOf(texts::kDiskUnavailableMessage, lang));
    const vdisk::Compliance compliance = computeAndPrint(ctx, *opened.value(), a[1], lba, params);
    // Only the verdict Mft leads on to the fragment table. For another verdict its text is added
    // to the message, unless it is empty.
    if (compliance != vdisk::Compliance::Mft) {
      operations::JobMessage m = messageOf(texts::kVirtualDiskNotReadyMessage, lang);
      const std::string verdict = vdisk::complianceText(compliance, lang);
      if (!verdict.empty()) m.text += "\n" + std::string(texts::kVCompliance.in(lang)) + ": " + verdict;
      return refuse(ctx, m);
    }
    // Needs the values that computeAndPrint has just stored in params, so the two calls cannot
    // change places.
    const vdisk::FragmentTableStatus built = vdisk::buildFragmentTable(*opened.value(), params);
    if (const texts::MessagePair* m = fragmentTableMessage(built)) return refuse(ctx, messageOf(*m, lang));
  }
  ctx.out << "MFT records: " << params.mftRecordCount << "\tfragments: " << params.fragments.size() << "\n";

  ctx.app.filter = filter;
  operations::VirtualDiskRequest request;
  // The job works on its own copy of the parameters, taken after the fragment table is complete.
  request.params = params;
  request.filter = filter;
  request.output = tree::ScanOutput{ctx.app.programFolder, lang};
  request.listing = filter.analyticTextFile;
  tree::ScanCounters counters;
  CliQuestions questions(ctx);
  operations::VirtualDiskJob job(*ctx.app.disks, std::move(request), counters, questions);
  operations::VirtualDiskOutcome outcome = job.prepare();
  // A good outcome of prepare only opens the way to run, whose outcome then replaces it.
  if (outcome.done()) {
    runWithProgress(ctx, [&] { outcome = job.run(); }, [&] { return scanProgressLine(counters, lang); });
  }
  // An outcome that is not ready has no tree to report, so it is answered with the virtual disk's
  // own message.
  if (!outcome.ready) return refuse(ctx, operations::virtualDiskMessage(outcome, counters, lang));
  // The tree as the tree scan reports it; MFT records the fragment table could not hold make it
  // incomplete, as records that could not be read do.
  const int status = reportTreeScan(ctx, outcome.tree, counters);
  // Records left out matter only to a tree that is otherwise whole. A refusal or kExitIncomplete
  // from the report is passed on unchanged, while kExitOk with 3 records left out becomes
  // kExitIncomplete.
  if (status != kExitOk || outcome.recordsLeftOut == 0) return status;
  ctx.err << "vartena-cli: " << texts::kVirtualDiskRecordsCutLead.in(lang) << outcome.recordsLeftOut << "\n";
  return kExitIncomplete;
}

// Takes the same path as runTree, from the letter through partitions and prepare to run, but with
// its own job, counters and report.
int runUnformat(CliContext& ctx, const std::vector<std::string>& args) {
  operations::UnformatRequest request;
  auto rest = parseFilterOptions(args, request.filter);
  if (!rest) {
    ctx.err << "vartena-cli: " << rest.error().message << "\n";
    return kExitUsage;
  }
  if (rest->size() != 1 || rest->front().size() != 1) {
    ctx.err << kUnformatUsage;
    return kExitUsage;
  }
  const UiLanguage lang = ctx.app.language;
  ctx.app.partitions = disk::discoverPartitions(*ctx.app.disks);
  // Copied before the request is moved into the job below, after which its filter can no longer be
  // relied on.
  ctx.app.filter = request.filter;
  request.letter = rest->front()[0];
  request.output = tree::ScanOutput{ctx.app.programFolder, lang};
  request.listing = request.filter.analyticTextFile;

  ntfs::UnformatCounters counters;
  CliQuestions questions(ctx);
  operations::UnformatJob job(*ctx.app.disks, ctx.app.partitions, std::move(request), counters, questions);
  operations::UnformatOutcome outcome = job.prepare();
  // Done from prepare means that the search may begin. With another status run is skipped, and the
  // message built below explains the refusal.
  if (outcome.status == operations::UnformatJobStatus::Done) {
    runWithProgress(ctx, [&] { outcome = job.run(); }, [&] {
      return std::string(texts::kFindUfCurrentLba.in(lang)) + " " +
             disk::formatDecimal64(counters.currentLba.load(std::memory_order_relaxed)) + "  " +
             texts::kFindUfRemaining.in(lang) + " " + disk::formatDecimal64(counters.remainingSectors());
    });
  }
  const operations::JobMessage message = operations::unformatMessage(outcome, counters, lang);
  if (outcome.status != operations::UnformatJobStatus::Done) return refuse(ctx, message);
  printMessage(ctx.out, message);
  // New files and folders come from the live counters, read after the run has returned; the
  // records written and lost folders printed next come from the outcome.
  ctx.out << texts::kFindUfRecorded.in(lang) << ":\t" << texts::kFindUfNewFiles.in(lang) << " "
          << counters.newFiles.load(std::memory_order_relaxed) << "\t" << texts::kFindUfNewFolders.in(lang) << " "
          << counters.newFolders.load(std::memory_order_relaxed) << "\n";
  ctx.out << "records written: " << outcome.recordsWritten << "\tlost folders: " << outcome.lostFolders << "\n";
  return kExitOk;
}

}  // namespace vartena::cli
