/*
 * Gives each report kind its fixed file name; the switch has no default, so compilers can warn of
 * a kind left out.
 */
#include "diagnostics/report_names.h"

namespace vartena::diagnostics {

std::string_view reportName(Report report) {
  switch (report) {
    case Report::String: return kStringReportName;
    case Report::Def: return kDefReportName;
    case Report::Error: return kErrorReportName;
    case Report::Mbr: return kMbrReportName;
    case Report::Mini: return kMiniReportName;
    case Report::Maxi: return kMaxiReportName;
    case Report::User: return kUserReportName;
    case Report::Diski: return kDiskiReportName;
  }
  // Reached only by a value outside the enumeration.
  return kMaxiReportName;
}

}  // namespace vartena::diagnostics
