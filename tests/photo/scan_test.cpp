// The photo scan over the fixture disk of the sample builder and over small layouts made for one
// rule each: where a photograph begins and ends, what is not a photograph, and the limits. Every
// expected LBA and length is the builder's placement (sectors the photograph's bytes fill).
#include <gtest/gtest.h>

#include <algorithm>

#include "sample/exif_photo.h"
#include "sample/photo_disk.h"
#include "scan_support.h"

namespace vartena::photo_test {
namespace {

using photo::PhotoRecord;
using sample::ExifPhotoParams;

std::vector<PhotoRecord> placements(const sample::PhotoDisk& disk) {
  std::vector<PhotoRecord> out;
  for (const auto& p : disk.photos) out.push_back({p.lba, static_cast<std::uint32_t>(p.sectors())});
  return out;
}

ExifPhotoParams camera(const std::string& model, std::size_t noise, std::uint32_t seed) {
  ExifPhotoParams s;
  s.model = model;
  s.dateTime = "2014:04:04 04:04:04";
  s.noiseBytes = noise;
  s.seed = seed;
  return s;
}

TEST(PhotoScan, FixtureDiskGivesEveryPhotoWithItsExactLength) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  // Unreadable sectors in the filler, in the middle of a photograph's data and in the sectors
  // between the other files: the scan reads around them.
  const auto& inner = disk.photos[5];
  disks.plan().unreadable = {10, inner.lba + inner.sectors() / 2, disk.others[1].lba + 7};
  const ScanRun run = scanImage(disks, wholeDisk(disk.sectors()));
  EXPECT_EQ(run.summary.end, photo::PhotoScanEnd::Completed);
  EXPECT_EQ(run.records, placements(disk));
  EXPECT_EQ(run.unreadable, 3u);
  std::uint64_t sectors = 0;
  for (const auto& p : disk.photos) sectors += p.sectors();
  EXPECT_EQ(run.summary.photos, disk.photos.size());
  EXPECT_EQ(run.summary.sectors, sectors);
}

TEST(PhotoScan, ThumbnailAtASectorBoundaryInsideAPhotoIsNotAPhoto) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  const auto& withThumbnail = disk.photos[4];
  // The thumbnail is an accepted photograph of its own at some sector inside the photo.
  testing::FaultyDiskProvider disks(0, disk.image);
  bool inside = false;
  for (std::uint64_t s = 1; s < withThumbnail.sectors(); ++s) {
    const std::uint8_t* b = &withThumbnail.bytes[s * 512];
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] == 0xE1) inside = true;
  }
  ASSERT_TRUE(inside) << "the fixture's thumbnail starts at a sector boundary";
  const ScanRun run = scanImage(disks, wholeDisk(disk.sectors()));
  for (const PhotoRecord& r : run.records)
    EXPECT_FALSE(r.lba > withThumbnail.lba && r.lba < withThumbnail.lba + withThumbnail.sectors()) << r.lba;
}

TEST(PhotoScan, RegionStartsAndEndsWhereAsked) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  photo::PhotoScanSettings s = wholeDisk(disk.sectors());
  s.startLba = disk.photos[3].lba;
  s.endLba = disk.photos[6].lba;  // photo 6 itself is outside
  const ScanRun run = scanImage(disks, s);
  const std::vector<PhotoRecord> all = placements(disk);
  EXPECT_EQ(run.records, std::vector<PhotoRecord>(all.begin() + 3, all.begin() + 6));
}

TEST(PhotoScan, PhotoOpenAtTheRegionsEndIsRecordedUpToIt) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  const auto& big = disk.photos[1];
  photo::PhotoScanSettings s = wholeDisk(disk.sectors());
  s.startLba = big.lba;
  s.endLba = big.lba + 100;
  const ScanRun run = scanImage(disks, s);
  EXPECT_EQ(run.records, (std::vector<PhotoRecord>{{big.lba, 100}}));
}

TEST(PhotoScan, EmptyRegionClassifiesNothing) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  photo::PhotoScanSettings s = wholeDisk(disk.sectors());
  s.startLba = s.endLba = disk.photos[0].lba;
  photo::PhotoScanProgress progress;
  const ScanRun run = scanImage(disks, s, &progress);
  EXPECT_TRUE(run.records.empty());
  EXPECT_EQ(progress.done.load(), 0u);
}

