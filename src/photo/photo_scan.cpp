#include "photo/photo_scan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "photo/jpeg_extent.h"
#include "photo/photo_classifier.h"

namespace vartena::photo {
namespace {

constexpr std::uint32_t kTransferSectors = kScanChunkSectors * kScanTransferChunks;
constexpr std::size_t kSector = disk::kSectorSize;

// The region's sectors in one buffer: each transfer keeps the few sectors the last window still
// needs and reads on behind them, so every sector is read once while the scan moves forward.
// Behind the region's end the buffer holds zeros.
class RegionReader {
 public:
  RegionReader(disk::RecoveringReader& reader, disk::Lba start, disk::Lba end)
      : m_reader(reader), m_end(end), m_bufferStart(start), m_bufferEnd(start),
        m_buffer(std::size_t{kTransferSectors + kWindowSectors} * kSector, 0) {}

  // The window at lba (the region's sectors from there, zeros behind the region), or nullptr
  // when the disk was given up.
  const std::uint8_t* windowAt(disk::Lba lba) {
    const disk::Lba needed = std::min<disk::Lba>(lba + kWindowSectors, m_end);
    if (lba >= m_bufferStart && needed <= m_bufferEnd) return m_buffer.data() + (lba - m_bufferStart) * kSector;
    std::uint64_t keep = 0;
    if (lba >= m_bufferStart && lba <= m_bufferEnd) {
      keep = m_bufferEnd - lba;
      std::memmove(m_buffer.data(), m_buffer.data() + (lba - m_bufferStart) * kSector, keep * kSector);
    } else {
      m_bufferEnd = lba;
    }
    m_bufferStart = lba;
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kTransferSectors - keep, m_end - m_bufferEnd));
    const disk::MutableByteSpan into(m_buffer.data() + keep * kSector, std::size_t{count} * kSector);
    if (!m_reader.readWithRecovery(m_bufferEnd, count, into)) return nullptr;
    m_bufferEnd += count;
    const std::size_t valid = (m_bufferEnd - m_bufferStart) * kSector;
    std::fill(m_buffer.begin() + static_cast<long>(valid), m_buffer.begin() + static_cast<long>(valid + kWindowSectors * kSector),
              std::uint8_t{0});
    return m_buffer.data();
  }

 private:
  disk::RecoveringReader& m_reader;
  disk::Lba m_end;
  disk::Lba m_bufferStart;
  disk::Lba m_bufferEnd;
  std::vector<std::uint8_t> m_buffer;
};

}  // namespace

void PhotoScanProgress::publish(const PhotoInfo& info) {
  std::lock_guard lock(m_mutex);
  m_latest = info;
}

PhotoInfo PhotoScanProgress::latest() const {
  std::lock_guard lock(m_mutex);
  return m_latest;
}

PhotoScanSummary scanForPhotos(disk::RecoveringReader& reader, const PhotoScanSettings& settings,
                               PhotoScanProgress& progress, const PhotoSink& sink) {
  PhotoScanSummary summary;
  const disk::Lba start = settings.startLba;
  const disk::Lba end = settings.endLba;
  if (end <= start) return summary;  // an empty region classifies no sector
  const std::uint64_t maxSectors = std::clamp<std::uint32_t>(settings.maxSectors, 1, kMaxRecordSectors);
  constexpr auto relaxed = std::memory_order_relaxed;

  RegionReader region(reader, start, end);
  JpegWalker walker;
  PhotoInfo classified;  // what the recogniser wrote last
  PhotoInfo current;     // of the photograph being collected
  bool inPhoto = false;
  bool walkFailed = false;
  bool haveCandidate = false;
  disk::Lba photoStart = 0;
  disk::Lba candidate = 0;  // the last boundary or accepted sector inside the photograph

  // Ends the photograph being collected with the given length; false when the sink refused it.
  auto close = [&](std::uint64_t length) {
    inPhoto = false;
    if (length == 0 || length < settings.minSectors) return true;
    if (!sink(PhotoRecord{photoStart, static_cast<std::uint32_t>(length)})) return false;
    ++summary.photos;
    summary.sectors += length;
    progress.photos.store(summary.photos, relaxed);
    progress.photoSectors.store(summary.sectors, relaxed);
    return true;
  };

  disk::Lba lba = start;
  while (lba < end) {
    if (progress.stopRequested.load(relaxed)) {
      summary.end = PhotoScanEnd::Stopped;
      break;
    }
    const std::uint8_t* bytes = region.windowAt(lba);
    progress.unreadable.store(reader.failures(), relaxed);
    if (bytes == nullptr) {
      summary.end = PhotoScanEnd::DiskLost;
      break;
    }
    progress.position.store(lba, relaxed);
    progress.done.store(lba - start, relaxed);
    const disk::ByteSpan window(bytes, kPhotoWindowBytes);
    const PhotoVerdict verdict = classifyPhotoWindow(window, settings.search, classified);

    if (inPhoto && lba > photoStart && (verdict.accepted || verdict.boundary)) {
      if (walkFailed) {
        // The photograph's own structure gave out: the next file's start ends it.
        if (!close(lba - photoStart)) return {PhotoScanEnd::RecordFailed, summary.photos, summary.sectors};
      } else {
        haveCandidate = true;
        candidate = lba;
      }
    }
    if (!inPhoto) {
      if (!verdict.accepted) {
        ++lba;
        continue;
      }
      inPhoto = true;
      walkFailed = false;
      haveCandidate = false;
      photoStart = lba;
      current = classified;
      progress.publish(current);
      walker.reset();
    }
    if (!walkFailed) {
      const JpegWalker::State state = walker.feed(window.first(kSector));
      if (state == JpegWalker::State::Ended) {
        if (!close(lba + 1 - photoStart)) return {PhotoScanEnd::RecordFailed, summary.photos, summary.sectors};
        ++lba;
        continue;
      }
      if (state == JpegWalker::State::Failed) {
        if (haveCandidate) {
          // The data broke off where the last file start inside it lies; the scan goes on from there.
          if (!close(candidate - photoStart)) return {PhotoScanEnd::RecordFailed, summary.photos, summary.sectors};
          lba = candidate;
          continue;
        }
        walkFailed = true;
      }
    }
    if (lba + 1 - photoStart >= maxSectors) {
      if (!walkFailed && haveCandidate) {
        if (!close(candidate - photoStart)) return {PhotoScanEnd::RecordFailed, summary.photos, summary.sectors};
        lba = candidate;
        continue;
      }
      if (!close(maxSectors)) return {PhotoScanEnd::RecordFailed, summary.photos, summary.sectors};
    }
    ++lba;
  }
  if (inPhoto && !close(lba - photoStart)) return {PhotoScanEnd::RecordFailed, summary.photos, summary.sectors};
  if (summary.end == PhotoScanEnd::Completed) progress.done.store(end - start, relaxed);
  return summary;
}

}  // namespace vartena::photo
