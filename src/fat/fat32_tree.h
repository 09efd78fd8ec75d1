// scanFat32: the directory tree of a FAT-32 volume, rebuilt by walking its directories from the
// root cluster through the file allocation table (held whole in memory). Entries in use and
// deleted entries are listed, the deleted ones marked as such in their records. Every listed
// entry becomes one FAT-form tree record and one listing line; the shared linking pass then
// gives every file its chain of folders and the result file is written in mode 'F'.
//
// The walk is depth first (a directory's entries before its subdirectories, subdirectories in
// directory order) on an explicit stack, so nesting depth costs no call stack. The live
// directories are walked first, then the deleted ones (whose first clusters no live directory
// can then still claim), with everything in them listed as deleted. A deleted folder is listed
// only when its first cluster is free (or, inside a deleted folder, not a live directory's) and
// no other deleted folder listed claims the same cluster, so that no two folders share a key.
// Beside each record the scan keeps the entry's full name (its long name, or its 8.3 name as the
// systems show it) for the names file, written once into the scan's own blocks of names.
//
// Every directory cluster is walked at most once per scan (a bitmap over the table's clusters):
// a subdirectory whose cluster is an ancestor's, a chain that returns on itself, runs past the
// table's end or names a cluster outside the volume all end, never loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/volume_geometry.h"
#include "disk/result.h"
#include "filters/filter_settings.h"
#include "fat/fat_table.h"
#include "tree/listing.h"
#include "tree/record_names.h"
#include "tree/scan_output.h"
#include "tree/scan_counters.h"
#include "tree/tree_record.h"

namespace vartena::fat {

// The volume as the mounted-volume entry of its drive letter gives it.
struct Fat32VolumeParams {
  disk::DiskNumber disk = 0;
  disk::Lba volumeStart = 0;  // 0 for a whole-disk volume
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t reservedSectors = 0;
  std::uint32_t sectorsPerFat = 0;
  std::uint32_t rootCluster = 2;
  std::uint64_t volumeSectors = 0;  // bounds the cluster numbers when known; 0: the FAT's size alone
  std::uint32_t fatCount = 2;       // copies of the FAT (boot byte 0x10)
  std::string serial;               // the disk's 20-character serial, stored in the result header
};

// The parameters of a FAT-32 volume (a count of FATs of 0, which no system writes, is taken as 2).
Fat32VolumeParams fat32VolumeParams(const disk::VolumeGeometry& volume);

enum class Fat32ScanStatus {
  Done,              // result file written
  NoFileSelected,    // not a single file selected: no result file
  DiskUnavailable,   // the disk cannot be opened
  BadVolume,         // parameters that describe no FAT-32 volume (no sectors per cluster or per FAT, root outside)
  FatUnreadable,     // a sector of the FAT that neither copy gives: the scan does not start
  ResultNotWritten,  // the result file cannot be created
};

struct Fat32ScanReport {
  Fat32ScanStatus status = Fat32ScanStatus::Done;
  std::string resultPath;         // set when Done
  std::string listingPath;        // the listing, written on every scan that got past preparation
  std::size_t recordsWritten = 0;  // records of the walk, the root record included
  std::size_t lostFolders = 0;
  std::size_t directoriesWalked = 0;
  std::uint64_t unreadableDirectorySectors = 0;  // left out of the walk; the rest of each directory was read
  std::string detail;             // the error text where the disk, the FAT or a file failed
};

// One scan in its two halves: prepare() (the parameters, the FAT read into memory, the root
// record and the listing header; on the GUI's main thread before the worker starts) and run()
// (the walk, the linking pass and the result file; on the worker).
class Fat32TreeScan {
 public:
  Fat32TreeScan(disk::DiskProvider& disks, Fat32VolumeParams volume, const filters::FilterSettings& filter,
                tree::ScanCounters& counters, tree::ScanOutput output);
  ~Fat32TreeScan();
  Fat32TreeScan(const Fat32TreeScan&) = delete;
  Fat32TreeScan& operator=(const Fat32TreeScan&) = delete;

  // Resets the counters, opens the disk and reads the FAT. A failed FAT read is an error
  // (FatUnreadable): the caller shows it and ends; nothing is written.
  [[nodiscard]] Fat32ScanReport prepare();
  // Only after a prepare() that returned Done. Marks the counters finished on every way out.
  Fat32ScanReport run();

 private:
  void walkTree(Fat32ScanReport& report);
  // The next record's full name; once names could not have the memory, none are kept.
  void addName(std::string_view utf8);
  // Takes the names added since the last call into m_names as one stretch.
  void takeNames();

  disk::DiskProvider& m_disks;
  Fat32VolumeParams m_volume;
  Fat32Layout m_layout;
  const filters::FilterSettings& m_filter;
  tree::ScanCounters& m_counters;
  tree::ScanOutput m_output;
  std::unique_ptr<disk::SectorDevice> m_device;
  FatTable m_fat;
  std::unique_ptr<tree::ListingFile> m_listing;
  std::vector<tree::TreeRecordBytes> m_records;
  tree::NameArena m_nameArena;
  tree::RecordNames m_names;  // one per record of m_records, while m_namesWhole
  std::size_t m_stretchNames = 0;  // names in the arena's stretch being filled
  bool m_namesWhole = true;
  bool m_prepared = false;
};

// Both halves in one call (CLI, tests). The counters are marked finished on every way out.
Fat32ScanReport scanFat32(disk::DiskProvider& disks, const Fat32VolumeParams& volume,
                          const filters::FilterSettings& filter, tree::ScanCounters& counters, const tree::ScanOutput& output);

// The end of the scan: NoFileSelected when no file was selected; otherwise the linking pass with
// the FAT keys (folders by first cluster, parents at offset 18, the root cluster as the root) and
// the result file in mode 'F' with the FAT-32 header fields, and the names file beside it. names,
// when given, hold the full name of every record of records as handed in (the lost folders the
// linking pass appends are named by their single-byte names, as are all records without names).
Fat32ScanReport finishFat32Scan(std::vector<tree::TreeRecordBytes>& records, const Fat32VolumeParams& volume,
                                tree::ScanCounters& counters, const tree::ScanOutput& output,
                                const tree::RecordNames* names = nullptr);

}  // namespace vartena::fat
