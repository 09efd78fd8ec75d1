// The report archive of a consultation request, read whole: its size from fstat of the opened
// file (a regular file, never followed through a link), refused from 9,000,000 bytes on, and read
// to exactly that size or refused.
#pragma once

#include <cstdint>
#include <string>

namespace vartena::online {

constexpr std::uint64_t kArchiveLimit = 9000000;  // bytes; an archive of this size or more is refused

enum class ArchiveStatus { Read, Missing, TooLarge, Unreadable };

struct ArchiveFile {
  ArchiveStatus status = ArchiveStatus::Read;
  std::string bytes;
  std::uint64_t size = 0;  // from fstat, also for a refused archive
  std::string detail;
};

ArchiveFile readArchive(const std::string& path);

}  // namespace vartena::online
