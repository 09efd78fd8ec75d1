// The fixed-column lines of the MAXI, MINI and USER reports and their header. Every column has
// its width; a number too wide for its column is shown as '?' characters of that width, so a
// line never shifts. Bytes are cp1251.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/disk_types.h"
#include "disk/read_recovery.h"
#include "texts/language.h"

namespace vartena::diagnostics {

// Where the name column starts; the line is this long before the name and its CR LF.
constexpr std::size_t kNameColumn = 139;

// One line; absent values leave their columns blank.
struct ReportLine {
  disk::Lba lba = 0;
  std::optional<std::uint64_t> own;           // FILE record number, or a directory table's own cluster
  std::optional<std::uint64_t> parent;        // parent record number, or parent cluster
  std::optional<std::uint64_t> firstCluster;  // first run's LCN; hidden sectors of a boot sector
  std::optional<std::uint64_t> runs;
  std::optional<std::uint64_t> size;
  bool deleted = false;
  std::string_view created;   // 16 characters, or empty
  std::string_view modified;  // 16 characters, or empty
  std::string_view type;      // three characters ("FRF", "BMF", "Dir", ...)
  int diskNumber = -1;        // the physical disk (shown as its digit, 1 to 8)
  std::optional<disk::LogicalPosition> position;
  std::string_view extension;  // three characters, or empty
  std::string_view name;       // cp1251; control characters are shown as '?'
};

// Appends the line, CR LF included, to out.
void appendReportLine(std::string& out, const ReportLine& line, texts::UiLanguage lang);
std::string formatReportLine(const ReportLine& line, texts::UiLanguage lang);

// What the header says of the scan.
struct ReportRange {
  int diskNumber = 0;        // 0 to 7; the header shows the digit diskNumber + 1
  disk::Lba firstLba = 0;
  disk::Lba lastLba = 0;
  char driveLetter = 0;      // 0 for a physical disk
};

// The 220-byte header line (CR LF included) filled from its template in the language.
std::string structureReportHeader(texts::UiLanguage lang, const ReportRange& range);

// value right-aligned in width characters; '?' characters when it needs more.
std::string fitRight(std::uint64_t value, std::size_t width);

}  // namespace vartena::diagnostics
