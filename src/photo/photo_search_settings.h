// The user's choices that the recogniser applies: the date range, the camera model taken from a
// sample photo, the all-JPEG switch and the capture switch of the template button.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "photo/photo_info.h"

namespace vartena::photo {

struct CalendarDate {
  std::uint32_t year = 0;
  std::uint32_t month = 0;
  std::uint32_t day = 0;
};

// Field by field, year first: negative when a is earlier than b.
constexpr int compareDates(const CalendarDate& a, const CalendarDate& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

struct PhotoSearchSettings {
  bool dateFilter = false;
  CalendarDate from;  // both ends inclusive
  CalendarDate to;
  bool modelFilter = false;
  std::array<char, kModelBytes> templateModel{};
  std::uint32_t templateLength = 0;  // significant characters of templateModel; 0 when none was taken
  bool allJpeg = false;  // also accept Exif JPEG files that name no camera ("Other JPG")
  bool capture = false;  // set only while a sample photo is read for its model

  std::string_view templateText() const { return {templateModel.data(), templateLength}; }
  // Takes model (up to its first NUL, at most 127 characters) as the template and switches the
  // model filter on; an empty model switches it off.
  void setTemplate(std::string_view model);
};

inline void PhotoSearchSettings::setTemplate(std::string_view model) {
  templateModel.fill('\0');
  templateLength = 0;
  for (std::size_t k = 0; k < model.size() && k < kMaxModelChars && model[k] != '\0'; ++k) {
    templateModel[k] = model[k];
    ++templateLength;
  }
  modelFilter = templateLength != 0;
}

}  // namespace vartena::photo
