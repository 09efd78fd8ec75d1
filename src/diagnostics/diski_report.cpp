/*
 * Joins the table heading and the disk blocks, in disk order, into one text of equally wide lines.
 */
#include "diagnostics/diski_report.h"

#include "disktexts/disk_table.h"

namespace vartena::diagnostics {
namespace {

// The separator goes in front of every line but the first, so the text ends without one.
void appendLine(std::string& out, std::string line) {
  line.resize(disktexts::kDiskTableWidth, ' ');
  if (!out.empty()) out += "\r\n";
  out += line;
}

}  // namespace

std::string diskiReportText(const disk::PartitionTables& tables, texts::UiLanguage lang) {
  std::string out;
  // 27 × 124 characters and 26 × 2 separator bytes make 3400.
  out.reserve(kDiskiReportBytes);
  for (const std::string& line : disktexts::diskTableHeading(lang)) appendLine(out, line);
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
    for (const std::string& line : disktexts::diskTableLines(tables.disks[static_cast<std::size_t>(n)], n, lang))
      appendLine(out, line);
  return out;
}

}  // namespace vartena::diagnostics
