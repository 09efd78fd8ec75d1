/*
 * Corrects the range typed for a dump, formats its remaining time, checks its file name and writes
 * its sectors to the file.
 */
#include "service/sector_dump.h"

#include <algorithm>
#include <cstdio>

namespace vartena::service {

DumpRange normaliseDumpRange(disk::Lba startField, disk::Lba endField, std::uint64_t countField, DumpRangeMode mode,
                             disk::Lba lastLba) {
  DumpRange r;
  r.start = startField > lastLba ? lastLba : startField;
  // Sectors from the start to the disk's end, at least 1. With lastLba 999 and start 990 it is 10,
  // so a count of 50 is cut to 10 and the end becomes 999.
  const std::uint64_t room = lastLba - r.start + 1;
  if (mode == DumpRangeMode::End) {
    r.end = endField > lastLba ? lastLba : endField;
    if (r.end < r.start) {
      r.end = r.start;
      r.count = 1;
    } else {
      r.count = r.end - r.start + 1;
    }
  } else {
    r.count = countField == 0 ? 1 : countField;
    if (r.count >= room) r.count = room;
    r.end = r.start + r.count - 1;
  }
  return r;
}

std::string dumpRemainingText(std::uint64_t seconds) {
  // Capped so that the hours keep two digits and the fixed positions edited below stay right.
  const std::uint64_t hours = std::min<std::uint64_t>(seconds / 3600, 99);
  const unsigned minutes = static_cast<unsigned>(seconds / 60 % 60);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(hours), minutes, static_cast<unsigned>(seconds % 60));
  std::string out = text;
  if (hours == 0) {
    // Three characters go at once, the two digits and their colon, so the text stays 8 characters
    // wide.
    out.replace(0, 3, "   ");
    if (minutes == 0) {
      out.replace(3, 3, "   ");
    } else if (out[3] == '0') {
      out[3] = ' ';
    }
  } else if (out[0] == '0') {
    out[0] = ' ';
  }
  return out;
}

bool plainFileName(const std::string& name) {
  return !name.empty() && name.size() <= kDumpNameLength && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<SectorSink::PutFailure> FileSink::put(std::uint64_t index, disk::ByteSpan data) {
  disk::Outcome written = m_file.writeAt(index * disk::kSectorSize, data);
  if (written) return std::nullopt;
  // writeAt does not tell how much it wrote, so a failed chunk counts as no sectors written.
  return PutFailure{0, written.error().systemCode};
}

}  // namespace vartena::service
