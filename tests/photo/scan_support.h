// Running the scan and the extraction over an image in memory, through the fault-injecting disk,
// with the read recovery's pauses taken out.
#pragma once

#include <memory>
#include <vector>

#include "disk/disk_channel.h"
#include "disk/read_recovery.h"
#include "fixtures/faulty_disk.h"
#include "photo/photo_extraction.h"
#include "photo/photo_scan.h"

namespace vartena::photo_test {

// Only the sleep is replaced, by one that returns at once; the other hooks keep their defaults.
inline disk::ReadRecoveryHooks quickHooks() {
  disk::ReadRecoveryHooks hooks;
  hooks.sleep = [](int) {};
  return hooks;
}

// What one scan gave: its summary, the records in the order they were reported, and the reader's
// count of failures.
struct ScanRun {
  photo::PhotoScanSummary summary;
  std::vector<photo::PhotoRecord> records;
  std::uint64_t unreadable = 0;
};

// Scans disk 0. If it cannot be opened, the result is a default ScanRun, which looks like a scan
// without finds, so a test that expects no records should check something else as well.
inline ScanRun scanImage(testing::FaultyDiskProvider& disks, const photo::PhotoScanSettings& settings,
                         photo::PhotoScanProgress* progress = nullptr) {
  disk::DiskChannel channel(disks);
  ScanRun run;
  if (!channel.open(0)) return run;
  disk::RecoveringReader reader(channel, nullptr, quickHooks());
  photo::PhotoScanProgress own;
  // A test passes its own progress to request a stop beforehand or to look at the counters
  // afterwards.
  photo::PhotoScanProgress& p = progress ? *progress : own;
  run.summary = photo::scanForPhotos(reader, settings, p, [&](const photo::PhotoRecord& r) {
    run.records.push_back(r);
    return true;
  });
  run.unreadable = reader.failures();
  return run;
}

// The end is exclusive: with 2048 sectors the last one scanned is 2047. A minimum of 1 lets short
// photographs through, and the maximum keeps its default.
inline photo::PhotoScanSettings wholeDisk(std::uint64_t sectors, std::uint32_t minSectors = 1) {
  photo::PhotoScanSettings s;
  s.startLba = 0;
  s.endLba = sectors;
  s.minSectors = minSectors;
  return s;
}

inline photo::PhotoExtractionSummary extractAll(testing::FaultyDiskProvider& disks,
                                                const std::vector<photo::PhotoRecord>& records,
                                                const std::string& folder, bool subfolders = true) {
  disk::DiskChannel channel(disks);
  if (!channel.open(0)) return {};
  disk::RecoveringReader reader(channel, nullptr, quickHooks());
  photo::PhotoExtractionSettings settings;
  settings.folder = folder;
  settings.count = records.size();
  settings.subfolders = subfolders;
  // The size comes from the channel, so this has to follow a successful open.
  settings.diskSectors = channel.sizeBytes() / disk::kSectorSize;
  photo::PhotoExtractionProgress progress;
  return photo::extractPhotos(reader, records, settings, progress);
}

}  // namespace vartena::photo_test
