// The extraction of found photographs as one job for both front ends: the result file of the
// analysis folder is read, its source disk found by serial number, size and sector 0, and the
// chosen records written into the same folder (optionally one sub-folder per camera model).
#pragma once

#include <span>
#include <string>

#include "disk/disk_provider.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"
#include "photo/photo_extraction.h"
#include "state/operation.h"

namespace vartena::operations {

struct PhotoExtractionRequest {
  std::string folder;         // holds "VartenaPhotoRecovery.bin" and receives the photographs
  std::uint64_t first = 1;    // record number, from 1
  std::uint64_t count = 0;    // records from there; 0 for all of the rest
  bool subfolders = true;
  disk::DiskNumber disk = -1; // the source disk when the caller found it already; -1 to look for it
  texts::UiLanguage language = texts::UiLanguage::English;  // of the error log's header
};

struct PhotoExtractionCounters {
  state::OperationCounters operation;  // the finished flag
  photo::PhotoExtractionProgress extraction;
  void reset();
};

enum class PhotoExtractionStatus {
  Done,              // every chosen photograph written whole
  Incomplete,        // some could not be written, or were written with zeros for unreadable sectors
  ResultUnreadable,  // no result file, or a damaged one
  SourceMissing,     // no present disk is the one the result was made on
  DiskUnavailable,   // the source disk could not be opened
  RangeRefused,      // the first record is 0 or beyond the last
  FolderOnSource,    // the folder lies on the source disk
  FolderUnusable,    // the folder cannot be opened or written
  DiskLost,          // the disk stopped answering; the photographs written before are kept
  Stopped,           // stopped by the user
};

struct PhotoExtractionOutcome {
  PhotoExtractionStatus status = PhotoExtractionStatus::Done;
  photo::PhotoExtractionSummary summary;
  std::string folder;
  std::string detail;
};

PhotoExtractionOutcome runPhotoExtraction(disk::DiskProvider& disks, const PhotoExtractionRequest& request,
                                          PhotoExtractionCounters& counters, JobQuestions& questions);

std::span<const StatusText<PhotoExtractionStatus>> photoExtractionMessages();
// The outcome's message: the table's text, then the folder, then (for an incomplete extraction)
// the counts and the photographs that were not written whole.
JobMessage photoExtractionMessage(const PhotoExtractionOutcome& outcome, texts::UiLanguage lang);

}  // namespace vartena::operations
