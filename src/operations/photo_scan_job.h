// The photo scan as one job for both front ends: the region of a disk (or of a logical disk's
// sectors on it) searched for photographs, the result file "VartenaPhotoRecovery.bin" written
// into the analysis folder, unreadable sectors logged beside it.
#pragma once

#include <span>
#include <string>

#include "disk/disk_provider.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "photo/photo_scan.h"
#include "state/operation.h"

namespace vartena::operations {

struct PhotoScanRequest {
  disk::DiskNumber disk = -1;
  char driveLetter = 0;  // the logical disk the region was taken from; 0 for a physical disk
  photo::PhotoScanSettings settings;  // region (end exclusive), length limits, filters
  std::string folder;    // the analysis folder: it must exist and not lie on the disk
  texts::UiLanguage language = texts::UiLanguage::English;  // of the error log's header
};

struct PhotoScanCounters {
  state::OperationCounters operation;  // the finished flag
  photo::PhotoScanProgress scan;
  void reset();
};

enum class PhotoScanStatus {
  Found,            // photographs recorded; the result file is complete
  NothingFound,     // none in the region: the result file was removed
  DiskUnavailable,  // the disk could not be opened
  RegionRefused,    // the region reaches beyond the disk (or beyond what a record can hold)
  FolderOnSource,   // the analysis folder lies on the disk being searched
  FolderUnusable,   // it does not exist or is not a folder
  ResultFileFailed, // the result file could not be created or written: it was removed
  DiskLost,         // the disk stopped answering; what was found before is in the result file
};

struct PhotoScanOutcome {
  PhotoScanStatus status = PhotoScanStatus::NothingFound;
  std::uint64_t photos = 0;
  std::uint64_t sectors = 0;
  std::uint64_t unreadable = 0;
  bool stopped = false;  // the user stopped the scan; the region was searched up to there
  std::string resultPath;
  std::string detail;    // the system's error text, where there is one
};

PhotoScanOutcome runPhotoScan(disk::DiskProvider& disks, const PhotoScanRequest& request, PhotoScanCounters& counters,
                              JobQuestions& questions);

std::span<const StatusText<PhotoScanStatus>> photoScanMessages();
JobMessage photoScanMessage(const PhotoScanOutcome& outcome, texts::UiLanguage lang);

}  // namespace vartena::operations
