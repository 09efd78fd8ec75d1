/*
 * Formats each LBA as a fixed-width line and passes it to the report file, whose own line count
 * supplies the running number.
 */
#include "diagnostics/def_report.h"

#include "diagnostics/report_line.h"
#include "diagnostics/report_names.h"
#include "texts/cp1251.h"
#include "texts/diagnostic_texts.h"

namespace vartena::diagnostics {

std::string defReportHeader() { return texts::utf8ToCp1251(texts::kDefReportHeader); }

std::string defReportLine(std::uint64_t number, disk::Lba lba) {
  return fitRight(number, 3) + "| " + fitRight(lba, 11) + "\r\n";
}

DefReport::DefReport(const std::string& folder) : m_file(folder, kDefReportName, defReportHeader()) {}

// Numbering starts at 1 when the file has counted no lines.
ReportStatus DefReport::add(disk::Lba lba) { return m_file.writeLine(defReportLine(m_file.lines() + 1, lba)); }

}  // namespace vartena::diagnostics
