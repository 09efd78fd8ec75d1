#include "service/sector_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "disk/transfer_buffer.h"

namespace vartena::service {
namespace {

constexpr std::size_t kSector = disk::kSectorSize;
constexpr std::size_t kWriterPiece = 64 * 1024;

// Room before every transfer for the tail carried over from the previous one (at most 511 bytes),
// so that the transfer itself starts on a page.
constexpr std::size_t kFront = disk::TransferBuffer::kAlignment;

// The matches lying wholly inside one transfer read in full, as the sector index of each, in
// order; at most `most` of them (no more can be taken). Runs on the thread that read it.
void findInside(SearchEngine engine, const SearchPattern& pattern, const std::uint8_t* data, std::uint32_t count,
                std::uint64_t most, std::vector<std::uint32_t>& found) {
  found.clear();
  const disk::ByteSpan string = pattern.string();
  const std::size_t n = string.size();
  if (engine == SearchEngine::FixedOffset) {
    const std::uint8_t* want = pattern.block.data() + pattern.offset;
    for (std::uint32_t s = 0; s < count && found.size() < most; ++s)
      if (std::memcmp(data + std::size_t{s} * kSector + pattern.offset, want, n) == 0) found.push_back(s);
    return;
  }
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + std::size_t{count} * kSector;
  while (static_cast<std::size_t>(end - p) >= n && found.size() < most) {
    const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), string.data(), n);
    if (hit == nullptr) break;
    const auto* at = static_cast<const std::uint8_t*>(hit);
    found.push_back(static_cast<std::uint32_t>(static_cast<std::size_t>(at - data) / kSector));
    p = at + 1;
  }
}

// The matching of one run over the region: the tail carried from one transfer to the next, the
// matches taken, and why the run ended.
class Searcher {
 public:
  Searcher(SearchEngine engine, const SearchPattern& pattern, MatchSink& sink, SearchProgress& progress,
           std::uint64_t maxMatches)
      : m_engine(engine),
        m_pattern(pattern),
        m_string(pattern.string()),
        m_sink(sink),
        m_progress(progress),
        m_maxMatches(maxMatches),
        m_room(m_string.empty() ? 0 : m_string.size() - 1) {}

  // Searches the transfer at data (count sectors from lba, with kFront bytes of room before it);
  // bad[i] marks sector i unreadable. False when the search must end (cap reached, sink failed).
  bool searchChunk(disk::Lba lba, std::uint8_t* data, std::uint32_t count, const std::vector<bool>& bad) {
    if (m_carry != 0) std::memcpy(data - m_carry, m_carryBytes.data(), m_carry);
    std::uint32_t i = 0;
    while (i < count) {
      if (bad[i]) {
        m_carry = 0;  // no match runs through an unreadable sector
        ++i;
        continue;
      }
      std::uint32_t j = i;
      while (j < count && !bad[j]) ++j;
      if (!searchRun(lba, data, i, j, count)) return false;
      i = j;
    }
    return true;
  }

