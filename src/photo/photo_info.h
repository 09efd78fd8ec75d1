// What the recogniser tells about one photograph: the camera model and the shooting time, in
// fixed buffers so that classifying a sector never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vartena::photo {

constexpr std::size_t kModelBytes = 128;     // at most 127 characters and a NUL
constexpr std::size_t kMaxModelChars = kModelBytes - 1;
constexpr std::size_t kTimeChars = 19;       // YYYY-MM-DD_hh-mm-ss

// The model texts of photographs recognised without a camera name.
inline constexpr std::string_view kSmartphoneModel = "Smartphone";
inline constexpr std::string_view kOtherJpegModel = "Other JPG";

struct PhotoInfo {
  std::array<char, kModelBytes> model{};        // cp1251, NUL-terminated
  std::array<char, kTimeChars + 1> time{};      // empty (first byte NUL) when the photograph has no date

  void clear() {
    model.fill('\0');
    time.fill('\0');
  }
  std::string_view modelText() const { return {model.data(), textLength(model.data(), kMaxModelChars)}; }
  std::string_view timeText() const { return {time.data(), textLength(time.data(), kTimeChars)}; }
  bool hasTime() const { return time[0] != '\0'; }

  void setModel(std::string_view text);
  void setTime(std::string_view text);

 private:
  static std::size_t textLength(const char* text, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    return n;
  }
};

inline void PhotoInfo::setModel(std::string_view text) {
  model.fill('\0');
  for (std::size_t k = 0; k < text.size() && k < kMaxModelChars && text[k] != '\0'; ++k) model[k] = text[k];
}

inline void PhotoInfo::setTime(std::string_view text) {
  time.fill('\0');
  for (std::size_t k = 0; k < text.size() && k < kTimeChars; ++k) time[k] = text[k];
}

}  // namespace vartena::photo
