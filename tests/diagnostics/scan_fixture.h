// A small disk for the scan tests, built with the sample builders: an MBR, an NTFS volume at LBA
// 2048 (a folder, a file and a deleted file) and a FAT-32 volume after it (a folder, a file and
// a deleted file), with helpers that read the reports back as columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/diagnostic_scan.h"
#include "disk/partition_scan.h"
#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"

namespace vartena::diagnostics::test {

inline constexpr disk::Lba kNtfsStart = 2048;
inline constexpr std::uint64_t kNtfsSectors = 32768;
inline constexpr disk::Lba kFatStart = kNtfsStart + kNtfsSectors;  // 34816
inline constexpr std::uint64_t kFatSectors = 81920;
inline constexpr std::uint64_t kDiskSectors = kFatStart + kFatSectors + 2048;

struct SampleDisk {
  std::vector<std::uint8_t> bytes;
  std::uint32_t lastRecord = 0;     // the highest MFT record number used
  std::uint32_t deletedRecord = 0;  // the deleted NTFS file's record
  std::uint32_t longNameRecord = 0; // a file whose record reaches into its second sector
  std::uint32_t fatSize = 0;        // sectors per FAT of the FAT-32 volume
  std::uint32_t subCluster = 0;     // the FAT-32 folder's first cluster
};

// Builds the disk; fails the calling test on a builder error.
SampleDisk buildSampleDisk();

// One line of MAXI, MINI or USER cut into the columns the tests look at.
struct Line {
  disk::Lba lba = 0;
  std::string own;      // trimmed
  std::string size;     // trimmed
  bool deleted = false;
  std::string type;
  std::string name;     // cp1251, no CR LF
};

// The lines of a report (its header dropped); empty when the file does not exist.
std::vector<Line> readLines(const std::string& path);
std::string readFile(const std::string& path);
bool exists(const std::string& path);

// Scan parameters over the whole sample disk into folder, NTFS and FAT searched.
DiagnosticScanParams wholeDisk(const std::string& folder);

// A number right-aligned in 11 characters, as the report columns hold LBAs.
std::string fitted(std::uint64_t value);

// Hooks without real waits; the lost disk is given up at once.
disk::ReadRecoveryHooks quickHooks();

}  // namespace vartena::diagnostics::test
