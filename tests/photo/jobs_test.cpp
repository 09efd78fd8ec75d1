// The scan and extraction jobs as both front ends run them: request in, result file and
// photographs out, one status per outcome and its message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/faulty_disk.h"
#include "fixtures/temp_dir.h"
#include "operations/photo_extraction_job.h"
#include "operations/photo_scan_job.h"
#include "photo/photo_result_file.h"
#include "sample/photo_disk.h"

namespace vartena::photo_test {
namespace {

namespace fs = std::filesystem;
using operations::PhotoExtractionStatus;
using operations::PhotoScanStatus;

// Runs complete scan and extraction jobs on a sample disk of photographs held in memory, with a
// temporary folder for the output. A scan leaves its result file in that folder and an extraction
// reads it back from there, so a test of extraction has to scan first. Any question a job asks is
// answered with no, which lets a run end unattended.
class QuickQuestions final : public operations::JobQuestions {
 public:
  bool retryLostDisk(disk::DiskNumber, disk::Lba, int) override { return false; }
  bool confirm(const texts::MessagePair&, const std::string&) override { return false; }
};

class PhotoJobs : public ::testing::Test {
 protected:
  operations::PhotoScanRequest request(disk::Lba start, disk::Lba end) const {
    operations::PhotoScanRequest r;
    r.disk = 0;
    r.settings.startLba = start;
    r.settings.endLba = end;
    // A limit of one sector keeps small sample photographs from being left out for their size.
    r.settings.minSectors = 1;
    r.folder = out.path();
    return r;
  }
  operations::PhotoScanOutcome scan(const operations::PhotoScanRequest& r) {
    // The counters belong to the fixture and some tests scan several times, so each run has to
    // start from zero.
    counters.reset();
    return operations::runPhotoScan(disks, r, counters, questions);
  }
  std::string resultPath() const { return out.file(photo::kPhotoResultFileName); }

  sample::PhotoDisk layout = sample::buildPhotoScanDisk();
  // Built from layout.image, so layout must stay declared above it: members are initialised in the
  // order of their declaration.
  testing::FaultyDiskProvider disks{0, layout.image};
  testing::TempDir out;
  operations::PhotoScanCounters counters;
  QuickQuestions questions;
};

TEST_F(PhotoJobs, ScanWritesTheResultFileAndExtractionWritesThePhotos) {
  const operations::PhotoScanOutcome found = scan(request(0, layout.sectors()));
  // An assertion, because the checks below need the result file; on failure it prints the job's
  // own detail.
  ASSERT_EQ(found.status, PhotoScanStatus::Found) << found.detail;
  EXPECT_EQ(found.photos, layout.photos.size());
  EXPECT_EQ(found.resultPath, resultPath());
  auto result = photo::readPhotoResult(resultPath());
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result->records.size(), layout.photos.size());
  // Records must come in the order of the sample's list, so both are compared index by index.
  for (std::size_t k = 0; k < layout.photos.size(); ++k) EXPECT_EQ(result->records[k].lba, layout.photos[k].lba);
  EXPECT_EQ(result->header.diskSectors, layout.sectors());
  // Sector 0 is stored in the result file so that the disk can be recognised again at extraction.
  EXPECT_TRUE(std::equal(result->sectorZero.begin(), result->sectorZero.end(), layout.image.begin()));

