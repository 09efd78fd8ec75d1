// Fuzzes the diagnostic scan's examination of sectors and the report lines it writes: every
// sector of the input is examined with the one after it, as the scan does (FAT-table,
// FILE-record, boot-sector and FAT-directory tests, MFT chains, directory tables), the reports go
// to a fresh folder and are read back. Every line of MAXI, MINI and USER keeps its fixed columns
// and ends with its one CR LF, no name brings a control character into a report, and the
// reports hold the lines their counters say.
//   byte 0   bit 0: Russian; bit 1: NTFS searched; bit 2: FAT searched; bit 3: deleted files
//            wanted; bit 4: every extension; bits 5-7: the minimum chain length (1 to 8 records)
//   8 bytes  the LBA of the first sector
//   then     the sectors, one after another (the last one cut short is zero-padded)
// The partition tables for the logical columns are those discovery finds on a disk holding
// these sectors (and zeros elsewhere).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "diagnostics/diagnostic_counters.h"
#include "diagnostics/report_line.h"
#include "diagnostics/report_names.h"
#include "diagnostics/report_set.h"
#include "diagnostics/sector_examiner.h"
#include "disk/partition_scan.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "sparse_disk.h"

namespace vartena::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSector = disk::kSectorSize;
constexpr std::size_t kMostSectors = 512;

std::string readReport(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines after the header, each checked to end with its one CR LF; the count of lines.
VARTENA_FUZZ_UNCOVERED std::uint64_t checkLines(const std::string& text, std::size_t headerBytes, std::size_t least,
                                                bool noControls) {
  check(text.size() >= headerBytes);
  std::uint64_t lines = 0;
  std::size_t at = headerBytes;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    check(end != std::string::npos);
    check(end - at >= least);
    for (std::size_t k = at; k < end; ++k) {
      const auto c = static_cast<unsigned char>(text[k]);
      check(c != '\r' && c != '\n' && (!noControls || (c >= 0x20 && c != 0x7F)));
    }
    ++lines;
    at = end + 2;
  }
  return lines;
}

}  // namespace

void diagnosticReportsInput(const std::uint8_t* data, std::size_t size) {
  const auto flags = static_cast<std::uint8_t>(takeField(data, size, 1));
  const disk::Lba first = takeField(data, size, 8) & 0xFFFFFFFFFFFFull;  // below 2^48: a disk's range
  const std::size_t sectorCount = std::min(kMostSectors, (size + kSector - 1) / kSector);
  std::vector<std::uint8_t> bytes(sectorCount * kSector + kSector, 0);  // and zeros after the last
  std::copy_n(data, std::min(size, sectorCount * kSector), bytes.begin());

  Sectors sectors;
  for (std::size_t k = 0; k < sectorCount; ++k)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(k * kSector), kSector, sectors[first + k].begin());
  SparseDiskProvider provider(sectors, first + sectorCount + 1);
  const disk::PartitionTables tables =
      disk::discoverPartitions(provider, disk::SystemRoots{"/nonexistent-sys-block", "/nonexistent-mountinfo"});

  diagnostics::ExaminerSettings settings;
  settings.language = (flags & 1) != 0 ? texts::UiLanguage::Russian : texts::UiLanguage::English;
  settings.searchNtfs = (flags & 2) != 0;
  settings.searchFat = (flags & 4) != 0;
  settings.filter.searchDeleted = (flags & 8) != 0;
  settings.filter.noExtensionFilter = (flags & 16) != 0;
  settings.filter.minimumChainLength = 1u + (flags >> 5);
  settings.disk = 0;
  settings.tables = &tables;

  const fs::path folder = fs::path(ScratchFolder::path()) / "reports";
  std::error_code ec;
  fs::remove_all(folder, ec);
  check(fs::create_directories(folder, ec));
  const std::string header =
      diagnostics::structureReportHeader(settings.language, {0, first, first + sectorCount - 1, 0});
  check(header.size() == 220 && header.substr(218) == "\r\n");
  diagnostics::DiagnosticCounters counters;
  {
    diagnostics::ReportSet reports(folder.string(), header, settings.language, counters);
    diagnostics::SectorExaminer examiner(settings, reports, counters);
    for (std::size_t k = 0; k < sectorCount; ++k)
      examiner.examine(first + k, disk::ByteSpan(bytes).subspan(k * kSector, 2 * kSector));
    examiner.finish();
    check(reports.closeAll() == diagnostics::ReportStatus::Ok);
  }

  const auto lineCount = [&](std::string_view name, std::size_t headerBytes, std::size_t least, bool noControls) {
    const fs::path path = folder / std::string(name);
    if (!fs::exists(path)) return std::uint64_t{0};
    const std::string text = readReport(path);
    if (headerBytes == header.size()) check(text.compare(0, header.size(), header) == 0);
    return checkLines(text, headerBytes, least, noControls);
  };
  const std::size_t fixedPart = diagnostics::kNameColumn;
  check(lineCount(diagnostics::kMaxiReportName, header.size(), fixedPart, true) == diagnostics::load(counters.maxiLines));
  check(lineCount(diagnostics::kMiniReportName, header.size(), fixedPart, true) == diagnostics::load(counters.miniLines));
  check(lineCount(diagnostics::kUserReportName, header.size(), fixedPart, true) == diagnostics::load(counters.userLines));
  // STRING and DEF: their own header line, then one line per chain or $AttrDef record.
  const auto ownHeader = [&](std::string_view name) {
    const std::string text = readReport(folder / std::string(name));
    const std::size_t end = text.find("\r\n");
    return end == std::string::npos ? text.size() : end + 2;
  };
  if (fs::exists(folder / std::string(diagnostics::kStringReportName))) {
    check(lineCount(diagnostics::kStringReportName, ownHeader(diagnostics::kStringReportName), 1, true) ==
          diagnostics::load(counters.chainsWritten));
  }
  if (fs::exists(folder / std::string(diagnostics::kDefReportName))) {
    check(lineCount(diagnostics::kDefReportName, ownHeader(diagnostics::kDefReportName), 1, true) ==
          diagnostics::load(counters.attrDefInChain));
  }
  // Nothing but the reports is made in the folder.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    check(std::any_of(diagnostics::kAllReports.begin(), diagnostics::kAllReports.end(),
                      [&](diagnostics::Report r) { return diagnostics::reportName(r) == name; }));
  }
}

}  // namespace vartena::fuzz

VARTENA_FUZZ_TARGET(diagnosticReportsInput)
