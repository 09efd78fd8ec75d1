/*
 * Turns MFT chains into fixed-width, bar-separated rows and appends them to the report file,
 * passing back the status of the write.
 */
#include "diagnostics/string_report.h"

#include "diagnostics/report_line.h"
#include "diagnostics/report_names.h"
#include "texts/cp1251.h"
#include "texts/diagnostic_texts.h"

namespace vartena::diagnostics {

std::string stringReportHeader(texts::UiLanguage lang) {
  return texts::utf8ToCp1251(texts::kStringReportHeader.in(lang));
}

std::string stringReportLine(std::uint64_t number, const MftChain& chain) {
  return fitRight(number, 3) + "|" + fitRight(chain.startLba, 11) + "|" + fitRight(chain.endLba, 11) + "|" +
         fitRight(chain.firstRecord, 11) + "|" + fitRight(chain.lastRecord, 11) + "|" +
         fitRight(chain.recordCount(), 11) + "\r\n";
}

StringReport::StringReport(const std::string& folder, texts::UiLanguage lang)
    : m_file(folder, kStringReportName, stringReportHeader(lang)) {}

ReportStatus StringReport::add(const MftChain& chain) {
  // The running number comes from the file's own line count plus one, so there is no second
  // counter to keep in step.
  return m_file.writeLine(stringReportLine(m_file.lines() + 1, chain));
}

}  // namespace vartena::diagnostics
