// Writing found photographs out as files: each record is read from the source disk with read
// recovery (zeros for unreadable sectors, logged), cut at its JPEG's end, and written under a
// new name (never over an existing file) into the analysis folder, optionally in a sub-folder
// per camera model.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "disk/read_recovery.h"
#include "photo/photo_record.h"

namespace vartena::photo {

struct PhotoExtractionSettings {
  std::string folder;            // an existing folder
  std::size_t first = 0;         // index of the first record to write (0 for record 1)
  std::size_t count = 0;         // records to write from there
  bool subfolders = true;        // one sub-folder per camera model
  std::uint64_t diskSectors = 0; // a record reaching beyond the disk is refused
};

// What the progress window polls; written by the extraction.
class PhotoExtractionProgress {
 public:
  std::atomic<std::uint64_t> toExtract{0};
  std::atomic<std::uint64_t> done{0};  // records handled (written or failed)
  std::atomic<std::uint64_t> written{0};
  std::atomic<std::uint64_t> failed{0};
  std::atomic<std::uint64_t> unreadable{0};
  std::atomic<bool> stopRequested{false};

  void setCurrent(std::string relativePath);
  std::string current() const;

 private:
  mutable std::mutex m_mutex;
  std::string m_current;
};

struct ExtractedPhoto {
  PhotoRecord record;
  std::string path;  // relative to the folder, UTF-8
  std::uint64_t bytes = 0;
  std::uint32_t unreadableSectors = 0;  // read as zeros
};

struct PhotoProblem {
  PhotoRecord record;
  std::string path;  // relative, where a name was made
  std::string reason;
};

struct PhotoExtractionSummary {
  std::vector<ExtractedPhoto> written;
  std::vector<PhotoProblem> failed;  // not written, or not written whole (no file is left then)
  std::uint64_t bytesWritten = 0;
  std::uint64_t unreadableSectors = 0;
  bool diskLost = false;   // the source disk stopped answering and the user gave up
  bool stopped = false;
  bool folderUnusable = false;  // the folder itself could not be opened
  std::string folderError;
};

// Writes records [first, first + count) of records (cut to what exists).
PhotoExtractionSummary extractPhotos(disk::RecoveringReader& reader, std::span<const PhotoRecord> records,
                                     const PhotoExtractionSettings& settings, PhotoExtractionProgress& progress);

}  // namespace vartena::photo
