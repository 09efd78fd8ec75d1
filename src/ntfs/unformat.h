// The unformat search: every sector of an NTFS volume that was formatted again is tried as the
// start of a FILE record, and the records in use that lie outside the current (new) MFT are taken
// as the files and folders of the former file system. They go through the scans' per-record
// processing (RecordSearch), linking and result file, so the result is browsed and extracted as
// a tree scan's is.
//
// The volume streams in transfers of 256 KiB through the read recovery (an unreadable sector reads
// as zeros and is logged in "VartenaUnFormatNTFS_Error.txt"); a sector is decoded only when it
// starts with "FILE", so the search runs at the speed the volume can be read.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/read_recovery.h"
#include "disk/volume_geometry.h"
#include "filters/filter_settings.h"
#include "ntfs/mft_scan.h"
#include "tree/scan_counters.h"
#include "tree/scan_output.h"

namespace vartena::ntfs {

inline constexpr const char* kUnformatErrorLogName = "VartenaUnFormatNTFS_Error.txt";

// A sector range [start, end) of the disk.
struct LbaRange {
  disk::Lba start = 0;
  disk::Lba end = 0;
  bool operator==(const LbaRange&) const = default;
};

// Where the current file system's records lie: every run of its $MFT (those its attribute list
// names included) and the run of its $MFTMirr, sorted and merged.
struct CurrentMft {
  enum class Source { Mft, Mirror, None };
  Source source = Source::None;  // which copy of record 0 decoded; None: the ranges are empty
  std::vector<LbaRange> ranges;
  // The $MFT's bitmap of records in use (empty when it could not be read): a record of the former
  // file system may still lie in a slot the current one has not used yet.
  std::vector<std::uint8_t> recordsInUse;
  bool contains(disk::Lba lba) const;
  // Whether the current file system uses record `number` (true when the bitmap is unknown).
  bool inUse(std::uint64_t number) const;
};

// Reads record 0 of the current MFT (else the copy in its mirror) and the $MFTMirr record and
// lays out their runs. Every LBA is computed in 64 bits and checked against the disk's size.
CurrentMft findCurrentMft(disk::SectorDevice& device, const disk::VolumeGeometry& volume);

// What the search counts while it runs (the worker writes, the progress window reads; relaxed
// atomics, `scan.finished` last with release order).
struct UnformatCounters {
  tree::ScanCounters scan;  // the former file system's files and folders, as the scans count
  // Records of the current file system (inside its MFT): files in use, their bytes, folders.
  std::atomic<std::uint32_t> newFiles{0};
  std::atomic<std::uint64_t> newBytes{0};
  std::atomic<std::uint32_t> newFolders{0};
  std::atomic<std::uint64_t> firstLba{0};
  std::atomic<std::uint64_t> currentLba{0};
  std::atomic<std::uint64_t> sectorsRead{0};
  std::atomic<std::uint64_t> sectorsTotal{0};
  std::atomic<std::uint64_t> unreadableSectors{0};
  // Set by the front end (STOP); the search looks at it between transfers.
  std::atomic<std::uint32_t> stopRequested{0};

  void reset();
  std::uint64_t remainingSectors() const;
};

// What the search asks of its caller.
struct UnformatHooks {
  disk::ReadRecoveryHooks recovery;  // a disk that stops answering
  // STOP was asked while no file is selected yet: true goes on searching, false ends the search
  // without a result. Without a hook the search ends.
  std::function<bool()> goOnWithNothingFound;
};

struct UnformatSearch {
  // The formatted volume: its sectors [startLba, endLba()), its current boot sector's cluster
  // size, MFT and mirror clusters, and the disk's serial.
  disk::VolumeGeometry volume;
  filters::FilterSettings filter;  // its analyticTextFile flag asks for the listing
  tree::ScanOutput output;         // where the result, listing and error log go
  std::string errorLogHeader;      // the first line of the error log, in the UI language
};

enum class UnformatStatus {
  Done,              // result file written (also after STOP or a lost disk with files found)
  NoFileSelected,    // not a single file selected: no result
  Cancelled,         // STOP with nothing found, and the user gave up the search: no result
  DiskUnavailable,   // the disk cannot be opened
  DiskLost,          // the disk stopped answering before any file was found: no result
  ResultNotWritten,  // the result file (or the error log) cannot be created
};

struct UnformatReport {
  UnformatStatus status = UnformatStatus::Done;
  std::string resultPath;
  std::size_t recordsWritten = 0;
  std::size_t lostFolders = 0;
  bool stopped = false;             // ended before the volume's end: the result holds what was found
  bool diskLost = false;            // the disk was given up on the way
  // Neither record 0 of the current MFT nor its mirror copy decoded: no record could be told
  // apart as the current file system's, so its records are in the result too.
  bool newRecordsIncluded = false;
  std::uint64_t unreadableSectors = 0;
  std::string errorLogPath;
  std::string detail;  // the system's error text where a disk or file failed
};

// The search, on the caller's thread (a worker). Resets the counters first and marks
// counters.scan finished on every way out.
UnformatReport searchFormattedNtfs(disk::DiskProvider& disks, const UnformatSearch& search, UnformatCounters& counters,
                                   const UnformatHooks& hooks);

}  // namespace vartena::ntfs
