/*
 * Forces the values of a search form into usable ranges, changing the form in place. The checks
 * run in sequence and later ones rely on earlier ones: single values come first, then pairs that
 * must not cross. The same code supplies the widest date range and the local year that bounds it.
 */
#include "photo/search_form.h"

#include <ctime>

#include "photo/photo_record.h"

namespace vartena::photo {
namespace {

// Replaces value when out is true and tells whether it did.
template <typename T>
bool replaceIf(bool out, T& value, T replacement) {
  // A replacement equal to the present value does not count as a correction: a to-day of 31 set to
  // 31 gives false.
  if (!out || value == replacement) return false;
  value = replacement;
  return true;
}

}  // namespace

bool correctSearchForm(SearchForm& f, std::uint32_t year) {
  bool corrected = false;
  corrected |= replaceIf(f.minSectors < kMinLengthFloor || f.minSectors >= kMinLengthCeiling, f.minSectors, kMinLengthFloor);
  corrected |= replaceIf(f.maxSectors < kMinLengthFloor || f.maxSectors > kMaxRecordSectors, f.maxSectors, kMaxRecordSectors);
  corrected |= replaceIf(f.minSectors > f.maxSectors, f.maxSectors, kMaxRecordSectors);
  corrected |= replaceIf(f.startLba > f.upperLimit, f.startLba, disk::Lba{0});
  // The start is at or below the limit by now, so these two steps leave start <= end <= limit.
  // Equal values remain possible and mean an empty region.
  corrected |= replaceIf(f.endLba < f.startLba, f.endLba, f.startLba);
  corrected |= replaceIf(f.endLba > f.upperLimit, f.endLba, f.upperLimit);
  if (!f.dateFilter) return corrected;

  CalendarDate& from = f.from;
  CalendarDate& to = f.to;
  corrected |= replaceIf(from.year < kFirstDateYear, from.year, kFirstDateYear);
  corrected |= replaceIf(from.year > year, from.year, year);
  corrected |= replaceIf(from.month == 0, from.month, 1u);
  corrected |= replaceIf(from.month > 12, from.month, 12u);
  corrected |= replaceIf(from.day == 0, from.day, 1u);
  corrected |= replaceIf(from.day > 31, from.day, 31u);
  corrected |= replaceIf(to.year > year, to.year, year);
  corrected |= replaceIf(to.month == 0 || to.month > 12, to.month, 12u);
  corrected |= replaceIf(to.day == 0 || to.day > 31, to.day, 31u);
  // A crossed range is opened at its end and the from-date stays. With year 2024, 2011-09-05 to
  // 2010-03-01 ends at 2024-12-31, but 2011-09-05 to 2011-03-01 ends at 2011-12-31.
  if (from.year > to.year) {
    corrected |= replaceIf(true, to.year, year);
    corrected |= replaceIf(true, to.month, 12u);
    corrected |= replaceIf(true, to.day, 31u);
  } else if (from.year == to.year && from.month > to.month) {
    corrected |= replaceIf(true, to.month, 12u);
    corrected |= replaceIf(true, to.day, 31u);
  } else if (from.year == to.year && from.month == to.month && from.day > to.day) {
    corrected |= replaceIf(true, to.day, 31u);
  }
  return corrected;
}

void fillWidestDates(SearchForm& form, std::uint32_t year) {
  form.from = {kFirstDateYear, 1, 1};
  form.to = {year, 12, 31};
}

std::uint32_t currentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::uint32_t>(local.tm_year + 1900);
}

}  // namespace vartena::photo
