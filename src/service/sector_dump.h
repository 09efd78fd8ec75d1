// A range of sectors to a file: the range as the dialog corrects it, and the file the sectors go
// to. The file holds the sectors in order, 512 bytes each, nothing between them: unreadable
// sectors are zeros, so it is always count x 512 bytes when the copy completes.
#pragma once

#include <cstdint>
#include <string>

#include "disk/disk_types.h"
#include "service/output_file.h"
#include "service/sector_copy.h"

namespace vartena::service {

inline constexpr char kDumpErrorLogName[] = "VartenaDiskDumpERROR.txt";
inline constexpr std::size_t kDumpNameLength = 79;  // the longest name the dialog takes

// Which field gives the end of the range: its last LBA, or the number of sectors.
enum class DumpRangeMode { End, Count };

struct DumpRange {
  disk::Lba start = 0;
  disk::Lba end = 0;  // inclusive
  std::uint64_t count = 1;
};

// The start clamped to lastLba; then in End mode the end clamped to lastLba and an end below the
// start made the start (one sector); in Count mode a count of 0 made 1 and a count past the disk
// cut at lastLba. All in 64 bits; lastLba is the disk's real last sector.
DumpRange normaliseDumpRange(disk::Lba startField, disk::Lba endField, std::uint64_t countField, DumpRangeMode mode,
                             disk::Lba lastLba);

// The remaining time of IND_WRIT, "hh:mm:ss": a zero first digit of the hours and then of the
// minutes shows as a space, and a field that is wholly zero is blank together with its ':'
// (3723 s is " 1:02:03", 125 s is "    2:05", 7 s is "      07").
std::string dumpRemainingText(std::uint64_t seconds);

// A plain file name: not empty, no '/', not "." or "..", no NUL, at most kDumpNameLength bytes.
bool plainFileName(const std::string& name);

// The output of a dump: sector index i of the range goes to byte i x 512 of the file.
class FileSink final : public SectorSink {
 public:
  explicit FileSink(OutputFile& file) : m_file(file) {}
  std::optional<PutFailure> put(std::uint64_t index, disk::ByteSpan data) override;

 private:
  OutputFile& m_file;
};

}  // namespace vartena::service
