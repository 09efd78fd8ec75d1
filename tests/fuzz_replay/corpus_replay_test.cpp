// Replays every input of each fuzz target's corpus (seeds from real images and inputs kept from
// findings) through the target's entry point, whose invariant checks throw here instead of
// crashing: a fault a fuzzer once found stays mended, and the targets keep building.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_inputs.h"
#include "fuzz_support.h"

namespace vartena::fuzz {
namespace {

namespace fs = std::filesystem;

struct Corpus {
  const char* target;
  InputFunction run;
};

class CorpusReplay : public ::testing::TestWithParam<Corpus> {};

TEST_P(CorpusReplay, EveryInputKeepsTheInvariants) {
  const fs::path dir = fs::path(VARTENA_FUZZ_CORPUS) / GetParam().target;
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(dir)) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << dir;
  for (const fs::path& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
      GetParam().run(bytes.data(), bytes.size());
    } catch (const InvariantBroken& broken) {
      ADD_FAILURE() << broken.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FuzzTargets, CorpusReplay,
                         ::testing::Values(Corpus{"result_tree", resultTreeInput},
                                           Corpus{"fat_directory", fatDirectoryInput},
                                           Corpus{"attribute_list", attributeListInput},
                                           Corpus{"safe_names", safeNamesInput},
                                           Corpus{"extraction_paths", extractionPathsInput},
                                           Corpus{"gpt_entries", gptEntriesInput},
                                           Corpus{"viewer_screens", viewerScreensInput},
                                           Corpus{"diagnostic_reports", diagnosticReportsInput}),
                         [](const ::testing::TestParamInfo<Corpus>& corpus) { return std::string(corpus.param.target); });

}  // namespace
}  // namespace vartena::fuzz
