// The names of the diagnostic reports and of their archive, fixed for every scan.
#pragma once

#include <array>
#include <string_view>

namespace vartena::diagnostics {

enum class Report { String, Def, Error, Mbr, Mini, Maxi, User, Diski };

inline constexpr std::string_view kStringReportName = "VartenaDiskAnalyzerSTRING.txt";
inline constexpr std::string_view kDefReportName = "VartenaDiskAnalyzerDEF.txt";
inline constexpr std::string_view kErrorReportName = "VartenaDiskAnalyzerERROR.txt";
inline constexpr std::string_view kMbrReportName = "VartenaDiskAnalyzerMBR.bin";
inline constexpr std::string_view kMiniReportName = "VartenaDiskAnalyzerMINI.txt";
inline constexpr std::string_view kMaxiReportName = "VartenaDiskAnalyzerMAXI.txt";
inline constexpr std::string_view kUserReportName = "VartenaDiskAnalyzerUSER.txt";
inline constexpr std::string_view kDiskiReportName = "VartenaDiskAnalyzerDISKI.txt";

// The archive takes the extension of the archiver that made it.
inline constexpr std::string_view kRarArchiveName = "VartenaDiskAnalyzer.rar";
inline constexpr std::string_view kSevenZipArchiveName = "VartenaDiskAnalyzer.7z";

std::string_view reportName(Report report);

// Every report, in the order the scan deletes them before it starts.
inline constexpr std::array<Report, 8> kAllReports = {Report::String, Report::Def,  Report::Error, Report::Mbr,
                                                      Report::Mini,   Report::Maxi, Report::User,  Report::Diski};
// What the archive holds, in the archiver's argument order (MAXI stays out).
inline constexpr std::array<Report, 7> kPackedReports = {Report::String, Report::Def,  Report::Error, Report::Mbr,
                                                         Report::Mini,   Report::User, Report::Diski};

}  // namespace vartena::diagnostics
