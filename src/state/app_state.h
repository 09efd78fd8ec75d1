// AppState: the process-wide records of one run (language, program folder, disks, filter
// settings, partition tables), owned by the GUI or the CLI and passed to what needs them.
#pragma once

#include <memory>
#include <string>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "disk/system_disks.h"
#include "filters/filter_settings.h"
#include "texts/language.h"

namespace vartena::state {

struct AppState {
  texts::UiLanguage language = texts::UiLanguage::English;
  std::string programFolder = ".";  // results, logs and reports go here
  std::unique_ptr<disk::DiskProvider> disks;
  filters::FilterSettings filter;
  disk::PartitionTables partitions;
  disk::SystemDisks systemDisks;  // the disks holding "/" and the program folder
};

}  // namespace vartena::state