  // A transfer read in full whose inside matches were found already: first the matches that
  // begin in the carried tail and end in this transfer, then those.
  bool takeFound(disk::Lba lba, std::uint8_t* data, std::uint32_t count, const std::vector<std::uint32_t>& found) {
    const std::size_t bytes = std::size_t{count} * kSector;
    if (m_engine == SearchEngine::Anywhere && m_carry != 0) {
      std::memcpy(data - m_carry, m_carryBytes.data(), m_carry);
      const std::uint8_t* begin = data - m_carry;
      const std::uint8_t* end = data + std::min(m_room, bytes);
      const std::uint64_t beginByte = disk::lbaToByteOffset(lba) - m_carry;
      const std::size_t n = m_string.size();
      for (const std::uint8_t* p = begin; p < data && static_cast<std::size_t>(end - p) >= n;) {
        const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), m_string.data(), n);
        if (hit == nullptr || static_cast<const std::uint8_t*>(hit) >= data) break;
        const auto* at = static_cast<const std::uint8_t*>(hit);
        if (!take((beginByte + static_cast<std::uint64_t>(at - begin)) / kSector)) return false;
        p = at + 1;
      }
    }
    for (const std::uint32_t s : found)
      if (!take(lba + s)) return false;
    if (m_engine == SearchEngine::Anywhere) {
      m_carry = std::min(m_room, bytes);
      std::memcpy(m_carryBytes.data(), data + bytes - m_carry, m_carry);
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

  // Sectors [first, last) of the transfer at lba, all readable. count: the transfer's sectors.
  bool searchRun(disk::Lba lba, std::uint8_t* data, std::uint32_t first, std::uint32_t last, std::uint32_t count) {
    if (m_engine == SearchEngine::FixedOffset) {
      const std::uint8_t* want = m_pattern.block.data() + m_pattern.offset;
      for (std::uint32_t s = first; s < last; ++s) {
        const std::uint8_t* sector = data + std::size_t{s} * kSector;
        if (std::memcmp(sector + m_pattern.offset, want, m_string.size()) == 0 && !take(lba + s)) return false;
      }
      return true;
    }
    // The carried tail (bytes of the previous readable sectors whose matches could not complete)
    // lies right before the transfer; it belongs to this run only when the run starts it.
    const std::size_t carry = first == 0 ? m_carry : 0;
    const std::uint8_t* begin = data + std::size_t{first} * kSector - carry;
    const std::uint8_t* end = data + std::size_t{last} * kSector;
    // The byte of the disk at begin: the carried tail starts in the sectors before the transfer.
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
    // What can still begin a match that ends in the next transfer.
    m_carry = last == count ? std::min(m_room, static_cast<std::size_t>(end - begin)) : 0;
    std::memcpy(m_carryBytes.data(), end - m_carry, m_carry);
    return true;
  }

  SearchEngine m_engine;
  const SearchPattern& m_pattern;
  disk::ByteSpan m_string;
  MatchSink& m_sink;
  SearchProgress& m_progress;
  std::uint64_t m_maxMatches;
  std::size_t m_room;  // L - 1: the most bytes carried from one transfer to the next
  std::size_t m_carry = 0;
  std::array<std::uint8_t, kSearchBlockSize> m_carryBytes{};
  std::uint64_t m_matches = 0;
  SearchEnd m_end = SearchEnd::Complete;
};

// Transfers of the region read ahead by threads of their own, one device each, into a ring of
// buffers; the search takes them in order. Each reader takes the next transfer nobody has taken,
// so that a reader the system holds back delays only its own; transfer c goes to buffer c mod
// size, which is read into again only once the search has let it go.
class ReadAhead {
 public:
  struct Slot {
    disk::TransferBuffer buffer;
    std::uint8_t* data = nullptr;
    std::uint64_t allowed = 0;     // the transfer that may be read into it next
    std::uint64_t ready = kNone;   // the transfer it holds
    disk::TransferResult result;
    std::vector<std::uint32_t> found;  // the matches inside it, when it was read in full
    std::condition_variable changed;    // its reader and the search wait here, nobody else
    explicit Slot(std::size_t bytes) : buffer(kFront + bytes), data(buffer.span().data() + kFront) {}
  };
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};

  ReadAhead(std::vector<std::unique_ptr<disk::SectorDevice>>& devices, const SearchRegion& region, std::uint32_t chunkSectors,
            SearchEngine engine, const SearchPattern& pattern, std::uint64_t most)
      : m_region(region), m_chunk(chunkSectors), m_engine(engine), m_pattern(pattern), m_most(most) {
    const std::size_t slots = devices.size() * 2;
    m_slots.reserve(slots);
    for (std::size_t i = 0; i < slots; ++i) {
      m_slots.push_back(std::make_unique<Slot>(std::size_t{chunkSectors} * kSector));
      m_slots.back()->allowed = i;
    }
    m_chunks = (region.sectors() + chunkSectors - 1) / chunkSectors;
    for (std::size_t r = 0; r < devices.size(); ++r)
      m_threads.emplace_back([this, device = devices[r].get()] { read(*device); });
  }
  ~ReadAhead() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    for (const auto& slot : m_slots) slot->changed.notify_all();
    for (std::thread& t : m_threads) t.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  Slot& wait(std::uint64_t chunk) {
    Slot& slot = *m_slots[chunk % m_slots.size()];
    std::unique_lock<std::mutex> lock(m_mutex);
    slot.changed.wait(lock, [&] { return slot.ready == chunk; });
    return slot;
  }
  void release(std::uint64_t chunk) {
    Slot& slot = *m_slots[chunk % m_slots.size()];
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      slot.ready = kNone;
      slot.allowed = chunk + m_slots.size();
    }
    slot.changed.notify_all();
  }

 private:
  void read(disk::SectorDevice& device) {
    for (std::uint64_t c = m_next.fetch_add(1); c < m_chunks; c = m_next.fetch_add(1)) {
      Slot& slot = *m_slots[c % m_slots.size()];
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        slot.changed.wait(lock, [&] { return m_stop || slot.allowed == c; });
        if (m_stop) return;
      }
      const disk::Lba lba = m_region.start + c * m_chunk;
      const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_chunk, m_region.end - lba));
      slot.result = device.read(lba, disk::MutableByteSpan(slot.data, std::size_t{count} * kSector));
      if (slot.result.ok && slot.result.bytes == std::size_t{count} * kSector)
        findInside(m_engine, m_pattern, slot.data, count, m_most, slot.found);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        slot.ready = c;
      }
      slot.changed.notify_all();
    }
  }

  SearchRegion m_region;
  std::uint32_t m_chunk;
  SearchEngine m_engine;
  const SearchPattern& m_pattern;
  std::uint64_t m_most;
  std::uint64_t m_chunks = 0;
  std::atomic<std::uint64_t> m_next{0};  // the first transfer no reader has taken
  std::vector<std::unique_ptr<Slot>> m_slots;
  std::mutex m_mutex;
  bool m_stop = false;
  std::vector<std::thread> m_threads;
};

}  // namespace

