#include "service/sector_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vartena::service {
namespace {

constexpr std::size_t kSector = disk::kSectorSize;
constexpr std::size_t kWriterPiece = 64 * 1024;

// The search state of one run over the region: the buffer with room for the carried tail before
// each transfer, the matches taken, and why the run ended.
class Searcher {
 public:
  Searcher(SearchEngine engine, const SearchPattern& pattern, MatchSink& sink, SearchProgress& progress,
           std::uint64_t maxMatches, std::uint32_t chunkSectors)
      : m_engine(engine),
        m_pattern(pattern),
        m_string(pattern.string()),
        m_sink(sink),
        m_progress(progress),
        m_maxMatches(maxMatches),
        m_room(m_string.empty() ? 0 : m_string.size() - 1),
        m_buffer(m_room + std::size_t{chunkSectors} * kSector) {}

  // Where the next transfer goes.
  disk::MutableByteSpan chunk(std::uint32_t sectors) {
    return disk::MutableByteSpan(m_buffer.data() + m_room, std::size_t{sectors} * kSector);
  }

  // Searches the chunk just read (count sectors from lba); bad[i] marks sector i unreadable.
  // False when the search must end (cap reached or the sink failed).
  bool searchChunk(disk::Lba lba, std::uint32_t count, const std::vector<bool>& bad) {
    std::uint32_t i = 0;
    while (i < count) {
      if (bad[i]) {
        m_carry = 0;  // no match runs through an unreadable sector
        ++i;
        continue;
      }
      std::uint32_t j = i;
      while (j < count && !bad[j]) ++j;
      if (!searchRun(lba, i, j, count)) return false;
      i = j;
    }
    return true;
  }

  SearchEnd end() const { return m_end; }
  std::uint64_t matches() const { return m_matches; }

 private:
  bool take(disk::Lba lba) {
    if (!m_sink.take(lba)) {
      m_end = SearchEnd::SinkFailed;
      return false;
    }
    ++m_matches;
    m_progress.matches.store(m_matches, std::memory_order_relaxed);
    if (m_matches >= m_maxMatches) {
      m_end = SearchEnd::MatchCap;
      return false;
    }
    return true;
  }

  // Sectors [first, last) of the chunk at lba, all readable. count: the chunk's sectors.
  bool searchRun(disk::Lba lba, std::uint32_t first, std::uint32_t last, std::uint32_t count) {
    std::uint8_t* const data = m_buffer.data() + m_room;
    if (m_engine == SearchEngine::FixedOffset) {
      const std::uint8_t* want = m_pattern.block.data() + m_pattern.offset;
      for (std::uint32_t s = first; s < last; ++s) {
        const std::uint8_t* sector = data + std::size_t{s} * kSector;
        if (std::memcmp(sector + m_pattern.offset, want, m_string.size()) == 0 && !take(lba + s)) return false;
      }
      return true;
    }
    // The carried tail (bytes of the previous readable sectors whose matches could not complete)
    // lies right before the chunk; it belongs to this run only when the run starts the chunk.
    const std::size_t carry = first == 0 ? m_carry : 0;
    const std::uint8_t* begin = data + std::size_t{first} * kSector - carry;
    const std::uint8_t* end = data + std::size_t{last} * kSector;
    // The byte of the disk at begin: the carried tail starts in the sectors before the chunk.
    const std::uint64_t beginByte = disk::lbaToByteOffset(lba) + std::uint64_t{first} * kSector - carry;
    const std::size_t n = m_string.size();
    const std::uint8_t* p = begin;
    while (static_cast<std::size_t>(end - p) >= n) {
      const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), m_string.data(), n);
      if (hit == nullptr) break;
      const auto* at = static_cast<const std::uint8_t*>(hit);
      if (!take((beginByte + static_cast<std::uint64_t>(at - begin)) / kSector)) return false;
      p = at + 1;
    }
    // What can still begin a match that ends in the next chunk.
    if (last == count) {
      const std::size_t span = static_cast<std::size_t>(end - begin);
      m_carry = std::min(m_room, span);
      std::memmove(m_buffer.data() + m_room - m_carry, end - m_carry, m_carry);
    } else {
      m_carry = 0;
    }
    return true;
  }

  SearchEngine m_engine;
  const SearchPattern& m_pattern;
  disk::ByteSpan m_string;
  MatchSink& m_sink;
  SearchProgress& m_progress;
  std::uint64_t m_maxMatches;
  std::size_t m_room;   // L - 1: the most bytes carried from one chunk to the next
  std::size_t m_carry = 0;
  std::vector<std::uint8_t> m_buffer;
  std::uint64_t m_matches = 0;
  SearchEnd m_end = SearchEnd::Complete;
};

}  // namespace

