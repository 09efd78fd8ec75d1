// Replays the saved inputs of the recogniser's fuzz target with its invariants, so that a fault a
// fuzzer once found stays fixed in every ordinary build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "photo/jpeg_extent.h"
#include "photo/photo_classifier.h"

namespace vartena::photo_test {
namespace {

namespace fs = std::filesystem;

// Feeds each saved input whose name starts with photo_window- to the classifier and to the JPEG
// walker, and checks properties that must hold for arbitrary bytes instead of exact verdicts. Byte
// 0 of an input chooses the search settings and the bytes behind it are the data.
TEST(FuzzReplay, PhotoWindowInputs) {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(VARTENA_FUZZ_REGRESSIONS))
    if (entry.path().filename().string().rfind("photo_window-", 0) == 0) inputs.push_back(entry.path());
  // An empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(inputs.empty());
  // The directory iterator promises no order, so sorting keeps the runs alike.
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    std::array<std::uint8_t, photo::kPhotoWindowBytes> window{};
    // A short input leaves zeros at the window's end and a long one is cut. The size minus one
    // would wrap round on an empty input, hence the assertion above.
    std::memcpy(window.data(), bytes.data() + 1, std::min(bytes.size() - 1, window.size()));
    photo::PhotoSearchSettings settings;
    // The low four bits are independent switches: 0x05, for example, turns on allJpeg and the date
    // filter together.
    settings.allJpeg = (bytes[0] & 1) != 0;
    settings.capture = (bytes[0] & 2) != 0;
    if (bytes[0] & 4) {
      settings.dateFilter = true;
      settings.from = {1980, 1, 1};
      settings.to = {2030, 12, 31};
    }
    if (bytes[0] & 8) settings.setTemplate("NIKON");
    photo::PhotoInfo info;
    const auto verdict = photo::classifyPhotoWindow(window, settings, info);
    // Accepted and boundary may both be set only while capturing.
    EXPECT_TRUE(!(verdict.accepted && verdict.boundary) || settings.capture);
    // The terminator must survive even a name that fills the whole field.
    EXPECT_EQ(info.model[photo::kMaxModelChars], '\0');
    const auto time = info.timeText();
    EXPECT_TRUE(time.empty() || time.find_first_not_of("0123456789-_") == std::string_view::npos);
    photo::JpegWalker walker;
    if (walker.feed(disk::ByteSpan(bytes).subspan(1)) != photo::JpegWalker::State::Running) {
      // The walker gets the whole input, not the cut window, so a finished walk is measured
      // against all bytes behind byte 0.
      EXPECT_LE(walker.endOffset(), bytes.size() - 1);
    }
  }
}

}  // namespace
}  // namespace vartena::photo_test
