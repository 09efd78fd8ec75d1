/*
 * Builds a complete NTFS volume image in memory, including deleted files, fragmented or sparse
 * data and reused records. The constructor checks the geometry, reserves the fixed areas and gives
 * the system files their clusters; adding a file then writes its content straight into the volume
 * and keeps its metadata in a table indexed by record number. Nothing in that table reaches the
 * image until build() turns it into MFT records, folder indexes, bitmaps and boot sectors, so
 * records can still be reused or destroyed before then. All steps share one State, whose cursor
 * and cluster maps decide where the next data goes. An error met in the constructor is kept there
 * and returned by the later calls that add or build. build() works once, since it moves the volume
 * out.
 */
#include "sample/ntfs_builder.h"

#include <algorithm>
#include <array>

#include "sample/detail/ntfs_record_writer.h"
#include "sample/utf.h"

namespace vartena::sample {

using detail::RecordWriter;
using detail::Run;

namespace {

constexpr std::uint32_t kAttrStandardInfo = 0x10;
constexpr std::uint32_t kAttrFileName = 0x30;
constexpr std::uint32_t kAttrVolumeName = 0x60;
constexpr std::uint32_t kAttrVolumeInfo = 0x70;
constexpr std::uint32_t kAttrData = 0x80;
constexpr std::uint32_t kAttrIndexRoot = 0x90;
constexpr std::uint32_t kAttrIndexAllocation = 0xA0;
constexpr std::uint32_t kAttrBitmap = 0xB0;
constexpr std::uint32_t kIndexBlockSize = 4096;
constexpr std::uint8_t kNamespaceWin32 = 1, kNamespaceDos = 2, kNamespaceBoth = 3;
constexpr std::u16string_view kI30 = u"$I30";

disk::Error fault(std::string text) { return disk::makeError(disk::Status::OutOfRange, std::move(text)); }

// Rounds up to a multiple of 8, the alignment of attributes and index entries: 0x5C becomes 0x60,
// and 0x60 stays.
std::size_t align8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

// Covers ASCII, Latin-1 (0xF7 is the division sign and has no capital) and Cyrillic, where 0x451
// becomes 0x401; other characters map to themselves. The same function fills $UpCase and orders
// the folder indexes, so the two agree, and a range added here changes both.
char16_t upcase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

// Compares UTF-16 units after upcasing, and a name that is a prefix of another comes first: "abc"
// sorts before "ABCD". Index lookups rely on this order, so entries sorted in another way could be
// present and still not be found.
bool lessUpcased(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = upcase(a[i]);
    const char16_t y = upcase(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace

// Holds all that the builder knows between calls. entries is sized once in the constructor and not
// resized later, so references to its elements stay valid while others are filled in.
struct NtfsBuilder::State {
  struct Entry {
    bool used = false;
    // Destroyed is not the same as deleted: build() leaves a destroyed record as 1024 zero bytes,
    // while a deleted one keeps its attributes and loses only its in-use flag.
    bool destroyed = false;
    bool isDirectory = false;
    bool deleted = false;
    bool system = false;
    std::uint16_t sequence = 1;
    std::uint32_t parent = kRootRecord;
    // The parent's sequence as it stood for this child. build() lists the child only while this
    // equals the folder's sequence, which tells a folder from a later user of the same record.
    std::uint16_t parentSequence = 1;
    std::u16string name;
    std::u16string dosName;
    bool dosFirst = false;
    std::uint64_t time = 0;
    std::uint32_t attributes = 0;
    bool resident = true;
    ImageBytes residentData;
    // Runs in file order; one without an LCN is a sparse hole. The list stays empty for resident
    // data.
    std::vector<Run> runs;
    std::u16string dataName;
    // The recorded size, which may differ from the bytes written when a sparse tail or a
    // recordedSize option is given.
    std::uint64_t realSize = 0;
    std::uint64_t allocatedSize = 0;
    std::uint16_t dataFlags = 0;
    // Record numbers of candidates for the folder's index. build() filters them, so deleted or
    // destroyed children may stay in the list.
    std::vector<std::uint32_t> children;
  };

  std::uint64_t totalClusters = 0;
  ImageBytes volume;
  std::vector<std::uint8_t> taken;  // allocated by the builder (deleted files' clusters included)
  std::vector<std::uint8_t> inUse;  // what $Bitmap reports
  // Where the next search for free clusters begins. Moving it forward leaves a gap, which later
  // data can fill only once a search wraps round to the start.
  std::uint64_t cursor = 0;
  std::vector<Entry> entries;
  std::uint32_t nextRecord = kFirstUserRecord;
  // The constructor has no return value, so it stores its failure here, and the methods that add,
  // reuse, destroy or build check it first.
  std::optional<disk::Error> error;
  bool finished = false;
  std::vector<Run> mftRuns;
  std::vector<Run> mftBitmapRuns;
  std::vector<Run> bitmapRuns;
};

namespace {

using State = NtfsBuilder::State;
using Entry = NtfsBuilder::State::Entry;

// Marks are only added, not removed: live false leaves an existing inUse mark alone. The range is
// cut off at the end of the volume.
void markClusters(State& s, std::uint64_t lcn, std::uint64_t count, bool live) {
  for (std::uint64_t c = lcn; c < lcn + count && c < s.totalClusters; ++c) {
    s.taken[c] = 1;
    if (live) s.inUse[c] = 1;
  }
}

// First fit from the cursor, so that data follows data in the order it was added.
std::optional<std::uint64_t> allocate(State& s, std::uint64_t count) {
  // An empty request succeeds with LCN 0 and leaves the cursor where it was; the caller has to
  // pair that LCN with a length of zero.
  if (count == 0) return std::uint64_t{0};
  // The first pass runs from the cursor to the end, the second from cluster 0. The run must be
  // contiguous, so the search can fail while enough scattered clusters are free.
  for (int pass = 0; pass < 2; ++pass) {
    std::uint64_t start = pass == 0 ? s.cursor : 0;
    std::uint64_t run = 0;
    for (std::uint64_t c = start; c < s.totalClusters; ++c) {
      // A taken cluster restarts the run behind it. With the cursor at 10, cluster 12 taken and 3
      // clusters wanted, 10 and 11 are dropped, 13 to 15 are returned and the cursor moves to 16.
      if (s.taken[c]) {
        run = 0;
        start = c + 1;
        continue;
      }
      if (++run == count) {
        markClusters(s, start, count, false);
        s.cursor = start + count;
        return start;
      }
    }
  }
  return std::nullopt;
}

// Rounds up, so 4097 bytes take two clusters of 4096 and zero bytes take none.
std::uint64_t clustersFor(std::uint64_t bytes, std::uint64_t clusterSize) {
  return (bytes + clusterSize - 1) / clusterSize;
}

// Lays a file of the given clusters out in pieces, leaving the sparse ranges without clusters.
disk::Result<std::vector<Run>> layOut(State& s, std::uint64_t clusters, std::uint32_t pieces, bool backward,
                                      const std::vector<SparseRange>& sparse) {
  // One flag for each cluster of the file; sparse ranges may overlap or reach past the end, as
  // they are merged and cut off here.
  std::vector<std::uint8_t> isSparse(static_cast<std::size_t>(clusters), 0);
  for (const SparseRange& r : sparse) {
    for (std::uint64_t v = r.firstVcn; v < r.firstVcn + r.clusters && v < clusters; ++v) isSparse[v] = 1;
  }
  const auto stored = static_cast<std::uint64_t>(std::count(isSparse.begin(), isSparse.end(), 0));
  // No more pieces than stored clusters, so that none is empty, but at least one. A file that is
  // all holes gets a single piece of length zero, which the loop below does not touch.
  pieces = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(pieces, 1, std::max<std::uint64_t>(stored, 1)));
  std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;  // lcn, length
  for (std::uint32_t p = 0; p < pieces; ++p) {
    // The remainder goes to the first pieces: 10 stored clusters in 3 pieces give 4, 3 and 3.
    const std::uint64_t length = stored / pieces + (p < stored % pieces ? 1 : 0);
    const auto lcn = allocate(s, length);
    if (!lcn) return fault("the NTFS volume is full");
    extents.emplace_back(*lcn, length);
    if (pieces > 1) s.cursor += 1;  // a gap keeps the pieces apart
  }
  // The clusters were handed out in cursor order, so reversing the list puts the start of the file
  // into the piece allocated last.
  if (backward) std::reverse(extents.begin(), extents.end());
  std::vector<Run> runs;
  std::size_t piece = 0;
  std::uint64_t usedInPiece = 0;
  std::uint64_t v = 0;
  // Walks the file in stretches that are all hole or all stored, and splits the stored ones at the
  // ends of pieces. Six clusters with 2 and 3 sparse, in two pieces at LCN 100 and 103, become 2
  // at 100, a hole of 2, and 2 at 103.
  while (v < clusters) {
    std::uint64_t n = 1;
    const bool hole = isSparse[v] != 0;
    while (v + n < clusters && (isSparse[v + n] != 0) == hole) ++n;
    if (hole) {
      runs.push_back({n, std::nullopt});
      v += n;
      continue;
    }
    while (n > 0) {
      const std::uint64_t room = extents[piece].second - usedInPiece;
      const std::uint64_t take = std::min(n, room);
      runs.push_back({take, extents[piece].first + usedInPiece});
      usedInPiece += take;
      n -= take;
      v += take;
      // The piece is used up, so the next stored cluster comes from the following one. The piece
      // lengths add up to the stored clusters, so the index stays in range while anything is left
      // to place.
      if (usedInPiece == extents[piece].second) {
        ++piece;
        usedInPiece = 0;
      }
    }
  }
  return runs;
}

// Copies content into the volume by its position in the file. Holes advance that position too, so
// content bytes that fall under a hole are not written. Content shorter than the runs leaves the
// rest of the last clusters unchanged.
void writeRuns(State& s, std::uint64_t clusterSize, const std::vector<Run>& runs, disk::ByteSpan content) {
  std::uint64_t vcn = 0;
  for (const Run& r : runs) {
    if (r.lcn) {
      const std::uint64_t from = vcn * clusterSize;
      if (from < content.size()) {
        const std::uint64_t n = std::min<std::uint64_t>(r.length * clusterSize, content.size() - from);
        std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(from), n,
                    s.volume.begin() + static_cast<std::ptrdiff_t>(*r.lcn * clusterSize));
      }
    }
    vcn += r.length;
  }
}

void markRuns(State& s, const std::vector<Run>& runs, bool live) {
  for (const Run& r : runs) {
    if (r.lcn) markClusters(s, *r.lcn, r.length, live);
  }
}

// The 0x48-byte form of the attribute, which has the security id field; the short form ends at
// 0x30. The four timestamps get the same time.
std::vector<std::uint8_t> standardInformation(const Entry& e) {
  std::vector<std::uint8_t> v(0x48);
  for (int i = 0; i < 4; ++i) disk::put64(v, 8 * static_cast<std::size_t>(i), e.time);
  disk::put32(v, 0x20, e.attributes);
  disk::put32(v, 0x34, 0x100);  // security id
  return v;
}

std::vector<std::uint8_t> fileNameValue(const Entry& e, std::u16string_view name, std::uint8_t nameSpace) {
  std::vector<std::uint8_t> v(0x42 + 2 * name.size());
  // A file reference keeps the record number in the low 48 bits and the sequence in the top 16:
  // record 5 with sequence 5 is 0x0005000000000005.
  disk::put64(v, 0x00, e.parent | (std::uint64_t{e.parentSequence} << 48));
  for (int i = 0; i < 4; ++i) disk::put64(v, 8 + 8 * static_cast<std::size_t>(i), e.time);
  // The sizes stay zero for folders. For files they are the same values that the data attribute
  // gets when it is not resident.
  if (!e.isDirectory) {
    disk::put64(v, 0x28, e.allocatedSize);
    disk::put64(v, 0x30, e.realSize);
  }
  // 0x10000000 marks a folder in $FILE_NAME only; $STANDARD_INFORMATION gets the attributes
  // without it.
  disk::put32(v, 0x38, e.isDirectory ? (e.attributes | 0x10000000u) : e.attributes);
  // The length is one byte counting UTF-16 units, which is why place() refuses names over 255.
  disk::put8(v, 0x40, static_cast<std::uint8_t>(name.size()));
  disk::put8(v, 0x41, nameSpace);
  for (std::size_t i = 0; i < name.size(); ++i) disk::put16(v, 0x42 + 2 * i, name[i]);
  return v;
}

// Tells whether a name is already a valid 8.3 name, so that one $FILE_NAME can serve both
// namespaces. README.TXT passes; readme.txt fails for its case, and A.B.C for its second dot.
bool fitsDos(std::u16string_view name) {
  std::size_t dot = name.find(u'.');
  const std::size_t base = dot == std::u16string_view::npos ? name.size() : dot;
  const std::size_t ext = dot == std::u16string_view::npos ? 0 : name.size() - dot - 1;
  if (base == 0 || base > 8 || ext > 3 || (dot != std::u16string_view::npos && name.find(u'.', dot + 1) != name.npos)) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'$' || c == u'-';
  });
}

// The names of a record as ($FILE_NAME value, namespace) pairs in record order.
std::vector<std::pair<std::vector<std::uint8_t>, std::uint8_t>> fileNames(const Entry& e) {
  std::vector<std::pair<std::vector<std::uint8_t>, std::uint8_t>> names;
  // Without a separate DOS name the record gets a single $FILE_NAME. With one it gets two, and
  // dosFirst puts the short name ahead, for readers that must not simply take the first name they
  // meet.
  if (e.dosName.empty()) {
    const std::uint8_t ns = e.system || fitsDos(e.name) ? kNamespaceBoth : kNamespaceWin32;
    names.emplace_back(fileNameValue(e, e.name, e.name == u"." ? kNamespaceBoth : ns), ns);
    return names;
  }
  names.emplace_back(fileNameValue(e, e.name, kNamespaceWin32), kNamespaceWin32);
  names.emplace_back(fileNameValue(e, e.dosName, kNamespaceDos), kNamespaceDos);
  if (e.dosFirst) std::swap(names[0], names[1]);
  return names;
}

struct IndexEntry {
  std::uint64_t reference = 0;
  std::vector<std::uint8_t> key;  // a $FILE_NAME value
  std::u16string sortName;
  // Holds a position in the list of blocks while the tree is packed; build() scales it to a VCN
  // just before writing.
  std::optional<std::uint64_t> child;  // VCN of the index block below, for node entries
};

// The child pointer comes after the aligned key. A 5-character name has a key of 0x4C bytes, so
// its entry takes 0x60 bytes in a leaf and 0x68 in a node.
std::size_t entrySize(const IndexEntry& e) { return align8(0x10 + e.key.size()) + (e.child ? 8 : 0); }
std::size_t endEntrySize(bool node) { return 0x10 + (node ? 8 : 0); }

// The entry is written into zeroed memory, so the padding after the key needs no write of its own.
// The child VCN fills the last 8 bytes, where readers look for it by the entry's size.
void putEntry(disk::MutableByteSpan b, std::size_t off, const IndexEntry& e) {
  const std::size_t size = entrySize(e);
  disk::put64(b, off, e.reference);
  disk::put16(b, off + 8, static_cast<std::uint16_t>(size));
  disk::put16(b, off + 10, static_cast<std::uint16_t>(e.key.size()));
  disk::put16(b, off + 12, e.child ? 1 : 0);
  disk::putBytes(b, off + 0x10, e.key.data(), e.key.size());
  if (e.child) disk::put64(b, off + size - 8, *e.child);
}

// Writes entries and an end entry (pointing at endChild when given) from off; returns the end.
std::size_t putEntries(disk::MutableByteSpan b, std::size_t off, const std::vector<IndexEntry>& entries,
                       std::optional<std::uint64_t> endChild) {
  for (const IndexEntry& e : entries) {
    putEntry(b, off, e);
    off += entrySize(e);
  }
  const bool node = endChild.has_value();
  disk::put16(b, off + 8, static_cast<std::uint16_t>(endEntrySize(node)));
  // Flag 2 marks the last entry and flag 1 a child pointer, so the end entry of a node carries 3.
  disk::put16(b, off + 12, node ? 3 : 2);
  if (node) disk::put64(b, off + 0x10, *endChild);
  return off + endEntrySize(node);
}

// One level of the tree in sorted order. endChild has a value only above the leaves, and packLevel
// and levelSize use that to tell a node level from a leaf level.
struct IndexLevel {
  std::vector<IndexEntry> entries;
  std::optional<std::uint64_t> endChild;
};

struct IndexBlock {
  std::vector<IndexEntry> entries;
  std::optional<std::uint64_t> endChild;
  bool node = false;
};

// Packs one level into index blocks; the entries between blocks move up as separators.
IndexLevel packLevel(const IndexLevel& level, std::vector<IndexBlock>& blocks) {
  constexpr std::size_t kRoom = kIndexBlockSize - 0x40;
  IndexLevel up;
  IndexBlock current;
  std::size_t used = 0;
  // The level is a node or a leaf as a whole, so the room kept for the end entry is the same in
  // each of its blocks.
  const bool node = level.endChild.has_value();
  for (std::size_t i = 0; i < level.entries.size(); ++i) {
    const IndexEntry& e = level.entries[i];
    if (used + entrySize(e) + endEntrySize(node) > kRoom && !current.entries.empty()) {
      // e becomes the separator: it points at the block just filled, whose end entry points at
      // e's own child.
      current.endChild = e.child;
      current.node = node;
      blocks.push_back(std::move(current));
      IndexEntry separator = e;
      // blocks holds all levels one after the other, so an index given here stays valid when
      // higher levels are appended. The separator moves up and is not kept below, so each name
      // stays in the tree once.
      separator.child = blocks.size() - 1;
      up.entries.push_back(std::move(separator));
      current = IndexBlock{};
      used = 0;
      continue;
    }
    current.entries.push_back(e);
    used += entrySize(e);
  }
  // The last block takes over the level's own end child, and the new level's end entry points at
  // that block. A level that fits one block therefore gives a parent with no entries and just an
  // end pointer.
  current.endChild = level.endChild;
  current.node = node;
  blocks.push_back(std::move(current));
  up.endChild = blocks.size() - 1;
  return up;
}

std::size_t levelSize(const IndexLevel& level) {
  std::size_t n = endEntrySize(level.endChild.has_value());
  for (const IndexEntry& e : level.entries) n += entrySize(e);
  return n;
}

// The entries begin at 0x20, after a 16-byte root header and a 16-byte node header. The offsets
// and sizes in the node header count from its own start at 0x10, hence end minus 0x10.
std::vector<std::uint8_t> indexRootValue(const IndexLevel& root, std::uint64_t clusterSize) {
  std::vector<std::uint8_t> v(0x20 + levelSize(root));
  disk::put32(v, 0x00, kAttrFileName);
  disk::put32(v, 0x04, 1);  // filename collation
  disk::put32(v, 0x08, kIndexBlockSize);
  if (clusterSize <= kIndexBlockSize) {
    disk::put8(v, 0x0C, static_cast<std::uint8_t>(kIndexBlockSize / clusterSize));
  } else {
    disk::put8(v, 0x0C, static_cast<std::uint8_t>(-12));
  }
  disk::put32(v, 0x10, 0x10);
  const std::size_t end = putEntries(v, 0x20, root.entries, root.endChild);
  disk::put32(v, 0x14, static_cast<std::uint32_t>(end - 0x10));
  disk::put32(v, 0x18, static_cast<std::uint32_t>(end - 0x10));
  disk::put32(v, 0x1C, root.endChild ? 1 : 0);
  return v;
}

// The node header lies at 0x18 and its offsets count from there, so 0x28 leads to the entries at
// 0x40. The fixup array at 0x28 has 9 words: one check value and one word for each of the 8
// sectors.
void putIndexBlock(disk::MutableByteSpan b, std::uint64_t vcn, const IndexBlock& block) {
  disk::putBytes(b, 0, "INDX", 4);
  disk::put16(b, 0x04, 0x28);
  disk::put16(b, 0x06, kIndexBlockSize / 512 + 1);
  disk::put64(b, 0x10, vcn);
  disk::put32(b, 0x18, 0x28);
  const std::size_t end = putEntries(b, 0x40, block.entries, block.node ? block.endChild : std::nullopt);
  disk::put32(b, 0x1C, static_cast<std::uint32_t>(end - 0x18));
  disk::put32(b, 0x20, kIndexBlockSize - 0x18);
  disk::put32(b, 0x24, block.node ? 1 : 0);
  // Must be the last write to the block, because the fixup moves the final two bytes of each
  // sector into the array; anything written to them later would be lost when a reader restores
  // them.
  detail::applyFixup(b, 0x28, static_cast<std::uint16_t>(vcn + 1));
}

}  // namespace

