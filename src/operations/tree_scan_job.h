// The tree scan of a logical disk (command 2206, `vartena-cli tree`): the volume of a drive letter
// looked up in the partition tables, the scan of its file system chosen here (the MFT scan for
// NTFS, the directory walk for FAT-32), the result file and, when asked, the listing written into
// the program folder. Both front ends fill the request, poll the counters and show the outcome's
// message; neither chooses the file system or words a failure itself.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "disk/volume_geometry.h"
#include "filters/filter_settings.h"
#include "ntfs/mft_fragments.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "tree/scan_counters.h"
#include "tree/scan_output.h"

namespace vartena::fat {
class Fat32TreeScan;
}

namespace vartena::operations {

// The MFT of a virtual disk as its fragment table gives it, for the scan of a volume whose own
// boot sector and record 0 are not trusted.
struct VirtualMft {
  std::vector<ntfs::MftFragment> fragments;  // in record order
  std::uint64_t records = 0;                 // the $MFT's record count
};

struct TreeScanRequest {
  char letter = 0;                             // a drive letter of the partition tables (either case)...
  std::optional<disk::VolumeGeometry> volume;  // ...or the volume itself (then the letter is not looked up)
  std::optional<VirtualMft> virtualMft;        // with an NTFS volume: its MFT read through these fragments
  std::optional<ntfs::ChainRanges> chains;     // or: every sector of these ranges tried as a record
  filters::FilterSettings filter;              // what the scan keeps
  tree::ScanOutput output;                     // the program folder and the listing's language
  bool listing = false;                        // also write the listing file
};

enum class TreeScanStatus {
  Done,                // the result file is written
  NoVolume,            // no volume of the letter, or neither NTFS nor FAT-32 on it
  AttributeListInMft,  // NTFS record 0 has an $ATTRIBUTE_LIST: no tree
  NoFileSelected,      // not a single file kept: no tree
  RecordsUnreadable,   // not a single file kept, and MFT records could not be read: no tree
  MftTooLarge,         // the MFT's records cannot be addressed
  MftUnreadable,       // NTFS record 0 cannot be read or decoded
  DiskUnavailable,     // the disk cannot be opened
  BadVolume,           // FAT parameters that describe no FAT-32 volume
  FatUnreadable,       // the first FAT cannot be read whole: the scan does not start
  ResultNotWritten,    // the result file cannot be created
};

struct TreeScanOutcome {
  TreeScanStatus status = TreeScanStatus::Done;
  disk::FsKind fileSystem = disk::FsKind::None;  // the scan that ran (Ntfs or Fat32)
  std::string resultPath;                        // set when Done
  std::size_t recordsWritten = 0;
  std::size_t lostFolders = 0;
  std::uint64_t unreadableSectors = 0;  // FAT-32: directory sectors left out of the walk
  std::uint64_t unreadableRecords = 0;  // NTFS: MFT records that could not be read (their files are not in the tree)
  std::string detail;  // the system's error text, for the statuses whose message carries it
};

// The statuses after which the run cannot go on (the GUI ends it after the message).
bool endsRun(TreeScanStatus status);

class TreeScanJob {
 public:
  // partitions is read by prepare() only (the letter's volume). questions is where a lost disk
  // would be asked about; the scans read without the reconnect loop, so today nothing is asked.
  TreeScanJob(disk::DiskProvider& disks, const disk::PartitionTables& partitions, TreeScanRequest request,
              tree::ScanCounters& counters, JobQuestions& questions);
  ~TreeScanJob();
  TreeScanJob(const TreeScanJob&) = delete;
  TreeScanJob& operator=(const TreeScanJob&) = delete;

  // On the caller's thread: the volume looked up and, for FAT-32, the FAT read into memory, so
  // that a failure is shown before any worker starts. Done: run() may follow.
  [[nodiscard]] TreeScanOutcome prepare();
  // The scan itself, on a worker, after a prepare() that returned Done. The counters are marked
  // finished on every way out.
  TreeScanOutcome run();

  // After prepare(): the volume and the file system of the scan.
  const disk::VolumeGeometry& volume() const { return m_volume; }

 private:
  disk::DiskProvider& m_disks;
  const disk::PartitionTables& m_partitions;
  TreeScanRequest m_request;
  tree::ScanCounters& m_counters;
  [[maybe_unused]] JobQuestions& m_questions;
  disk::VolumeGeometry m_volume;
  std::unique_ptr<fat::Fat32TreeScan> m_fat;  // the FAT-32 walk, prepared
  TreeScanOutcome m_prepared;                 // what prepare() found
  bool m_ready = false;
};

// prepare() and run() in one call, on the caller's thread.
TreeScanOutcome runTreeScan(disk::DiskProvider& disks, const disk::PartitionTables& partitions,
                            TreeScanRequest request, tree::ScanCounters& counters, JobQuestions& questions);

// The status -> message table of the tree scan.
std::span<const StatusText<TreeScanStatus>> treeScanMessages();

// The message of an outcome in lang: Done names the result file and gives the counters of the
// WAIT window (and the MFT records that could not be read); every other status its row of the
// table, with the detail where there is one (for RecordsUnreadable, how many records).
JobMessage treeScanMessage(const TreeScanOutcome& outcome, const tree::ScanCounters& counters,
                           texts::UiLanguage lang);

// The warning at the end of a scan that built its tree but could not read some MFT records.
JobMessage recordsLostMessage(const TreeScanOutcome& outcome, texts::UiLanguage lang);

}  // namespace vartena::operations
