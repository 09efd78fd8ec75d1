// The checks of the search dialog's FIND button (and of the command line's options): every value
// outside its range is replaced by a valid one, and the caller shows what was corrected.
#pragma once

#include <cstdint>

#include "disk/disk_types.h"
#include "photo/photo_search_settings.h"

namespace vartena::photo {

constexpr std::uint32_t kMinLengthFloor = 5;      // sectors
constexpr std::uint32_t kMinLengthCeiling = 2048;  // a minimum from here on is replaced
constexpr std::uint32_t kFirstDateYear = 1980;

struct SearchForm {
  std::uint32_t minSectors = 0;
  std::uint32_t maxSectors = 0;
  disk::Lba startLba = 0;
  disk::Lba endLba = 0;      // exclusive
  disk::Lba upperLimit = 0;  // the end of the disk or logical disk
  bool dateFilter = false;
  CalendarDate from;
  CalendarDate to;
};

// Applies the corrections; true when any value was changed. currentYear bounds the to-date.
bool correctSearchForm(SearchForm& form, std::uint32_t currentYear);

// The widest date range the date filter starts with: 1980-01-01 to the end of currentYear.
void fillWidestDates(SearchForm& form, std::uint32_t currentYear);

// The local calendar year now.
std::uint32_t currentYear();

}  // namespace vartena::photo
