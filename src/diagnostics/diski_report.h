// The DISKI report: the disk table as the main window shows it, its heading and the blocks of
// all eight disks: 27 lines of 124 characters separated by CR LF, none after the last.
#pragma once

#include <string>

#include "disk/partition_scan.h"
#include "texts/language.h"

namespace vartena::diagnostics {

constexpr std::size_t kDiskiReportBytes = 3400;

std::string diskiReportText(const disk::PartitionTables& tables, texts::UiLanguage lang);

}  // namespace vartena::diagnostics
