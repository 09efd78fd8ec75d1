// Extraction of the photographs the scan found on the fixture disk: every file byte for byte the
// photograph written (cut at its end marker), named by shooting time with the run's counters, in a
// folder per camera; unreadable sectors as zeros; hostile models kept inside the folder; write
// errors reported and no partial file left.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "fixtures/temp_dir.h"
#include "sample/exif_photo.h"
#include "sample/photo_disk.h"
#include "scan_support.h"

namespace vartena::photo_test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, which the comparisons then report as a
// difference.
std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under root, by its path relative to root.
std::map<std::string, std::vector<std::uint8_t>> filesUnder(const std::string& root) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = readFile(e.path());
  return files;
}

// Takes positions and lengths from what the fixture placed on the disk, so cases using it do not
// depend on the scan finding anything.
std::vector<photo::PhotoRecord> recordsOf(const sample::PhotoDisk& disk) {
  std::vector<photo::PhotoRecord> out;
  for (const auto& p : disk.photos) out.push_back({p.lba, static_cast<std::uint32_t>(p.sectors())});
  return out;
}

TEST(PhotoExtraction, FixturePhotosByteForByteByTimeInFoldersByCamera) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  testing::TempDir out;
  const ScanRun run = scanImage(disks, wholeDisk(disk.sectors()));
  ASSERT_EQ(run.records.size(), disk.photos.size());
  const photo::PhotoExtractionSummary summary = extractAll(disks, run.records, out.path());
  EXPECT_TRUE(summary.failed.empty());
  EXPECT_EQ(summary.unreadableSectors, 0u);

  // The names as the rules give them: one suffix counter for the whole run, raised only when a name
  // is taken (the third photo shares the first one's second).
  const std::vector<std::string> names = {
      "NIKON D50/2011-09-05_14-33-20_000.jpg",    "Canon EOS 5D/2012-03-04_05-06-07_000.jpg",
      "NIKON D50/2011-09-05_14-33-20_001.jpg",    "Smartphone/Smartphone    1.jpg",
      "Canon EOS 5D/2013-12-31_23-59-59_001.jpg", "FinePix S5/2015-07-01_12-00-00_001.jpg",
      "PENTAX K-5/2016-02-29_10-10-10_001.jpg",   "NIKON D50/2011-09-06_08-00-00_001.jpg",
      "DMC-FZ50/2018-05-05_05-05-05_001.jpg",     "Canon EOS 5D/2020-10-10_10-10-10_001.jpg",
      "SONY DSC-RX100/2023-01-02_03-04-05_001.jpg", "OLYMPUS E-M5/2024-06-30_18-30-00_001.jpg",
      "NIKON D50/2019-12-31_23-59-59_001.jpg",
  };
  const auto files = filesUnder(out.path());
  ASSERT_EQ(files.size(), names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    ASSERT_TRUE(files.count(names[k]));
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print the contents of both vectors on a
    // mismatch. The third photo finds _000 taken and raises the counter to 1; later photos keep
    // _001 although their _000 is free.
    EXPECT_TRUE(files.at(names[k]) == disk.photos[k].bytes);
  }
  ASSERT_EQ(summary.written.size(), names.size());
  // The summary lists files in the order of the records, with paths relative to the output folder.
  EXPECT_EQ(summary.written[3].path, names[3]);
}

TEST(PhotoExtraction, SecondRunIntoTheSameFolderWritesNewNamesAndKeepsTheOldFiles) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  testing::TempDir out;
  const auto records = recordsOf(disk);
  extractAll(disks, records, out.path());
  const auto first = filesUnder(out.path());
  const photo::PhotoExtractionSummary again = extractAll(disks, records, out.path());
  EXPECT_TRUE(again.failed.empty());
  const auto both = filesUnder(out.path());
  EXPECT_EQ(both.size(), 2 * first.size());
  for (const auto& [path, bytes] : first) EXPECT_TRUE(both.at(path) == bytes) << path;
  // The first run left _000 and _001 for this second, so the next free suffix is 2. The numbered
  // name without a time moves on from 1 to 2 in the same way.
  EXPECT_TRUE(both.count("NIKON D50/2011-09-05_14-33-20_002.jpg"));
  EXPECT_TRUE(both.count("Smartphone/Smartphone    2.jpg"));
}

TEST(PhotoExtraction, WithoutSubfoldersEverythingGoesIntoTheFolder) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  testing::TempDir out;
  extractAll(disks, recordsOf(disk), out.path(), false);
  const auto files = filesUnder(out.path());
  // Equal counts show that photos with the same time still got separate names and none replaced
  // another.
  EXPECT_EQ(files.size(), disk.photos.size());
  for (const auto& [path, bytes] : files) EXPECT_EQ(path.find('/'), std::string::npos) << path;
}

TEST(PhotoExtraction, UnreadableSectorIsWrittenAsZerosAndCounted) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  const auto& photo = disk.photos[5];
  const std::uint64_t bad = photo.lba + 40;
  disks.plan().unreadable = {bad};
  testing::TempDir out;
  const photo::PhotoExtractionSummary summary = extractAll(disks, {{photo.lba, static_cast<std::uint32_t>(photo.sectors())}}, out.path());
  ASSERT_EQ(summary.written.size(), 1u);
  EXPECT_EQ(summary.written[0].unreadableSectors, 1u);
  EXPECT_EQ(summary.unreadableSectors, 1u);
  std::vector<std::uint8_t> expected = photo.bytes;
  // Sector 40 of the photo covers bytes 20,480 to 20,991. Only these become zero; the length and
  // everything behind them stay as they were.
  std::fill(expected.begin() + 40 * 512, expected.begin() + 41 * 512, std::uint8_t{0});
  EXPECT_TRUE(readFile(out.file(summary.written[0].path)) == expected);
}