TEST(PhotoScan, PhotoCutShortByTheNextPhotoEndsWhereTheNextBegins) {
  sample::ImageBytes image = sample::fillerImage(2048, 11);
  const sample::ImageBytes a = sample::makeExifPhoto(camera("NIKON D50", 60'000, 1));
  const sample::ImageBytes b = sample::makeExifPhoto(camera("Canon EOS 5D", 20'000, 2));
  sample::placeBytes(image, 100, a);
  sample::placeBytes(image, 140, b);  // over the rest of a
  testing::FaultyDiskProvider disks(0, image);
  const ScanRun run = scanImage(disks, wholeDisk(2048));
  EXPECT_EQ(run.records, (std::vector<PhotoRecord>{{100, 40}, {140, static_cast<std::uint32_t>((b.size() + 511) / 512)}}));
}

TEST(PhotoScan, BrokenPhotoEndsAtTheLastFileStartBeforeItsStructureFails) {
  sample::ImageBytes image = sample::fillerImage(2048, 12);
  const sample::ImageBytes a = sample::makeExifPhoto(camera("NIKON D50", 60'000, 3));
  sample::placeBytes(image, 100, a);
  // A GIF signature at sector 110 inside the photo's data (which stays valid JPEG data), and a
  // ZIP file over the photo's data from sector 130 on: its bytes are no JPEG.
  sample::placeBytes(image, 110, {'G', 'I', 'F', '8', '9', 'a'});
  sample::placeBytes(image, 130, sample::otherFile("ZIP", 200, 5));
  testing::FaultyDiskProvider disks(0, image);
  const ScanRun run = scanImage(disks, wholeDisk(2048));
  EXPECT_EQ(run.records, (std::vector<PhotoRecord>{{100, 30}}));
}

TEST(PhotoScan, LengthLimits) {
  sample::ImageBytes image = sample::fillerImage(4096, 13);
  // Three photographs of 99, 100 and 300 sectors exactly.
  std::vector<std::uint64_t> lbas = {100, 400, 700};
  std::vector<std::size_t> sectors = {99, 100, 300};
  for (std::size_t k = 0; k < 3; ++k) {
    ExifPhotoParams params = camera("NIKON D50", 0, static_cast<std::uint32_t>(k + 20));
    const std::size_t base = sample::makeExifPhoto(params).size();
    params.paddingBytes = sectors[k] * 512 - base - 4 * ((sectors[k] * 512 - base) / 65533 + 1);
    sample::ImageBytes photo = sample::makeExifPhoto(params);
    while ((photo.size() + 511) / 512 < sectors[k]) {
      ++params.paddingBytes;
      photo = sample::makeExifPhoto(params);
    }
    ASSERT_EQ((photo.size() + 511) / 512, sectors[k]);
    sample::placeBytes(image, lbas[k], photo);
  }
  testing::FaultyDiskProvider disks(0, image);
  photo::PhotoScanSettings s = wholeDisk(4096, 100);
  EXPECT_EQ(scanImage(disks, s).records, (std::vector<PhotoRecord>{{400, 100}, {700, 300}}));
  // No photograph is recorded longer than the maximum; the rest of it is not a photograph.
  s.maxSectors = 120;
  EXPECT_EQ(scanImage(disks, s).records, (std::vector<PhotoRecord>{{400, 100}, {700, 120}}));
}

TEST(PhotoScan, PhotoLongerThanTheOldFixedCapIsWhole) {
  // 12 MB of photograph: more than the 20,240 sectors a fixed cap would keep.
  const sample::ImageBytes big = sample::makeExifPhoto(camera("NIKON D810", 12'000'000, 4));
  const std::uint64_t sectors = (big.size() + 511) / 512;
  ASSERT_GT(sectors, 20240u);
  sample::ImageBytes image = sample::fillerImage(sectors + 400, 14);
  sample::placeBytes(image, 200, big);
  testing::FaultyDiskProvider disks(0, image);
  const ScanRun run = scanImage(disks, wholeDisk(sectors + 400));
  EXPECT_EQ(run.records, (std::vector<PhotoRecord>{{200, static_cast<std::uint32_t>(sectors)}}));
}

TEST(PhotoScan, StopEndsAtTheNextSectorKeepingWhatWasFound) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  photo::PhotoScanProgress progress;
  progress.stopRequested.store(true);
  const ScanRun run = scanImage(disks, wholeDisk(disk.sectors()), &progress);
  EXPECT_EQ(run.summary.end, photo::PhotoScanEnd::Stopped);
  EXPECT_TRUE(run.records.empty());
}

TEST(PhotoScan, DiskThatVanishesEndsTheScan) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  disks.plan().vanishAfterReads = 2;
  disks.plan().vanishOpens = 1000;
  const ScanRun run = scanImage(disks, wholeDisk(disk.sectors()));
  EXPECT_EQ(run.summary.end, photo::PhotoScanEnd::DiskLost);
}

TEST(PhotoScan, ProgressShowsTheLastPhotoAndTheCount) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  photo::PhotoScanProgress progress;
  const ScanRun run = scanImage(disks, wholeDisk(disk.sectors()), &progress);
  EXPECT_EQ(progress.photos.load(), disk.photos.size());
  EXPECT_EQ(progress.done.load(), disk.sectors());
  EXPECT_EQ(progress.latest().modelText(), "NIKON D50");
  EXPECT_EQ(progress.latest().timeText(), "2019-12-31_23-59-59");
}

}  // namespace
}  // namespace vartena::photo_test