SearchResult searchSectors(disk::DiskChannel& channel, disk::RecoveringReader& reader, SearchEngine engine,
                           const SearchPattern& pattern, const SearchRegion& region, SearchProgress& progress,
                           MatchSink& sink, std::uint64_t maxMatches, std::uint32_t chunkSectors,
                           std::vector<std::unique_ptr<disk::SectorDevice>> readers) {
  SearchResult result;
  state::OperationCounters& op = progress.operation;
  op.total.store(region.sectors(), std::memory_order_relaxed);
  op.firstLba.store(region.start, std::memory_order_relaxed);
  op.position.store(region.start, std::memory_order_relaxed);
  if (chunkSectors == 0) chunkSectors = kSearchChunkSectors;
  if (maxMatches == 0) maxMatches = 1;
  Searcher searcher(engine, pattern, sink, progress, maxMatches);
  std::vector<bool> bad(chunkSectors, false);
  const std::uint64_t failuresBefore = reader.failures();
  std::unique_ptr<ReadAhead> ahead;
  std::unique_ptr<ReadAhead::Slot> own;
  if (!readers.empty() && region.sectors() > chunkSectors) {
    ahead = std::make_unique<ReadAhead>(readers, region, chunkSectors, engine, pattern, maxMatches);
  } else {
    own = std::make_unique<ReadAhead::Slot>(std::size_t{chunkSectors} * kSector);
  }

  disk::Lba lba = region.start;
  for (std::uint64_t chunk = 0; lba < region.end; ++chunk) {
    if (op.stopRequested.load(std::memory_order_relaxed) != 0) {
      result.end = SearchEnd::Stopped;
      break;
    }
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSectors, region.end - lba));
    ReadAhead::Slot& slot = ahead ? ahead->wait(chunk) : *own;
    const disk::MutableByteSpan buffer(slot.data, std::size_t{count} * kSector);
    if (!ahead) {
      channel.seekLba(lba);
      slot.result = channel.readSectors(buffer, count);
    }
    const disk::TransferResult& r = slot.result;
    bool goOn = true;
    if (ahead && r.ok && r.bytes == buffer.size()) {
      goOn = searcher.takeFound(lba, slot.data, count, slot.found);  // searched inside by its reader
    } else {
      std::fill(bad.begin(), bad.begin() + count, false);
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
        for (auto s = static_cast<std::uint32_t>((r.bytes + kSector - 1) / kSector); s < count; ++s) bad[s] = true;
      }
      goOn = searcher.searchChunk(lba, slot.data, count, bad);
    }
    if (ahead) ahead->release(chunk);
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
