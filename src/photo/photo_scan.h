// The photo scan: every sector of a region is classified; a photograph begins at an accepted
// sector and ends where its JPEG ends (its segments walked to the end-of-image marker). Only
// when the walk fails does the next boundary or accepted sector end it. The region is streamed
// in large transfers through the read recovery, so unreadable sectors read as zeros.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "disk/read_recovery.h"
#include "photo/photo_info.h"
#include "photo/photo_record.h"
#include "photo/photo_search_settings.h"

namespace vartena::photo {

constexpr std::uint32_t kScanChunkSectors = 128;  // one classification step of the progress counters
constexpr std::uint32_t kScanTransferChunks = 16;  // chunks read per transfer (1 MiB)
constexpr std::uint32_t kWindowSectors = 5;

// The default length limits in sectors: 100 sectors (51,200 bytes), 50 MiB.
constexpr std::uint32_t kDefaultMinSectors = 100;
constexpr std::uint32_t kDefaultMaxSectors = 102400;

struct PhotoScanSettings {
  disk::Lba startLba = 0;
  disk::Lba endLba = 0;  // exclusive
  std::uint32_t minSectors = kDefaultMinSectors;  // shorter photographs are not recorded
  std::uint32_t maxSectors = kDefaultMaxSectors;  // no photograph is recorded longer
  PhotoSearchSettings search;
};

// What the progress window polls; written by the scan.
class PhotoScanProgress {
 public:
  std::atomic<std::uint64_t> position{0};  // the sector being classified
  std::atomic<std::uint64_t> done{0};      // sectors of the region classified
  std::atomic<std::uint64_t> photos{0};
  std::atomic<std::uint64_t> photoSectors{0};
  std::atomic<std::uint64_t> unreadable{0};
  std::atomic<bool> stopRequested{false};  // the scan ends at the next sector, keeping what it found

  // The model and shooting time of the photograph found last.
  void publish(const PhotoInfo& info);
  PhotoInfo latest() const;

 private:
  mutable std::mutex m_mutex;
  PhotoInfo m_latest;
};

enum class PhotoScanEnd {
  Completed,  // the whole region was classified
  Stopped,    // stopRequested: the region up to the stop was classified
  DiskLost,   // the disk stopped answering and the user gave up
  RecordFailed,  // the sink refused a record (the result file could not be written)
};

struct PhotoScanSummary {
  PhotoScanEnd end = PhotoScanEnd::Completed;
  std::uint64_t photos = 0;
  std::uint64_t sectors = 0;  // of all photographs
};

// Receives each photograph as it is closed, in rising LBA order; false stops the scan.
using PhotoSink = std::function<bool(const PhotoRecord& record)>;

// Scans [startLba, endLba) of the disk open in the reader's channel.
PhotoScanSummary scanForPhotos(disk::RecoveringReader& reader, const PhotoScanSettings& settings,
                               PhotoScanProgress& progress, const PhotoSink& sink);

}  // namespace vartena::photo
