// vartena-cli photos, photos --list and photos-extract on the scan fixture's image: the counts,
// the record lines, the files written, and the refusals with their exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "fixtures/temp_dir.h"
#include "sample/photo_disk.h"

namespace vartena::cli {
namespace {

namespace fs = std::filesystem;

class PhotoCli : public ::testing::Test {
 protected:
  void SetUp() override {
    image = dir.write("photos.img", layout.image);
    outFolder = dir.file("out");
  }
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), {"vartena-cli", "--disk", image, "--folder", dir.path()});
    return runCli(args, out, err);
  }

  testing::TempDir dir;
  sample::PhotoDisk layout = sample::buildPhotoScanDisk();
  std::string image;
  std::string outFolder;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(PhotoCli, SearchListAndExtract) {
  ASSERT_EQ(run({"photos", "0", "--min", "5", "--out", outFolder}), kExitOk) << err.str();
  // The fixture's photographs of five sectors and more.
  std::size_t wanted = 0;
  for (const auto& p : layout.photos) wanted += p.sectors() >= 5 ? 1 : 0;
  EXPECT_NE(out.str().find("photos found:       " + std::to_string(wanted) + "\n"), std::string::npos) << out.str();

  ASSERT_EQ(run({"photos", "--list", "--out", outFolder}), kExitOk) << err.str();
  std::istringstream lines(out.str());
  std::string first;
  std::getline(lines, first);
  const auto& p1 = layout.photos[1];  // the first photograph of five sectors or more
  EXPECT_EQ(first, "1\t" + std::to_string(p1.lba) + "\t" + std::to_string(p1.sectors()) + "\tCanon EOS 5D\t2012-03-04_05-06-07");

  ASSERT_EQ(run({"photos-extract", "--out", outFolder, "--first", "2", "--count", "2"}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("photos written:     2\n"), std::string::npos) << out.str();
  EXPECT_TRUE(fs::exists(fs::path(outFolder) / "Canon EOS 5D" / "2013-12-31_23-59-59_000.jpg"));
}

TEST_F(PhotoCli, FiltersNarrowTheSearch) {
  ASSERT_EQ(run({"photos", "0", "--min", "5", "--model", "NIKON", "--date", "2011-01-01:2020-12-31", "--out", outFolder}),
            kExitOk)
      << err.str();
  // NIKON D50 photographs of 2011 to 2020 with five sectors or more: the ones of 2011-09-06 and 2019.
  EXPECT_NE(out.str().find("photos found:       2\n"), std::string::npos) << out.str();
}

TEST_F(PhotoCli, Refusals) {
  EXPECT_EQ(run({"photos", "0"}), kExitUsage);
  EXPECT_EQ(run({"photos", "0", "--out", outFolder, "--date", "2011"}), kExitUsage);
  EXPECT_EQ(run({"photos-extract"}), kExitUsage);
  EXPECT_EQ(run({"photos", "0", "--min", "1", "--out", outFolder}), kExitRefused);
  EXPECT_NE(err.str().find("--min 5"), std::string::npos) << err.str();
  EXPECT_EQ(run({"photos", "5", "--out", outFolder}), kExitRefused);
  EXPECT_EQ(run({"photos", "0", "--first", "1000", "--end", "1000", "--out", outFolder}), kExitRefused);
  EXPECT_NE(err.str().find("NOT FOUND"), std::string::npos) << err.str();
  EXPECT_EQ(run({"photos-extract", "--out", dir.file("nothing")}), kExitRefused);
}

}  // namespace
}  // namespace vartena::cli
