#include "diagnostics/diski_report.h"

#include "disk/disk_table_text.h"

namespace vartena::diagnostics {
namespace {

void appendLine(std::string& out, std::string line) {
  line.resize(disk::kDiskTableWidth, ' ');
  if (!out.empty()) out += "\r\n";
  out += line;
}

}  // namespace

std::string diskiReportText(const disk::PartitionTables& tables, texts::UiLanguage lang) {
  std::string out;
  out.reserve(kDiskiReportBytes);
  for (const std::string& line : disk::diskTableHeading(lang)) appendLine(out, line);
  for (const disk::DiskPartitions& d : tables.disks)
    for (const std::string& line : d.tableLines) appendLine(out, line);
  return out;
}

}  // namespace vartena::diagnostics
