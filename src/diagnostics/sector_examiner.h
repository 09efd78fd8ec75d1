// What the diagnostic scan does with each sector, from the 1024 bytes that start at it: the
// FAT-table test, the FILE-record test with the MFT chain it continues, the boot-sector test,
// and the FAT-directory test with its table tracking and entry listing. Lines go to the reports;
// counts go to the counters. One examiner lives for one scan; it allocates only at its start.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "diagnostics/diagnostic_counters.h"
#include "diagnostics/fat_structures.h"
#include "diagnostics/mft_chain.h"
#include "diagnostics/report_line.h"
#include "diagnostics/report_set.h"
#include "disk/partition_scan.h"
#include "fat/fat_entry_name.h"
#include "filters/filter_settings.h"
#include "ntfs/file_record.h"

namespace vartena::diagnostics {

struct ExaminerSettings {
  bool searchNtfs = true;
  bool searchFat = false;
  filters::FilterSettings filter;  // the USER report's choice and the minimum chain length
  texts::UiLanguage language = texts::UiLanguage::English;
  disk::DiskNumber disk = 0;
  const disk::PartitionTables* tables = nullptr;  // for the logical columns; may be null
};

// FILETIME of 2007-01-01 00:00 UTC: $MFT records created from then on (or with no creation time
// at all) are MFT starts.
constexpr std::uint64_t kMftStartEpoch = 128120832000000000ull;

class SectorExaminer {
 public:
  SectorExaminer(const ExaminerSettings& settings, ReportSet& reports, DiagnosticCounters& counters);

  // bytes: the sector at lba and the one after it (1024 bytes; zeros past the range's end).
  void examine(disk::Lba lba, disk::ByteSpan bytes);
  // The end of the scan: the open chain (when long enough) and the open directory table.
  void finish();

 private:
  void fatTableTest(disk::Lba lba, disk::ByteSpan sector);
  void fileRecordTest(disk::Lba lba, disk::ByteSpan bytes);
  bool bootSectorTest(disk::Lba lba, disk::ByteSpan sector);
  void fatDirectoryTest(disk::Lba lba, disk::ByteSpan sector);
  void listEntries(disk::Lba lba, disk::ByteSpan sector);
  void writeChain(const std::optional<MftChain>& chain);
  void writeTable(const std::optional<FatDirectoryRun>& table);
  void writeFileRecordLine(disk::Lba lba, bool withRuns);
  // A line with the scan's disk and the logical position of its LBA filled in.
  ReportLine lineAt(disk::Lba lba) const;
  const std::string& render(const ReportLine& line);

  ExaminerSettings m_settings;
  const disk::DiskPartitions* m_disk = nullptr;
  ReportSet& m_reports;
  DiagnosticCounters& m_counters;
  MftChainTracker m_chains;
  FatTablePairing m_fatTables;
  FatDirectoryTracker m_directories;
  std::array<std::uint8_t, ntfs::kFileRecordSize> m_record{};
  std::unique_ptr<ntfs::FileRecordInfo> m_info;
  std::string m_line;
  std::string m_name;
  fat::LongNameRun m_longName;
  fat::EntryName m_entryName;
};

}  // namespace vartena::diagnostics