NtfsBuilder::NtfsBuilder(NtfsParams params) : m_params(std::move(params)), m_state(std::make_unique<State>()) {
  State& s = *m_state;
  const unsigned spc = m_params.sectorsPerCluster;
  if (spc == 0 || (spc & (spc - 1)) != 0 || m_params.mftRecords < kFirstUserRecord) {
    s.error = fault("sectors per cluster must be a power of two and the MFT hold the system records");
    return;
  }
  m_clusterSize = std::uint64_t{spc} * kSectorSize;
  // The last sector is kept out of the clusters for the backup boot sector: 20481 sectors at 8 per
  // cluster give 2560 clusters.
  s.totalClusters = (m_params.totalSectors - 1) / spc;
  if (s.totalClusters < 64) {
    s.error = fault("the NTFS volume is too small");
    return;
  }
  s.volume.assign(m_params.totalSectors * kSectorSize, 0);
  s.taken.assign(s.totalClusters, 0);
  s.inUse.assign(s.totalClusters, 0);
  s.entries.resize(m_params.mftRecords);

  // Boot area ($Boot: 8 KiB), the first MFT piece and the mirror are fixed.
  const std::uint64_t bootClusters = clustersFor(8192, m_clusterSize);
  markClusters(s, 0, bootClusters, true);
  // Clusters per MFT record: 2 when clusters are 512 bytes, otherwise 1. Pieces are cut in this
  // unit so that no record is split between two of them.
  const std::uint64_t recordUnit = std::max<std::uint64_t>(1, 1024 / m_clusterSize);
  const std::uint64_t mftClusters = clustersFor(std::uint64_t{m_params.mftRecords} * 1024, m_clusterSize);
  // Zero asks for a mirror in the middle of the volume. The choice is stored back in the
  // parameters because build() needs it for the mirror and the boot sector.
  if (m_params.mftMirrLcn == 0) m_params.mftMirrLcn = s.totalClusters / 2;
  const std::uint64_t mirrClusters = clustersFor(4096, m_clusterSize);
  const std::uint32_t pieces = std::max<std::uint32_t>(1, m_params.mftFragments);
  const std::uint64_t units = mftClusters / recordUnit;
  // The first piece is at most units / pieces + 1 units long, so this check also keeps the overlap
  // scan below inside taken.
  if (m_params.mftLcn < bootClusters || m_params.mftLcn + units / pieces * recordUnit + recordUnit >= s.totalClusters ||
      m_params.mftMirrLcn + mirrClusters >= s.totalClusters) {
    s.error = fault("the MFT does not fit on the volume");
    return;
  }
  // Marked before the MFT is placed, so that the first piece can be tested against it and later
  // pieces are allocated around it.
  markClusters(s, m_params.mftMirrLcn, mirrClusters, true);
  s.cursor = m_params.mftLcn;
  for (std::uint32_t p = 0; p < pieces; ++p) {
    // With 64 records and 512-byte clusters there are 64 units of 2 clusters; three pieces get 22,
    // 21 and 21 units, that is 44, 42 and 42 clusters.
    const std::uint64_t length = (units / pieces + (p < units % pieces ? 1 : 0)) * recordUnit;
    std::optional<std::uint64_t> lcn;
    if (p == 0) {
      if (std::any_of(s.taken.begin() + static_cast<std::ptrdiff_t>(m_params.mftLcn),
                      s.taken.begin() + static_cast<std::ptrdiff_t>(m_params.mftLcn + length),
                      [](std::uint8_t t) { return t != 0; })) {
        s.error = fault("the MFT overlaps the boot area or the mirror");
        return;
      }
      markClusters(s, m_params.mftLcn, length, false);
      lcn = m_params.mftLcn;
      s.cursor = m_params.mftLcn + length + 16;  // room for other files between MFT pieces
    } else {
      lcn = allocate(s, length);
      s.cursor += 16;
    }
    if (!lcn) {
      s.error = fault("the MFT does not fit on the volume");
      return;
    }
    s.mftRuns.push_back({length, *lcn});
  }
  // Goes back to the end of the first piece, so that system files and the first user files fill
  // the gaps between the MFT pieces instead of following the last one.
  s.cursor = m_params.mftLcn + s.mftRuns.front().length;

  auto system = [&](std::uint32_t record, std::u16string name, bool directory) -> Entry& {
    Entry& e = s.entries[record];
    e.used = true;
    e.system = true;
    e.isDirectory = directory;
    // System records carry their own number as sequence, except record 0, which uses 1 because 0
    // is no valid sequence. The root's children therefore name it with the parentSequence set
    // below.
    e.sequence = record == 0 ? 1 : static_cast<std::uint16_t>(record);
    e.parent = kRootRecord;
    e.parentSequence = kRootRecord;
    e.name = std::move(name);
    e.time = m_params.baseTime;
    e.attributes = directory ? 0x06 : 0x06;
    return e;
  };
  auto systemData = [&](Entry& e, std::uint64_t bytes, const std::vector<Run>& runs) {
    e.resident = false;
    e.runs = runs;
    e.realSize = bytes;
    e.allocatedSize = clustersFor(bytes, m_clusterSize) * m_clusterSize;
  };
  auto allocateSystem = [&](std::uint64_t bytes) -> std::vector<Run> {
    const std::uint64_t n = clustersFor(bytes, m_clusterSize);
    const auto lcn = allocate(s, n);
    if (!lcn) {
      // Only records the error; the constructor goes on with empty runs and stops at the check
      // after the last allocation, before any content is written.
      s.error = fault("the NTFS volume is too small for its system files");
      return {};
    }
    markClusters(s, *lcn, n, true);
    return {{n, *lcn}};
  };

  Entry& mft = system(0, u"$MFT", false);
  systemData(mft, mftClusters * m_clusterSize, s.mftRuns);
  Entry& mirr = system(1, u"$MFTMirr", false);
  systemData(mirr, 4096, {{mirrClusters, m_params.mftMirrLcn}});
  Entry& log = system(2, u"$LogFile", false);
  systemData(log, 256 * 1024, allocateSystem(256 * 1024));
  system(3, u"$Volume", false);
  Entry& attrDef = system(4, u"$AttrDef", false);
  systemData(attrDef, 0xA00, allocateSystem(0xA00));
  system(5, u".", true);
  Entry& bitmap = system(6, u"$Bitmap", false);
  const std::uint64_t bitmapBytes = align8((s.totalClusters + 7) / 8);
  s.bitmapRuns = allocateSystem(bitmapBytes);
  systemData(bitmap, bitmapBytes, s.bitmapRuns);
  Entry& boot = system(7, u"$Boot", false);
  systemData(boot, 8192, {{bootClusters, 0}});
  system(8, u"$BadClus", false);
  system(9, u"$Secure", false);
  Entry& upcaseFile = system(10, u"$UpCase", false);
  const std::vector<Run> upcaseRuns = allocateSystem(0x20000);
  systemData(upcaseFile, 0x20000, upcaseRuns);
  system(11, u"$Extend", true);
  const std::uint64_t mftBitmapBytes = align8((m_params.mftRecords + 7) / 8);
  s.mftBitmapRuns = allocateSystem(mftBitmapBytes);
  if (s.error) return;

  // $UpCase and $AttrDef contents.
  ImageBytes table(0x20000);
  // One 16-bit entry for each UTF-16 unit, 65536 in all, which fills the 0x20000 bytes exactly.
  for (std::uint32_t c = 0; c < 0x10000; ++c) disk::put16(table, 2 * c, upcase(static_cast<char16_t>(c)));
  writeRuns(s, m_clusterSize, upcaseRuns, table);
  struct Def { const char16_t* name; std::uint32_t type; std::uint32_t flags; std::uint64_t min, max; };
  const Def defs[] = {
      {u"$STANDARD_INFORMATION", 0x10, 0x40, 0x30, 0x48}, {u"$ATTRIBUTE_LIST", 0x20, 0x80, 0, ~0ull},
      {u"$FILE_NAME", 0x30, 0x42, 0x44, 0x242},           {u"$OBJECT_ID", 0x40, 0x40, 0, 0x100},
      {u"$SECURITY_DESCRIPTOR", 0x50, 0x80, 0, ~0ull},    {u"$VOLUME_NAME", 0x60, 0x40, 2, 0x100},
      {u"$VOLUME_INFORMATION", 0x70, 0x40, 0xC, 0xC},     {u"$DATA", 0x80, 0, 0, ~0ull},
      {u"$INDEX_ROOT", 0x90, 0x40, 0, ~0ull},             {u"$INDEX_ALLOCATION", 0xA0, 0x80, 0, ~0ull},
      {u"$BITMAP", 0xB0, 0x80, 0, ~0ull},                 {u"$REPARSE_POINT", 0xC0, 0x80, 0, 0x4000},
      {u"$EA_INFORMATION", 0xD0, 0x40, 8, 8},             {u"$EA", 0xE0, 0, 0, 0x10000},
      {u"$LOGGED_UTILITY_STREAM", 0x100, 0x80, 0, 0x10000}};
  // Room for 16 definitions of 0xA0 bytes. The 15 above use 0x960, and the zeroed last slot ends
  // the table.
  ImageBytes defTable(0xA00);
  std::size_t off = 0;
  for (const Def& d : defs) {
    const std::u16string_view name(d.name);
    for (std::size_t i = 0; i < name.size(); ++i) disk::put16(defTable, off + 2 * i, name[i]);
    disk::put32(defTable, off + 0x80, d.type);
    disk::put32(defTable, off + 0x88, d.type == 0x30 ? 1 : 0);
    disk::put32(defTable, off + 0x8C, d.flags);
    disk::put64(defTable, off + 0x90, d.min);
    disk::put64(defTable, off + 0x98, d.max);
    off += 0xA0;
  }
  writeRuns(s, m_clusterSize, attrDef.runs, defTable);
}

