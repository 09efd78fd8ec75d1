// Opening the last result (commands 801, 802 and 2108, `vartena-cli list` and `extract`): the
// result file read from the program folder and its source disk looked up among the disks of the
// partition tables by its serial number. A missing file ends the GUI's run; a damaged one is
// refused with the reason; without the source disk the tree can only be viewed.
#pragma once

#include <span>
#include <string>

#include "disk/partition_scan.h"
#include "operations/job_message.h"
#include "tree/result_file.h"

namespace vartena::operations {

enum class ResultOpenStatus {
  Opened,   // read; sourceDisk says whether its disk is present
  Missing,  // no result file in the program folder
  Damaged,  // a file that is no result (its length or header)
};

struct ResultOpening {
  ResultOpenStatus status = ResultOpenStatus::Opened;
  tree::ResultFile file;
  disk::DiskNumber sourceDisk = -1;  // the first disk whose 20-character serial is the stored one
  std::string detail;                // why a damaged file was refused
};

ResultOpening openResult(const std::string& programFolder, const disk::PartitionTables& partitions);

// The first disk of the tables that is present and carries serial (compared as 20 characters,
// space-padded); -1 when there is none.
disk::DiskNumber sourceDiskOf(const disk::PartitionTables& partitions, const std::string& serial);

// The statuses after which the GUI's run ends.
bool endsRun(ResultOpenStatus status);

std::span<const StatusText<ResultOpenStatus>> resultOpenMessages();
JobMessage resultOpenMessage(const ResultOpening& opening, texts::UiLanguage lang);

}  // namespace vartena::operations