  operations::PhotoExtractionCounters extraction;
  operations::PhotoExtractionRequest x;
  x.folder = out.path();
  // Records are numbered from 1, so a first of 2 and a count of 3 take records 2, 3 and 4.
  x.first = 2;
  x.count = 3;
  const operations::PhotoExtractionOutcome written = operations::runPhotoExtraction(disks, x, extraction, questions);
  EXPECT_EQ(written.status, PhotoExtractionStatus::Done);
  ASSERT_EQ(written.summary.written.size(), 3u);
  // The path is relative to the output folder: a folder for the model, then a name made from the
  // shooting time and a suffix.
  EXPECT_EQ(written.summary.written[0].path, "Canon EOS 5D/2012-03-04_05-06-07_000.jpg");
  const operations::JobMessage m = operations::photoExtractionMessage(written, texts::UiLanguage::English);
  EXPECT_EQ(m.title, "THE PROGRAM HAS FINISHED THE WORK");
  EXPECT_EQ(m.text, "Photos were successfully extracted to the specified folder:\n\n" + out.path());
}

TEST_F(PhotoJobs, NothingFoundRemovesTheResultFile) {
  // Start equal to end is an empty region. It is accepted as a request and simply yields no
  // photograph.
  const operations::PhotoScanOutcome none = scan(request(1000, 1000));
  EXPECT_EQ(none.status, PhotoScanStatus::NothingFound);
  // No empty result may stay behind for a later extraction to pick up.
  EXPECT_FALSE(fs::exists(resultPath()));
  EXPECT_EQ(operations::oneLine(operations::photoScanMessage(none, texts::UiLanguage::English)),
            "Fatal situation: Unfortunately on this disc photos NOT FOUND !!!");
}

TEST_F(PhotoJobs, RefusedRequests) {
  // An end equal to the number of sectors is valid, as the first test shows; one more is refused.
  EXPECT_EQ(scan(request(0, layout.sectors() + 1)).status, PhotoScanStatus::RegionRefused);
  operations::PhotoScanRequest r = request(0, 100);
  // The provider holds only disk 0.
  r.disk = 3;
  EXPECT_EQ(scan(r).status, PhotoScanStatus::DiskUnavailable);
  r = request(0, 100);
  // This folder was never created, and the job reports that instead of creating it.
  r.folder = out.file("missing");
  EXPECT_EQ(scan(r).status, PhotoScanStatus::FolderUnusable);
  // The first two requests pointed at this folder, and neither may leave a result file there.
  EXPECT_FALSE(fs::exists(resultPath()));
}

TEST_F(PhotoJobs, UnreadableSectorsAreLoggedBesideTheResult) {
  // Two unreadable sectors do not stop the scan: it still ends with Found and counts them.
  disks.plan().unreadable = {10, 11};
  const operations::PhotoScanOutcome found = scan(request(0, layout.sectors()));
  EXPECT_EQ(found.status, PhotoScanStatus::Found);
  EXPECT_EQ(found.unreadable, 2u);
  std::ifstream log(out.file(photo::kPhotoErrorLogName), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  // Each bad sector is logged by its number, right-aligned in eleven columns and followed by a
  // bar.
  EXPECT_NE(text.find("         10| "), std::string::npos) << text;
  EXPECT_NE(text.find("         11| "), std::string::npos);
}

TEST_F(PhotoJobs, ExtractionNeedsTheVeryDiskTheResultWasMadeOn) {
  ASSERT_EQ(scan(request(0, layout.sectors())).status, PhotoScanStatus::Found);
  operations::PhotoExtractionCounters extraction;
  operations::PhotoExtractionRequest x;
  x.folder = out.path();
  // Beyond the number of records, while the disk still matches, so only the range can be at fault.
  x.first = 99;
  EXPECT_EQ(operations::runPhotoExtraction(disks, x, extraction, questions).status, PhotoExtractionStatus::RangeRefused);
  x.first = 1;
  // Exclusive or with 0xFF changes the byte whatever value it had.
  disks.bytes()[0] ^= 0xFF;  // sector 0 is not what it was
  EXPECT_EQ(operations::runPhotoExtraction(disks, x, extraction, questions).status, PhotoExtractionStatus::SourceMissing);
  testing::TempDir empty;
  x.folder = empty.path();
  // The disk is still altered here, yet the missing result is what gets reported: the result has
  // to be read before its disk can be looked for.
  EXPECT_EQ(operations::runPhotoExtraction(disks, x, extraction, questions).status,
            PhotoExtractionStatus::ResultUnreadable);
}

}  // namespace
}  // namespace vartena::photo_test