TEST(PhotoExtraction, ModelsFromTheDiskStayInsideTheFolder) {
  struct Hostile {
    std::string model;
    std::string folder;
  };
  // Slashes and backslashes become hyphens, angle brackets blanks and control characters
  // underscores. Dots may stay once no separator is left, except in a name that is just "..",
  // which would mean the parent folder. The literal with \x1F is split because the following e
  // would otherwise count as a hexadecimal digit.
  const std::vector<Hostile> cases = {
      {"A/B<1>", "A-B 1 "},
      {"../../etc", "..-..-etc"},
      {"..", "__"},
      {std::string("Cam\x01\x1F" "era", 8), "Cam__era"},
      {"\\server\\share", "-server-share"},
  };
  sample::ImageBytes image = sample::fillerImage(2048, 21);
  std::vector<photo::PhotoRecord> records;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    sample::ExifPhotoParams params;
    params.model = cases[k].model;
    // Each photo gets its own second, so no two names can clash and the suffix stays _000
    // throughout.
    params.dateTime = "2010:10:10 10:10:1" + std::to_string(k);
    params.seed = static_cast<std::uint32_t>(k + 1);
    const sample::ImageBytes bytes = sample::makeExifPhoto(params);
    sample::placeBytes(image, 100 + 50 * k, bytes);
    // The sector count is rounded up: 513 bytes take 2 sectors. With starts 50 sectors apart, each
    // photo has to fit in 50.
    records.push_back({100 + 50 * k, static_cast<std::uint32_t>((bytes.size() + 511) / 512)});
  }
  testing::FaultyDiskProvider disks(0, image);
  testing::TempDir root;
  // The output goes one level below the temporary directory, so a model that climbed out with ".."
  // would leave something in root, where the last check counts the entries.
  const std::string out = root.file("out");
  fs::create_directory(out);
  const photo::PhotoExtractionSummary summary = extractAll(disks, records, out);
  ASSERT_EQ(summary.written.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const std::string expected = cases[k].folder + "/2010-10-10_10-10-1" + std::to_string(k) + "_000.jpg";
    EXPECT_EQ(summary.written[k].path, expected);
    EXPECT_TRUE(fs::is_regular_file(fs::path(out) / expected)) << expected;
  }
  // Nothing was written beside the chosen folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
}

TEST(PhotoExtraction, PhotoWithoutATimeIsNamedByItsStartSector) {
  sample::ImageBytes image = sample::fillerImage(1024, 22);
  sample::ExifPhotoParams params;
  params.model = "NIKON D50";
  params.dateTime = "2011:00:05 14:33:20";  // no such month: no time
  const sample::ImageBytes bytes = sample::makeExifPhoto(params);
  sample::placeBytes(image, 300, bytes);
  testing::FaultyDiskProvider disks(0, image);
  testing::TempDir out;
  const photo::PhotoExtractionSummary summary =
      extractAll(disks, {{300, static_cast<std::uint32_t>((bytes.size() + 511) / 512)}, {300, 3}}, out.path());
  ASSERT_EQ(summary.written.size(), 2u);
  EXPECT_EQ(summary.written[0].path, "NIKON D50/File300.jpg");
  EXPECT_EQ(summary.written[1].path, "NIKON D50/File300_001.jpg");
}

TEST(PhotoExtraction, RecordBeyondTheDiskIsRefused) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  testing::TempDir out;
  const photo::PhotoExtractionSummary summary =
      extractAll(disks, {{disk.sectors() - 10, 0xFFFFFF}, {disk.photos[0].lba, 3}}, out.path());
  ASSERT_EQ(summary.failed.size(), 1u);
  EXPECT_EQ(summary.failed[0].record.lba, disk.sectors() - 10);
  EXPECT_EQ(summary.written.size(), 1u);
}

// A file size limit makes the write of the large photograph fail half-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write returns an error that the extraction can report.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limit = m_previous;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Lifts the limit before restoring the handler, so the signal is never active while the low
  // limit still applies.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
  }

 private:
  rlimit m_previous{};
  void (*m_previousHandler)(int) = nullptr;
};

TEST(PhotoExtraction, WriteErrorIsReportedAndLeavesNoPartialFile) {
  const sample::PhotoDisk disk = sample::buildPhotoScanDisk();
  testing::FaultyDiskProvider disks(0, disk.image);
  testing::TempDir out;
  const auto& big = disk.photos[1];    // 300 KB and more
  const auto& small = disk.photos[0];  // about 1 KB
  // Declared outside the block so it outlives the limit, which must be gone before the checks
  // because it applies to every file the process writes.
  photo::PhotoExtractionSummary summary;
  {
    // 65,536 bytes lie between the two photos: the small one fits, and the large one fails after
    // part of it has been written.
    const FileSizeLimit limit(64 * 1024);
    summary = extractAll(disks, {{small.lba, static_cast<std::uint32_t>(small.sectors())},
                                 {big.lba, static_cast<std::uint32_t>(big.sectors())}}, out.path());
  }
  ASSERT_EQ(summary.failed.size(), 1u);
  EXPECT_EQ(summary.failed[0].path, "Canon EOS 5D/2012-03-04_05-06-07_000.jpg");
  EXPECT_FALSE(summary.failed[0].reason.empty());
  // The part already written must have been removed again, while the small photo from the same run
  // stays complete.
  EXPECT_FALSE(fs::exists(out.file(summary.failed[0].path)));
  ASSERT_EQ(summary.written.size(), 1u);
  EXPECT_TRUE(readFile(out.file(summary.written[0].path)) == small.bytes);
}

}  // namespace
}  // namespace vartena::photo_test
