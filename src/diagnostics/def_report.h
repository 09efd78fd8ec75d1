// The DEF report: the LBA of every $AttrDef record found inside an MFT chain, numbered.
#pragma once

#include <cstdint>
#include <string>

#include "diagnostics/report_file.h"
#include "disk/disk_types.h"

namespace vartena::diagnostics {

// " № |LBA $AttrDef" and CR LF, cp1251.
std::string defReportHeader();
// "%3d" running number ("???" past 999), "|", a space, the LBA in 11 characters, CR LF.
std::string defReportLine(std::uint64_t number, disk::Lba lba);

class DefReport {
 public:
  explicit DefReport(const std::string& folder);
  [[nodiscard]] ReportStatus add(disk::Lba lba);
  [[nodiscard]] ReportStatus close() { return m_file.close(); }
  const ReportFile& file() const { return m_file; }

 private:
  ReportFile m_file;
};

}  // namespace vartena::diagnostics
