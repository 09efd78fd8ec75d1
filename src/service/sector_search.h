// Searching a region of a disk for a byte string. The fixed-offset engine compares the L bytes at
// offset o of every sector with the pattern's; the anywhere engine finds the string at every byte
// position (overlapping occurrences too), also where it runs on into the next sector or the next
// transfer: the transfers overlap by L - 1 bytes, so no byte is read twice. Each match is one
// 31-byte line in the result file "HD? serial.txt", with the LBA of the sector in which it begins.
//
// A match lies wholly inside the region. Sectors that cannot be read are logged through the
// read-error handling and match nothing (a match never runs through one); the search goes on
// after them. A cap on the matches keeps a zero string over zero sectors from writing 31 bytes
// for every byte of the disk.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/disk_channel.h"
#include "disk/read_recovery.h"
#include "service/output_file.h"
#include "service/search_pattern.h"
#include "state/operation.h"

namespace vartena::service {

enum class SearchEngine { FixedOffset, Anywhere };

// Sectors start to end - 1.
struct SearchRegion {
  disk::Lba start = 0;
  disk::Lba end = 0;
  std::uint64_t sectors() const { return end > start ? end - start : 0; }
};

inline constexpr std::uint32_t kSearchChunkSectors = 2048;  // 1 MiB per transfer
inline constexpr std::uint64_t kDefaultMaxMatches = 1000000;
inline constexpr char kSearchErrorLogName[] = "VartenaDiskSearchERROR.txt";
inline constexpr std::size_t kSearchLineSize = 31;

// operation.done: sectors examined; operation.total: the region's sectors; operation.position:
// the next LBA; operation.stopRequested ends the search between transfers.
struct SearchProgress {
  state::OperationCounters operation;
  std::atomic<std::uint64_t> matches{0};
  void reset() {
    operation.reset();
    matches.store(0, std::memory_order_relaxed);
  }
};

// Where the matches go. take() false ends the search (the result file cannot be written).
class MatchSink {
 public:
  virtual ~MatchSink() = default;
  [[nodiscard]] virtual bool take(disk::Lba lba) = 0;
};

enum class SearchEnd { Complete, Stopped, MatchCap, SinkFailed, DiskLost };

struct SearchResult {
  SearchEnd end = SearchEnd::Complete;
  std::uint64_t matches = 0;
  std::uint64_t examined = 0;    // sectors
  std::uint64_t badSectors = 0;  // sectors that could not be read
  disk::Lba stoppedAt = 0;       // the first LBA not examined (Stopped, SinkFailed, DiskLost)
};

// Searches the region of the disk that channel has open (reader is the same channel's read-error
// handling). maxMatches: the search ends (MatchCap) once this many were taken. readers: further
// opens of the same device, each read on a thread of its own so that the transfers come in side
// by side (only for devices read with pread); without them the channel is read on the calling
// thread. A transfer that fails is read again sector by sector through reader.
SearchResult searchSectors(disk::DiskChannel& channel, disk::RecoveringReader& reader, SearchEngine engine,
                           const SearchPattern& pattern, const SearchRegion& region, SearchProgress& progress,
                           MatchSink& sink, std::uint64_t maxMatches = kDefaultMaxMatches,
                           std::uint32_t chunkSectors = kSearchChunkSectors,
                           std::vector<std::unique_ptr<disk::SectorDevice>> readers = {});

// One line of the result file: the LBA ("%13u", more digits where needed), a space, the cylinder
// ("%7u"), "-", the head (at least three digits), "-", the sector (at least two digits), a space,
// CR LF. CHS in the disk's own heads and sectors per track (255 and 63 where it has none).
std::string searchResultLine(disk::Lba lba, std::uint32_t heads, std::uint32_t sectorsPerTrack);

// "HD? serial.txt": the disk number from 0 as one digit and the 20-character serial, in which
// anything but letters, digits, spaces, "-", "_" and "." is replaced by "_" (the serial comes
// from the disk and may hold a "/").
std::string searchResultFileName(disk::DiskNumber disk, const std::string& serial);

// The result file: lines gathered in memory and written in large pieces; finish() writes the
// rest and flushes the file.
class SearchResultWriter final : public MatchSink {
 public:
  SearchResultWriter(OutputFile& file, std::uint32_t heads, std::uint32_t sectorsPerTrack);
  bool take(disk::Lba lba) override;
  [[nodiscard]] disk::Outcome finish();

 private:
  bool spill();
  OutputFile& m_file;
  std::uint32_t m_heads;
  std::uint32_t m_sectorsPerTrack;
  std::string m_pending;
  disk::Error m_error;
  bool m_failed = false;
};

}  // namespace vartena::service