// The move operations and the destructor are defaulted after State is defined, since destroying a
// State needs its full type.
NtfsBuilder::NtfsBuilder(NtfsBuilder&&) noexcept = default;
NtfsBuilder& NtfsBuilder::operator=(NtfsBuilder&&) noexcept = default;
NtfsBuilder::~NtfsBuilder() = default;

disk::Result<std::uint32_t> NtfsBuilder::addFolder(std::uint32_t parent, std::string_view name, bool deleted) {
  FileOptions options;
  options.deleted = deleted;
  options.attributes = 0;
  State& s = *m_state;
  if (s.error) return *s.error;
  if (s.nextRecord >= s.entries.size()) return fault("the MFT is full");
  const std::uint32_t record = s.nextRecord;
  auto placed = place(record, parent, name, true, {}, options);
  // The record number is used up only on success, so after a failed add the next one gets the same
  // record.
  if (placed) ++s.nextRecord;
  return placed;
}

disk::Result<std::uint32_t> NtfsBuilder::addFile(std::uint32_t parent, std::string_view name, disk::ByteSpan content,
                                                 const FileOptions& options) {
  State& s = *m_state;
  if (s.error) return *s.error;
  if (s.nextRecord >= s.entries.size()) return fault("the MFT is full");
  const std::uint32_t record = s.nextRecord;
  auto placed = place(record, parent, name, false, content, options);
  if (placed) ++s.nextRecord;
  return placed;
}

