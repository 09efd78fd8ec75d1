// Fuzzes classifyPhotoWindow over one window of exactly 2560 bytes (the input, zero-padded or
// cut). The first input byte chooses the switches (all-JPEG, capture, date and model filters), so
// that every path of the recogniser is reached. The JPEG walk runs over the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "photo/jpeg_extent.h"
#include "photo/photo_classifier.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t switches = data[0];
  ++data;
  --size;
  std::array<std::uint8_t, vartena::photo::kPhotoWindowBytes> window{};
  std::memcpy(window.data(), data, size < window.size() ? size : window.size());

  vartena::photo::PhotoSearchSettings settings;
  settings.allJpeg = (switches & 1) != 0;
  settings.capture = (switches & 2) != 0;
  if (switches & 4) {
    settings.dateFilter = true;
    settings.from = {1980, 1, 1};
    settings.to = {2030, 12, 31};
  }
  if (switches & 8) settings.setTemplate("NIKON");

  static vartena::photo::PhotoInfo info;  // reused, as the scan does
  const auto verdict = vartena::photo::classifyPhotoWindow(window, settings, info);
  check(!(verdict.accepted && verdict.boundary) || settings.capture);
  check(info.model[vartena::photo::kMaxModelChars] == '\0');
  check(info.time[vartena::photo::kTimeChars] == '\0');
  const auto time = info.timeText();
  check(time.empty() || time.size() == vartena::photo::kTimeChars);
  if (!time.empty()) {
    // Names are made from it: nothing but digits and the fixed separators.
    for (std::size_t k = 0; k < time.size(); ++k) {
      const char expected = k == 4 || k == 7 ? '-' : k == 10 ? '_' : k == 13 || k == 16 ? '-' : 0;
      check(expected ? time[k] == expected : digit(time[k]));
    }
  }

  vartena::photo::JpegWalker walker;
  const auto state = walker.feed(vartena::disk::ByteSpan(data, size));
  check(state == vartena::photo::JpegWalker::State::Running || walker.endOffset() <= size);
  return 0;
}
