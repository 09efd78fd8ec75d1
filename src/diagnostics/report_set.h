// The reports the scan writes line by line (MAXI, MINI, USER, DEF and STRING), each created at its
// first line, with the line counters of the scan and the first failure kept: after a failure
// nothing more is written and the scan ends.
#pragma once

#include <string>
#include <string_view>

#include "diagnostics/def_report.h"
#include "diagnostics/diagnostic_counters.h"
#include "diagnostics/report_file.h"
#include "diagnostics/report_names.h"
#include "diagnostics/string_report.h"
#include "texts/language.h"

namespace vartena::diagnostics {

class ReportSet {
 public:
  // structureHeader: the filled header line of MAXI, MINI and USER.
  ReportSet(const std::string& folder, const std::string& structureHeader, texts::UiLanguage lang,
            DiagnosticCounters& counters);

  void maxi(std::string_view line);
  void mini(std::string_view line);
  void user(std::string_view line);
  void def(disk::Lba lba);
  void chain(const MftChain& chain);

  // Ok until a report could not be created or written.
  ReportStatus status() const { return m_status; }
  // The report that failed first.
  const std::string& failedPath() const { return m_failedPath; }
  // Flushes and closes every report; the first failure (earlier or now) is returned.
  ReportStatus closeAll();
  bool created(Report report) const;

 private:
  void note(ReportStatus status, const ReportFile& file);

  ReportFile m_maxi;
  ReportFile m_mini;
  ReportFile m_user;
  DefReport m_def;
  StringReport m_string;
  DiagnosticCounters& m_counters;
  ReportStatus m_status = ReportStatus::Ok;
  std::string m_failedPath;
};

}  // namespace vartena::diagnostics