// Puts a new file into a record that is already in use. The folder lists and the cluster map are
// changed in place() only once the new entry is complete, so a failure there leaves the former
// occupant in its record.
disk::Result<std::uint32_t> NtfsBuilder::reuseRecord(std::uint32_t record, std::uint32_t parent, std::string_view name,
                                                     disk::ByteSpan content, const FileOptions& options) {
  State& s = *m_state;
  if (s.error) return *s.error;
  if (record < kFirstUserRecord || record >= s.nextRecord || !s.entries[record].used) {
    return fault("only a record already given out can be reused");
  }
  return place(record, parent, name, false, content, options);
}

// Takes effect in build(): the record stays zero, its bit in the MFT bitmap follows from that, and
// its folder's index skips it. Its clusters keep their marks, so the data remains allocated
// without an owner.
disk::Outcome NtfsBuilder::destroyRecord(std::uint32_t record) {
  State& s = *m_state;
  if (s.error) return *s.error;
  if (record < kFirstUserRecord || record >= s.nextRecord) return fault("only a user record can be destroyed");
  s.entries[record].destroyed = true;
  return {};
}

disk::Result<std::uint32_t> NtfsBuilder::place(std::uint32_t record, std::uint32_t parent, std::string_view name,
                                               bool isDirectory, disk::ByteSpan content, const FileOptions& options) {
  State& s = *m_state;
  if (s.finished) return fault("the volume is already built");
  if (parent >= s.entries.size() || !s.entries[parent].used || !s.entries[parent].isDirectory) {
    return fault("the parent is not a folder of this volume");
  }
  // The entry is built on the side and moved into the table at the end, so an early return does
  // not leave a half-filled record behind.
  Entry e;
  e.used = true;
  e.isDirectory = isDirectory;
  e.deleted = options.deleted;
  e.name = utf8ToUtf16(name);
  e.dosName = utf8ToUtf16(options.dosName);
  e.dosFirst = options.dosNameFirst;
  // Lengths count UTF-16 units, not UTF-8 bytes. Twelve is an 8.3 name with its dot.
  if (e.name.empty() || e.name.size() > 255 || e.dosName.size() > 12) return fault("a name of 1 to 255 characters");
  e.parent = parent;
  // A deleted folder's sequence moved on when it was freed; its children still name the former.
  const Entry& folder = s.entries[parent];
  e.parentSequence = static_cast<std::uint16_t>(folder.deleted && folder.sequence > 1 ? folder.sequence - 1 : folder.sequence);
  // Times count 100 ns units, so the default puts record n at n minutes after baseTime, which
  // gives each record its own time.
  e.time = options.time.value_or(m_params.baseTime + std::uint64_t{record} * 600'000'000ull);
  e.attributes = options.attributes;
  // A first use starts at 1; reusing a record with sequence 1 gives 2, or 3 when the new file is
  // deleted at once. References made to the former occupant then no longer match.
  e.sequence = static_cast<std::uint16_t>(s.entries[record].used ? s.entries[record].sequence + 1 : 1);
  if (options.deleted) ++e.sequence;  // freeing a record moves its sequence on
  if (e.sequence == 0) e.sequence = 1;

  if (!isDirectory) {
    e.realSize = content.size();
    // Adds up the record header, $STANDARD_INFORMATION, the end marker and the names, as build()
    // will write them. An 8-character name without a DOS name makes 272 bytes, which leaves room
    // for 728 bytes of data in a 1024-byte record.
    const std::size_t fixed = 0x38 + 0x60 + 8 + align8(0x18 + 0x42 + 2 * e.name.size()) +
                              (e.dosName.empty() ? 0 : align8(0x18 + 0x42 + 2 * e.dosName.size()));
    const bool fits = fixed + align8(0x18 + content.size()) <= detail::kRecordSize;
    bool resident = options.form == DataForm::Resident ||
                    (options.form == DataForm::Auto && options.sparse.empty() && options.fragments <= 1 && fits &&
                     options.sparseTailClusters == 0);
    // Auto falls back to clusters when the data is too big, but an explicit request for resident
    // data fails instead.
    if (resident && !fits) return fault("the data does not fit in the record");
    e.resident = resident;
    if (resident) {
      e.residentData.assign(content.begin(), content.end());
      e.allocatedSize = content.size();
    } else {
      const std::uint64_t clusters = clustersFor(content.size(), m_clusterSize);
      auto runs = layOut(s, clusters, options.fragments, options.backwardFragments, options.sparse);
      if (!runs) return runs.error();
      e.runs = std::move(runs.value());
      e.allocatedSize = clusters * m_clusterSize;
      if (!options.sparse.empty()) e.dataFlags = 0x8000;
      if (options.sparseTailClusters) {
        // The tail adds length without using clusters, and the file's size grows to the whole
        // allocation. 5000 bytes in 4096-byte clusters with a tail of 10 give 12 clusters, so both
        // sizes are 49152.
        e.runs.push_back({options.sparseTailClusters, std::nullopt});
        e.allocatedSize += options.sparseTailClusters * m_clusterSize;
        e.realSize = e.allocatedSize;
        e.dataFlags = 0x8000;
      }
      e.dataFlags = static_cast<std::uint16_t>(e.dataFlags | options.dataFlags);
      writeRuns(s, m_clusterSize, e.runs, content);
      // The clusters of a deleted file hold its content and stay taken but are not marked in use,
      // so $Bitmap shows them free while later files still cannot overwrite them.
      markRuns(s, e.runs, !options.deleted);
    }
  }
  if (s.entries[record].used) {
    std::vector<std::uint32_t>& siblings = s.entries[s.entries[record].parent].children;
    // Removed from the former folder before the record is added to the new one; otherwise reuse
    // within the same folder would list the file twice.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), record), siblings.end());
    // The former occupant's live clusters are freed; its bytes stay until overwritten.
    for (const Run& r : s.entries[record].runs) {
      // taken stays set, so the builder does not hand these clusters out again. The new file's
      // runs were allocated while they were taken, so clearing them here cannot touch its marks.
      if (r.lcn) std::fill_n(s.inUse.begin() + static_cast<std::ptrdiff_t>(*r.lcn), r.length, 0);
    }
  }
  // Applied last so that it overrides the size worked out above; the data and allocation are not
  // changed.
  if (options.recordedSize) e.realSize = *options.recordedSize;
  s.entries[record] = std::move(e);
  if (record != parent) s.entries[parent].children.push_back(record);
  return record;
}

