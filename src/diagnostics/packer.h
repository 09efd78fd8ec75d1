// Packing the reports into one archive with an external archiver: the first of rar, 7z, 7za and
// 7zz found in an absolute directory of PATH, run with its add command "a" in the analysis
// folder through posix_spawn with an argument array (no shell), waited for, its exit status and
// the archive checked. The archive takes that archiver's extension.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnostics/report_names.h"

namespace vartena::diagnostics {

struct Archiver {
  std::string path;         // absolute path of the program
  std::string archiveName;  // VartenaDiskAnalyzer.rar or VartenaDiskAnalyzer.7z
  std::vector<std::string> addArguments;  // after the program name, before the archive name
};

// The archiver for a PATH value (colon-separated). Relative and empty entries are skipped: the
// program may run as root in a folder somebody else can write.
std::optional<Archiver> findArchiver(const std::string& pathVariable);

enum class PackStatus {
  Packed,
  NoArchiver,
  NothingToPack,
  SpawnFailed,
  ArchiverFailed,  // non-zero exit status or a signal
  NoArchive,       // the archiver said it succeeded but left no archive
};

struct PackResult {
  PackStatus status = PackStatus::Packed;
  std::string archivePath;  // for Packed
  std::string detail;       // the archiver and its exit status, for the failures
};

// Packs the reports of `reports` that are in kPackedReports, in that order, into folder's archive.
PackResult packReports(const Archiver& archiver, const std::string& folder, const std::vector<Report>& reports);

}  // namespace vartena::diagnostics
