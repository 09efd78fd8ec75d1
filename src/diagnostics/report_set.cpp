/*
 * Passes each line, sector number or chain to its report and the result to note, which keeps the
 * first failure. From then on the writing methods return at once, without an error of their own,
 * so the scan has to watch status(). closeAll comes after the last line and gives the final
 * result.
 */
#include "diagnostics/report_set.h"

namespace vartena::diagnostics {

ReportSet::ReportSet(const std::string& folder, const std::string& structureHeader, texts::UiLanguage lang,
                     DiagnosticCounters& counters)
    : m_maxi(folder, kMaxiReportName, structureHeader),
      m_mini(folder, kMiniReportName, structureHeader),
      m_user(folder, kUserReportName, structureHeader),
      m_def(folder),
      m_string(folder, lang),
      m_counters(counters) {}

// Status and path are set together and once, so they describe the same report even when others
// fail later.
void ReportSet::note(ReportStatus status, const ReportFile& file) {
  if (status == ReportStatus::Ok || m_status != ReportStatus::Ok) return;
  m_status = status;
  m_failedPath = file.path();
}

void ReportSet::maxi(std::string_view line) {
  if (m_status != ReportStatus::Ok) return;
  note(m_maxi.writeLine(line), m_maxi);
  add(m_counters.maxiLines);
}

void ReportSet::mini(std::string_view line) {
  if (m_status != ReportStatus::Ok) return;
  note(m_mini.writeLine(line), m_mini);
  add(m_counters.miniLines);
}

void ReportSet::user(std::string_view line) {
  if (m_status != ReportStatus::Ok) return;
  note(m_user.writeLine(line), m_user);
  add(m_counters.userLines);
}

void ReportSet::def(disk::Lba lba) {
  if (m_status != ReportStatus::Ok) return;
  note(m_def.add(lba), m_def.file());
}

void ReportSet::chain(const MftChain& chain) {
  if (m_status != ReportStatus::Ok) return;
  note(m_string.add(chain), m_string.file());
  add(m_counters.chainsWritten);
}

ReportStatus ReportSet::closeAll() {
  // Every report is closed even after a failure, so that no descriptor stays open.
  note(m_maxi.close(), m_maxi);
  note(m_mini.close(), m_mini);
  note(m_user.close(), m_user);
  note(m_def.close(), m_def.file());
  note(m_string.close(), m_string.file());
  return m_status;
}

bool ReportSet::created(Report report) const {
  switch (report) {
    case Report::Maxi: return m_maxi.created();
    case Report::Mini: return m_mini.created();
    case Report::User: return m_user.created();
    case Report::Def: return m_def.file().created();
    case Report::String: return m_string.file().created();
    // The remaining kinds are not written through this class; false says nothing about their
    // files.
    default: return false;
  }
}

}  // namespace vartena::diagnostics