// Lists the stored runs in file order and leaves out holes; resident data gives an empty list.
// After a reuse it answers for the new occupant, so the former runs have to be read before it.
std::vector<std::pair<std::uint64_t, std::uint64_t>> NtfsBuilder::clusterRunsOf(std::uint32_t record) const {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  if (record >= m_state->entries.size()) return out;
  for (const Run& r : m_state->entries[record].runs) {
    if (r.lcn) out.emplace_back(*r.lcn, r.length);
  }
  return out;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> NtfsBuilder::mftRuns() const {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const Run& r : m_state->mftRuns) out.emplace_back(*r.lcn, r.length);
  return out;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> NtfsBuilder::mftBitmapRuns() const {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const Run& r : m_state->mftBitmapRuns) out.emplace_back(*r.lcn, r.length);
  return out;
}

disk::Result<ImageBytes> NtfsBuilder::build() {
  State& s = *m_state;
  if (s.error) return *s.error;
  if (s.finished) return fault("the volume is already built");
  // Set before the work starts, because the steps below change the State: a build that fails
  // cannot be repeated, and place() refuses new files from here on.
  s.finished = true;
  const std::uint32_t records = m_params.mftRecords;

  // The root lists the system files as its children too.
  for (std::uint32_t r = 0; r < 12; ++r) s.entries[kRootRecord].children.push_back(r);

  // Records are gathered here by number and written at the end, so the loop need not know how the
  // MFT is split into runs.
  std::vector<std::array<std::uint8_t, detail::kRecordSize>> mft(records);
  std::vector<std::uint8_t> recordInUse(records, 0);
  for (std::uint32_t r = 0; r < records; ++r) {
    Entry& e = s.entries[r];
    // An unused record is still written as a valid record without the in-use flag. A destroyed one
    // is skipped and stays all zero, without even a signature.
    if (!e.used || e.destroyed) {
      if (!e.destroyed) {
        RecordWriter blank(r, 0, 0);
        mft[r] = blank.finish(1);
      }
      continue;
    }
    const bool live = !e.deleted;
    recordInUse[r] = live ? 1 : 0;
    // Flag 1 means in use and 2 a folder, so a deleted folder keeps 2 and can still be recognised
    // as one.
    RecordWriter w(r, e.sequence, static_cast<std::uint16_t>((live ? 1 : 0) | (e.isDirectory ? 2 : 0)));
    // Attributes are added in rising order of type, as NTFS keeps them in a record. ok carries the
    // first failure to the check below, and the && skips the remaining additions.
    bool ok = w.addResident(kAttrStandardInfo, {}, standardInformation(e));
    for (const auto& [value, ns] : fileNames(e)) ok = ok && w.addResident(kAttrFileName, {}, value, true);
    if (r == 3) {
      const std::u16string label = utf8ToUtf16(m_params.label);
      std::vector<std::uint8_t> name(2 * label.size());
      for (std::size_t i = 0; i < label.size(); ++i) disk::put16(name, 2 * i, label[i]);
      std::vector<std::uint8_t> info(12);
      disk::put8(info, 8, 3);
      disk::put8(info, 9, 1);
      ok = ok && w.addResident(kAttrVolumeName, {}, name) && w.addResident(kAttrVolumeInfo, {}, info);
    }
    if (!e.isDirectory) {
      if (e.resident) {
        ok = ok && w.addResident(kAttrData, {}, e.residentData);
      } else {
        ok = ok && w.addNonResident(kAttrData, {}, e.runs, e.allocatedSize, e.realSize, e.dataFlags);
      }
      // The MFT carries the bitmap of its own records as a second attribute; its bits are filled
      // in after the loop, when the state of each record is known.
      if (r == 0) {
        const std::uint64_t bytes = align8((records + 7) / 8);
        ok = ok && w.addNonResident(kAttrBitmap, {}, s.mftBitmapRuns,
                                    clustersFor(bytes, m_clusterSize) * m_clusterSize, bytes);
      }
    } else {
      // The index of the live children whose parent reference still names this record.
      IndexLevel level;
      // A deleted folder gets an empty index, so its former children can be found only through
      // their own parent references.
      if (live) {
        for (std::uint32_t c : e.children) {
          const Entry& child = s.entries[c];
          // The sequence test drops children that name an earlier user of this record number.
          if (!child.used || child.destroyed || child.deleted || child.parent != r ||
              child.parentSequence != e.sequence) {
            continue;
          }
          for (const auto& [value, ns] : fileNames(child)) {
            IndexEntry ie;
            ie.reference = c | (std::uint64_t{child.sequence} << 48);
            ie.key = value;
            // Each name is sorted by itself, so the long and the short name of one file are
            // separate entries that may lie far apart but share a reference.
            ie.sortName = ns == kNamespaceDos ? child.dosName : child.name;
            level.entries.push_back(std::move(ie));
          }
        }
        std::sort(level.entries.begin(), level.entries.end(),
                  [](const IndexEntry& a, const IndexEntry& b) { return lessUpcased(a.sortName, b.sortName); });
      }
      std::vector<IndexBlock> blocks;
      // Room in the record for the root beside the allocation and bitmap attributes.
      const std::size_t rootRoom = w.freeBytes() > 0x100 ? w.freeBytes() - 0x100 : 0;
      // Each pass packs the level into blocks and leaves only separators for the root. The least
      // result is a lone end entry with a child pointer, 0x58 bytes with the headers, so a room of
      // 0x80 is enough for the loop to end.
      if (rootRoom < 0x80) return fault("a folder record has no room for its index");
      while (0x20 + 0x20 + levelSize(level) > rootRoom) level = packLevel(level, blocks);
      // Child pointers count blocks; on disk they are VCNs (clusters when clusters are at most
      // a block, else 512-byte units).
      const std::uint64_t vcnUnit = m_clusterSize <= kIndexBlockSize ? kIndexBlockSize / m_clusterSize : 8;
      // Block 3 becomes VCN 3 with 4096-byte clusters, 12 with 1024-byte clusters, and 24 with
      // 8192-byte clusters, where the unit is 512 bytes. Root, blocks and block headers must use
      // the same scale.
      for (IndexEntry& ie : level.entries) {
        if (ie.child) ie.child = *ie.child * vcnUnit;
      }
      if (level.endChild) level.endChild = *level.endChild * vcnUnit;
      ok = ok && w.addResident(kAttrIndexRoot, kI30, indexRootValue(level, m_clusterSize));
      if (!blocks.empty()) {
        const std::uint64_t bytes = blocks.size() * kIndexBlockSize;
        const std::uint64_t clusters = clustersFor(bytes, m_clusterSize);
        const auto lcn = allocate(s, clusters);
        if (!lcn) return fault("the NTFS volume is full");
        markClusters(s, *lcn, clusters, true);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
          disk::MutableByteSpan block(s.volume.data() + *lcn * m_clusterSize + b * kIndexBlockSize,
                                      kIndexBlockSize);
          IndexBlock copy = blocks[b];
          for (IndexEntry& ie : copy.entries) {
            if (ie.child) ie.child = *ie.child * vcnUnit;
          }
          if (copy.endChild) copy.endChild = *copy.endChild * vcnUnit;
          putIndexBlock(block, b * vcnUnit, copy);
        }
        std::vector<std::uint8_t> used(8, 0);
        for (std::size_t b = 0; b < blocks.size() && b < 64; ++b) used[b / 8] |= static_cast<std::uint8_t>(1u << (b % 8));
        // The two sizes differ when a cluster is larger than a block: one block in an 8192-byte
        // cluster has 4096 bytes of real size.
        ok = ok && w.addNonResident(kAttrIndexAllocation, kI30, {{clusters, *lcn}}, clusters * m_clusterSize, bytes);
        ok = ok && w.addResident(kAttrBitmap, kI30, used);
      }
    }
    if (!ok) return fault("a record of the NTFS volume overflows its 1024 bytes");
    mft[r] = w.finish(static_cast<std::uint16_t>(r % 0xFFFE + 1));
  }

  // $Bitmap and the MFT's record bitmap.
  ImageBytes bitmapBytes(align8((s.totalClusters + 7) / 8));
  for (std::uint64_t c = 0; c < s.totalClusters; ++c) {
    // The lowest bit comes first: cluster 10 is bit 2 of byte 1.
    if (s.inUse[c]) bitmapBytes[c / 8] |= static_cast<std::uint8_t>(1u << (c % 8));
  }
  writeRuns(s, m_clusterSize, s.bitmapRuns, bitmapBytes);
  ImageBytes mftBitmap(align8((records + 7) / 8));
  for (std::uint32_t r = 0; r < records; ++r) {
    // The first 16 records are reserved by NTFS and count as allocated even where no file uses
    // them.
    if (recordInUse[r] || r < 16) mftBitmap[r / 8] |= static_cast<std::uint8_t>(1u << (r % 8));
  }
  writeRuns(s, m_clusterSize, s.mftBitmapRuns, mftBitmap);

  // The MFT through its own runs, and the mirror of its first four records.
  ImageBytes mftBytes(static_cast<std::size_t>(s.entries[0].realSize), 0);
  for (std::uint32_t r = 0; r < records; ++r) std::copy(mft[r].begin(), mft[r].end(), mftBytes.begin() + r * 1024);
  writeRuns(s, m_clusterSize, s.mftRuns, mftBytes);
  // Copied from the finished records, so that the mirror matches the MFT byte for byte, fixups
  // included.
  std::copy_n(mftBytes.begin(), 4096, s.volume.begin() + static_cast<std::ptrdiff_t>(m_params.mftMirrLcn * m_clusterSize));

  // Boot sector, and its backup in the volume's last sector.
  disk::MutableByteSpan boot(s.volume.data(), kSectorSize);
  const std::uint8_t jump[3] = {0xEB, 0x52, 0x90};
  disk::putBytes(boot, 0, jump, 3);
  disk::putBytes(boot, 3, "NTFS    ", 8);
  disk::put16(boot, 0x0B, kSectorSize);
  disk::put8(boot, 0x0D, m_params.sectorsPerCluster);
  disk::put8(boot, 0x15, 0xF8);
  disk::put16(boot, 0x18, 63);
  disk::put16(boot, 0x1A, 255);
  disk::put32(boot, 0x1C, m_params.hiddenSectors);
  disk::put32(boot, 0x24, 0x00800080);
  // Leaves out the last sector, which holds the backup boot sector and belongs to no cluster.
  disk::put64(boot, 0x28, m_params.totalSectors - 1);
  disk::put64(boot, 0x30, m_params.mftLcn);
  disk::put64(boot, 0x38, m_params.mftMirrLcn);
  // A positive value counts clusters; a negative one is a power of two in bytes. 0xF6 is -10, for
  // 1024 bytes, and 0xF4 below is -12, for 4096.
  disk::put8(boot, 0x40, static_cast<std::uint8_t>(m_clusterSize <= 1024 ? 1024 / m_clusterSize : 0xF6));
  disk::put8(boot, 0x44, static_cast<std::uint8_t>(m_clusterSize <= kIndexBlockSize ? kIndexBlockSize / m_clusterSize : 0xF4));
  disk::put64(boot, 0x48, m_params.serial);
  disk::put16(boot, 0x1FE, 0xAA55);
  // Runs after the last field is set, since the backup has to equal the first sector.
  std::copy(boot.begin(), boot.end(), s.volume.end() - static_cast<std::ptrdiff_t>(kSectorSize));
  return std::move(s.volume);
}

}  // namespace vartena::sample
