#include "ntfs/tree_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vartena::ntfs {
namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  // Counts from 0000-03-01, so that the leap day is the last day of a year. Day 0 becomes 719468:
  // era 4, yoe 369, doy 306, mp 10, hence January 1, and the year 1969 steps up to 1970.
  z += 719468;
  // Division truncates toward zero; the shift by 146096 makes it round down for negative days.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

}  // namespace

void TreeRecord::clear() {
  m_bytes.fill(0);
  m_bytes[ntfs_offset::kMark] = '0';
  std::memset(m_bytes.data() + ntfs_offset::kExtension, ' ', 3);
  std::memset(m_bytes.data() + ntfs_offset::kCreated, ' ', 32);
  m_bytes[ntfs_offset::kSpace] = ' ';
  m_bytes[ntfs_offset::kFolder] = ' ';
  m_bytes[ntfs_offset::kDeleted] = ' ';
  m_bytes[ntfs_offset::kCrLf] = '\r';
  m_bytes[ntfs_offset::kCrLf + 1] = '\n';
}

std::string_view TreeRecord::name() const {
  const auto* start = m_bytes.data() + ntfs_offset::kName;
  // A name that fills the field has no zero after it; the search then stops at the field's end.
  // The view points into this record's bytes.
  const auto* end = std::find(start, start + ntfs_offset::kNameLength, std::uint8_t{0});
  return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start)};
}

void TreeRecord::setExtension(std::string_view ext3) { putText(ntfs_offset::kExtension, 3, ext3); }

void TreeRecord::setName(std::string_view name) {
  // Zeroing the whole field first keeps the tail of a longer earlier name from showing behind a
  // shorter one.
  std::memset(m_bytes.data() + ntfs_offset::kName, 0, ntfs_offset::kNameLength);
  const std::size_t n = std::min(name.size(), ntfs_offset::kNameLength);
  std::memcpy(m_bytes.data() + ntfs_offset::kName, name.data(), n);
}

void TreeRecord::putText(std::size_t off, std::size_t n, std::string_view text) {
  std::memset(m_bytes.data() + off, ' ', n);
  std::memcpy(m_bytes.data() + off, text.data(), std::min(n, text.size()));
}

std::array<char, 16> formatFileTime(std::uint64_t filetime) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
  const auto seconds = static_cast<std::int64_t>(filetime / 10000000ULL) - kSecondsFrom1601To1970;
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Before 1970 the remainder is negative: -60 seconds gives day 0 and rest -60, corrected to day
  // -1 and 86340, which is 1969.12.31 23:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  civilFromDays(days, year, month, day);
  char text[40];
  // The year is cut to four digits so that the text is exactly the 16 characters copied below.
  std::snprintf(text, sizeof text, "%04d.%02u.%02u %02d:%02d", static_cast<int>(year % 10000), month, day,
                static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60));
  std::array<char, 16> out{};
  std::memcpy(out.data(), text, 16);
  return out;
}

std::array<char, 27> lostFolderName(std::uint32_t key) {
  char text[40];
  // The 18 characters of lead and a key right-aligned in nine columns fill the 27 bytes; no
  // terminating zero is copied.
  std::snprintf(text, sizeof text, "Lost folder       %9u", key);
  std::array<char, 27> out{};
  std::memcpy(out.data(), text, 27);
  return out;
}

TreeRecord makeNtfsLostFolder(std::uint32_t recordNumber) {
  TreeRecord r;
  r.setFolder(true);
  r.setDeleted(true);
  r.setRecordNumber(recordNumber);
  // Hung directly under the root, so a chain that reaches this folder needs no further parent.
  r.setParentNumber(kNtfsRootRecord);
  r.setCreated("2017.01.01 00:00");
  r.setModified("2017.01.01 00:00");
  const auto name = lostFolderName(recordNumber);
  r.setName({name.data(), name.size()});
  return r;
}

}  // namespace vartena::ntfs
