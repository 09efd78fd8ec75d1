// The STRING report: the MFT chains at least as long as the minimum chain length, one line each:
// running number, start and end LBA, first and last record number and the record count.
#pragma once

#include <cstdint>
#include <string>

#include "diagnostics/mft_chain.h"
#include "diagnostics/report_file.h"
#include "texts/language.h"

namespace vartena::diagnostics {

std::string stringReportHeader(texts::UiLanguage lang);
// "%3d|", start (11), "|", end (11), "|", first, "|", last, "|", count (11 each), CR LF.
std::string stringReportLine(std::uint64_t number, const MftChain& chain);

class StringReport {
 public:
  StringReport(const std::string& folder, texts::UiLanguage lang);
  [[nodiscard]] ReportStatus add(const MftChain& chain);
  [[nodiscard]] ReportStatus close() { return m_file.close(); }
  const ReportFile& file() const { return m_file; }

 private:
  ReportFile m_file;
};

}  // namespace vartena::diagnostics