SearchResult searchSectors(disk::DiskChannel& channel, disk::RecoveringReader& reader, SearchEngine engine,
                           const SearchPattern& pattern, const SearchRegion& region, SearchProgress& progress,
                           MatchSink& sink, std::uint64_t maxMatches, std::uint32_t chunkSectors) {
  SearchResult result;
  state::OperationCounters& op = progress.operation;
  op.total.store(region.sectors(), std::memory_order_relaxed);
  op.firstLba.store(region.start, std::memory_order_relaxed);
  op.position.store(region.start, std::memory_order_relaxed);
  if (chunkSectors == 0) chunkSectors = kSearchChunkSectors;
  if (maxMatches == 0) maxMatches = 1;
  Searcher searcher(engine, pattern, sink, progress, maxMatches, chunkSectors);
  std::vector<bool> bad(chunkSectors, false);
  const std::uint64_t failuresBefore = reader.failures();

  disk::Lba lba = region.start;
  while (lba < region.end) {
    if (op.stopRequested.load(std::memory_order_relaxed) != 0) {
      result.end = SearchEnd::Stopped;
      break;
    }
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSectors, region.end - lba));
    disk::MutableByteSpan buffer = searcher.chunk(count);
    std::fill(bad.begin(), bad.begin() + count, false);
    channel.seekLba(lba);
    const disk::TransferResult r = channel.readSectors(buffer, count);
    if (!r.ok) {
      // Sector by sector, each failure logged and left out of the search.
      bool lost = false;
      for (std::uint32_t s = 0; s < count && !lost; ++s) {
        const std::uint64_t failed = reader.failures();
        lost = !reader.rereadSectors(lba + s, 1, buffer.subspan(std::size_t{s} * kSector, kSector));
        bad[s] = reader.failures() != failed;
      }
      if (lost) {
        result.end = SearchEnd::DiskLost;
        break;
      }
    } else if (r.bytes < buffer.size()) {
      // Past the end of the device nothing is read, and nothing can match there.
      for (std::uint32_t s = static_cast<std::uint32_t>((r.bytes + kSector - 1) / kSector); s < count; ++s) bad[s] = true;
    }
    const bool goOn = searcher.searchChunk(lba, count, bad);
    lba += count;
    result.examined += count;
    op.done.fetch_add(count, std::memory_order_relaxed);
    op.position.store(lba, std::memory_order_relaxed);
    if (!goOn) {
      result.end = searcher.end();
      break;
    }
  }
  result.matches = searcher.matches();
  result.badSectors = reader.failures() - failuresBefore;
  result.stoppedAt = lba;
  return result;
}

std::string searchResultLine(disk::Lba lba, std::uint32_t heads, std::uint32_t sectorsPerTrack) {
  if (heads == 0) heads = 255;
  if (sectorsPerTrack == 0) sectorsPerTrack = 63;
  const std::uint64_t track = lba / sectorsPerTrack;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%13llu %7llu-%.3llu-%.2llu \r\n", static_cast<unsigned long long>(lba),
                              static_cast<unsigned long long>(track / heads), static_cast<unsigned long long>(track % heads),
                              static_cast<unsigned long long>(lba % sectorsPerTrack + 1));
  return std::string(line, static_cast<std::size_t>(std::max(n, 0)));
}

std::string searchResultFileName(disk::DiskNumber disk, const std::string& serial) {
  std::string safe = serial;
  safe.resize(20, ' ');
  for (char& c : safe) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == ' ' || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) c = '_';
  }
  return "HD" + std::string(1, static_cast<char>('0' + (disk::validDiskNumber(disk) ? disk : 0))) + " " + safe + ".txt";
}

SearchResultWriter::SearchResultWriter(OutputFile& file, std::uint32_t heads, std::uint32_t sectorsPerTrack)
    : m_file(file), m_heads(heads), m_sectorsPerTrack(sectorsPerTrack) {
  m_pending.reserve(kWriterPiece + 128);
}

bool SearchResultWriter::spill() {
  if (m_pending.empty()) return true;
  disk::Outcome written = m_file.write(disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(m_pending.data()), m_pending.size()));
  m_pending.clear();
  if (!written) {
    m_error = written.error();
    m_failed = true;
  }
  return written.ok();
}

bool SearchResultWriter::take(disk::Lba lba) {
  if (m_failed) return false;
  m_pending += searchResultLine(lba, m_heads, m_sectorsPerTrack);
  return m_pending.size() < kWriterPiece || spill();
}

disk::Outcome SearchResultWriter::finish() {
  if (!m_failed) spill();
  if (m_failed) return m_error;
  return m_file.flush();
}

}  // namespace vartena::service
