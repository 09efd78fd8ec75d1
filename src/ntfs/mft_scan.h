// The MFT scans that rebuild the directory tree of an NTFS volume, deleted entries included:
//  A scanLogicalDisk   an existing volume, MFT found through record 0's runlist;
//  B scanMftFragments  a fragment table of a virtual disk;
//  C scanChainRanges   up to eight sector ranges tried sector by sector.
// Each decodes every record, classifies, counts (ScanCounters), filters and keeps one 128-byte
// TreeRecord per accepted entry, then links the tree and writes the result file. Records are
// decoded as they are read (A and B: transfers of 512 KiB, read ahead; where the reads may
// overlap, several reader threads each decode what they read, and the scan takes the results in
// the records' order); only the kept 128-byte records stay in memory, and the volume is never
// held. An unreadable transfer is retried record by record, and only the records that cannot be
// read are lost.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/result.h"
#include "filters/filter_settings.h"
#include "ntfs/mft_fragments.h"
#include "tree/record_names.h"
#include "tree/scan_output.h"
#include "tree/scan_counters.h"
#include "tree/tree_record.h"
#include "texts/language.h"

namespace vartena::ntfs {

// The volume as the partition tables (or a virtual disk) give it.
struct NtfsVolumeParams {
  disk::DiskNumber disk = 0;
  disk::Lba volumeStart = 0;  // 0 for a whole-disk volume
  std::uint32_t sectorsPerCluster = 8;
  std::uint64_t mftLcn = 0;   // mode A
  // The volume's length in sectors (its boot sector's count); 0 where it is not known. No record
  // is read past the volume's end, nor past the disk's.
  std::uint64_t volumeSectors = 0;
  std::string serial;         // the disk's 20-character serial, stored in the result header
};

enum class ScanStatus {
  Done,               // result file written
  AttributeListInMft, // record 0 has an $ATTRIBUTE_LIST: no tree
  NoFileSelected,     // not a single file selected: no tree
  RecordsUnreadable,  // not a single file selected, and MFT records could not be read: no tree
  MftTooLarge,        // the MFT's records cannot be addressed
  MftUnreadable,      // record 0 cannot be read or decoded
  DiskUnavailable,    // the disk cannot be opened
  ResultNotWritten,   // the result file cannot be created
};

struct ScanReport {
  ScanStatus status = ScanStatus::Done;
  std::string resultPath;      // set when Done
  std::size_t recordsWritten = 0;
  std::size_t lostFolders = 0;
  // MFT records that could not be read (unreadable sectors, or runs past the end of the volume or
  // the disk): the files and folders they held are not in the tree. Also kept in the names file.
  std::uint64_t unreadableRecords = 0;
  std::string detail;          // the system's error text where a disk or file failed
};

// Mode A. The filter's analyticTextFile flag asks for the listing file.
ScanReport scanLogicalDisk(disk::DiskProvider& disks, const NtfsVolumeParams& volume,
                           const filters::FilterSettings& filter, tree::ScanCounters& counters, const tree::ScanOutput& output);

// Mode B: fragments in order up to the first whose LBA is 0; highestRecord caps the records read.
ScanReport scanMftFragments(disk::DiskProvider& disks, const NtfsVolumeParams& volume,
                            const std::vector<MftFragment>& fragments, std::uint32_t highestRecord,
                            const filters::FilterSettings& filter, tree::ScanCounters& counters, const tree::ScanOutput& output);

// Mode C: every sector of every range with a non-zero count is tried as a record start.
ScanReport scanChainRanges(disk::DiskProvider& disks, const NtfsVolumeParams& volume, const ChainRanges& ranges,
                           const filters::FilterSettings& filter, tree::ScanCounters& counters, const tree::ScanOutput& output);

// The end of every scan: NoFileSelected (RecordsUnreadable when records were lost) when no file
// was selected, else the linking pass, the result file and the names file beside it (names, when
// given, hold the full name of each record). Also used by the unformat search.
ScanReport finishNtfsScan(std::vector<tree::TreeRecordBytes>& records, const NtfsVolumeParams& volume,
                          const filters::FilterSettings& filter, tree::ScanCounters& counters,
                          const tree::ScanOutput& output, const tree::RecordNames* names = nullptr);

// The per-record processing of the scans for a search that finds the records itself, sector by
// sector (the unformat search). A record not in use is left out; a record named "." (a root) is
// kept as a folder; the MFT's own records and the housekeeping folders ($RmMetadata, $Deleted,
// System Volume Information) are left out; the rest is classified, counted, filtered and kept as
// by the scans. A record is taken once: one found again (the same number, sequence number and
// creation time) is left out, so that the first place it was found is the one kept.
class RecordSearch {
 public:
  RecordSearch(const NtfsVolumeParams& volume, const filters::FilterSettings& filter);
  ~RecordSearch();
  RecordSearch(const RecordSearch&) = delete;
  RecordSearch& operator=(const RecordSearch&) = delete;

  // A possible FILE record at lba: 1024 bytes, decoded in place (the update-sequence fixup is
  // applied to them).
  void process(std::span<std::uint8_t> record, disk::Lba lba);
  // Adds to counters what the records processed since the last call counted (and takes their
  // full names into the result's names).
  void addCountsTo(tree::ScanCounters& counters);
  // Tree records kept so far.
  std::size_t keptRecords() const;
  // After the last record: the files whose names lie in extension records (read again through
  // device, when given), then the end of every scan (finishNtfsScan). Call once.
  ScanReport finish(disk::SectorDevice* device, tree::ScanCounters& counters, const tree::ScanOutput& output);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace vartena::ntfs
