// The entry points of the fuzz targets: each takes one input and checks its invariants. The
// targets hand libFuzzer's inputs to them; the unit tests replay every corpus file through them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vartena::fuzz {

using InputFunction = void (*)(const std::uint8_t* data, std::size_t size);

void resultTreeInput(const std::uint8_t* data, std::size_t size);
void fatDirectoryInput(const std::uint8_t* data, std::size_t size);
void attributeListInput(const std::uint8_t* data, std::size_t size);
void safeNamesInput(const std::uint8_t* data, std::size_t size);
void extractionPathsInput(const std::uint8_t* data, std::size_t size);
void gptEntriesInput(const std::uint8_t* data, std::size_t size);
void viewerScreensInput(const std::uint8_t* data, std::size_t size);
void diagnosticReportsInput(const std::uint8_t* data, std::size_t size);

}  // namespace vartena::fuzz

// Under libFuzzer a target's source ends with this, naming its entry point.
#ifdef VARTENA_FUZZ_REPLAY
#define VARTENA_FUZZ_TARGET(function)
#else
#define VARTENA_FUZZ_TARGET(function)                                                    \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    vartena::fuzz::function(data, size);                                               \
    return 0;                                                                          \
  }
#endif
