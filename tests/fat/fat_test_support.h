// Shared helpers of the FAT-32 tests: a temporary folder, an accept-everything filter, running
// the scan over a memory volume and reading back its result and listing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "filters/filter_settings.h"
#include "fixtures/temp_dir.h"
#include "fat/fat32_tree.h"
#include "tree/fat_tree_record.h"
#include "tree/result_file.h"

namespace vartena::testing {

using TempFolder = TempDir;

filters::FilterSettings acceptAll();

struct ScanOutcome {
  fat::Fat32ScanReport report;
  std::vector<tree::FatTreeRecord> records;  // of the final file, header left out
  tree::ResultHeader header;
  std::vector<std::string> listing;          // lines without CR LF, header line included
};

// Runs scanFat32 on disk 0 of disks and reads what it wrote in folder.
ScanOutcome runScan(disk::DiskProvider& disks, const fat::Fat32VolumeParams& volume, const std::string& folder,
                    const filters::FilterSettings& filter = acceptAll());

// The record with this name (cp1251), or nullptr.
const tree::FatTreeRecord* findRecord(const std::vector<tree::FatTreeRecord>& records, std::string_view name);
// Names of the records in file order.
std::vector<std::string> recordNames(const std::vector<tree::FatTreeRecord>& records);
// Paths of the file records ('/'-separated, UTF-8) from the root, following parent clusters.
std::vector<std::pair<std::string, std::uint32_t>> filePaths(const std::vector<tree::FatTreeRecord>& records,
                                                              std::uint32_t rootCluster);

}  // namespace vartena::testing
