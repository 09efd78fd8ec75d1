#include "ntfs/mft_scan.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <thread>

#include "filters/filter.h"
#include "filters/filter_settings.h"
#include "ntfs/file_record.h"
#include "tree/filetime.h"
#include "tree/listing.h"
#include "tree/names_file.h"
#include "tree/record_names.h"
#include "tree/record_pieces.h"
#include "ntfs/record_read_ahead.h"
#include "tree/result_file.h"
#include "ntfs/split_name_records.h"
#include "tree/tree_link.h"
#include "ntfs/update_sequence.h"

namespace vartena::ntfs {
namespace {

using tree::bump;

constexpr std::size_t kTransferBytes = 0x2000000;  // 32 MiB, the most one transfer may take
// The record runs stream in 512 KiB transfers. Where the device's reads may overlap (image files
// and block devices, read with pread) up to six readers share them, and each decodes the
// transfer it read while it is still in its processor's cache: out of the page cache, copying
// the bytes and decoding them cost about the same, and neither keeps up with one disk read
// stream on one core. Elsewhere one reader reads ahead while the scan decodes. Transfers of this
// size already run at a disk's full rate. Four transfers in hand per reader let the others go
// on while one is held up (a busy machine, a slow sector) and the scan takes results in order;
// with the decoding on the readers a transfer in hand costs only its results (about 70 KiB).
constexpr std::size_t kReadAheadTransferBytes = 0x80000;
constexpr std::size_t kMostReaders = 6;
constexpr std::size_t kTransfersInHandPerReader = 4;
static_assert(kReadAheadTransferBytes <= kTransferBytes);
constexpr std::size_t kTransferSectors = kTransferBytes / disk::kSectorSize;
constexpr std::uint32_t kFirstUserRecord = 30;

// Unformat: records found sector by sector on a formatted volume (RecordSearch).
enum class ScanMode { LogicalDisk, Fragments, Chains, Unformat };

// A read is whole only when the device gave every byte asked for: a read that runs past the end of
// the device (which the device answers with zeros) is as unreadable as a failed one.
bool readWholly(disk::SectorDevice& device, disk::Lba lba, std::span<std::uint8_t> bytes) {
  const disk::TransferResult r = device.read(lba, bytes);
  return r.ok && r.bytes == bytes.size();
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool isMftName(std::string_view name) { return name == "$MFT" || name == "$MFTMirr"; }

// What the unformat search leaves out besides the scans' system names: the MFT's own records and
// the volume's housekeeping folders, matched by their full names so that a user's "Systems.doc"
// or "$Delivery.xls" stays.
bool isUnformatSkippedName(std::string_view name) {
  return isMftName(name) || name == "$RmMetadata" || name == "$Deleted" || name == "System Volume Information";
}

// Sets the finished flag on every way out of a scan.
struct FinishGuard {
  tree::ScanCounters& counters;
  ~FinishGuard() { counters.markFinished(); }
};

// What the records of one stretch add to the ScanCounters, counted in plain words by the thread
// that decodes the stretch and added to the shared counters when the stretch is taken, in order.
struct RecordCounts {
  std::uint32_t existingFound = 0;
  std::uint32_t deletedFound = 0;
  std::uint32_t existingSelected = 0;
  std::uint32_t deletedSelected = 0;
  std::uint32_t existingFolders = 0;
  std::uint32_t deletedFolders = 0;
  std::uint64_t existingFoundBytes = 0;
  std::uint64_t deletedFoundBytes = 0;
  std::uint64_t existingSelectedBytes = 0;
  std::uint64_t deletedSelectedBytes = 0;
  std::uint64_t recordsProcessed = 0;
  std::uint32_t lowestLcn = 0xFFFFFFFFu;
  std::uint32_t highestLcn = 0;
  std::uint64_t unreadableRecords = 0;
  // $MFT records in the root: a new MFT generation starts at each whose creation time differs
  // from the one before it. The first one's time decides against the stretch before.
  std::uint32_t mftGenerations = 0;
  bool sawMft = false;
  std::uint64_t firstMftCreation = 0;
  std::uint64_t lastMftCreation = 0;
};

void bump(std::uint32_t& counter, std::uint32_t v) { counter += v; }
void bump(std::uint64_t& counter, std::uint64_t v) { counter += v; }

// Adds the counts of the stretch that follows everything added so far. `last` carries the $MFT
// seen last across stretches.
void addCounts(tree::ScanCounters& c, const RecordCounts& n, RecordCounts& last) {
  bump(c.existingFound, n.existingFound);
  bump(c.deletedFound, n.deletedFound);
  bump(c.existingSelected, n.existingSelected);
  bump(c.deletedSelected, n.deletedSelected);
  bump(c.existingFolders, n.existingFolders);
  bump(c.deletedFolders, n.deletedFolders);
  bump(c.existingFoundBytes, n.existingFoundBytes);
  bump(c.deletedFoundBytes, n.deletedFoundBytes);
  bump(c.existingSelectedBytes, n.existingSelectedBytes);
  bump(c.deletedSelectedBytes, n.deletedSelectedBytes);
  bump(c.unreadableRecords, n.unreadableRecords);
  constexpr auto r = std::memory_order_relaxed;
  if (n.lowestLcn < c.lowestLcn.load(r)) c.lowestLcn.store(n.lowestLcn, r);
  if (n.highestLcn > c.highestLcn.load(r)) c.highestLcn.store(n.highestLcn, r);
  if (n.sawMft) {
    const bool same = last.sawMft && n.firstMftCreation == last.lastMftCreation;
    bump(c.mftGenerations, n.mftGenerations - (same ? 1u : 0u));
    last.sawMft = true;
    last.lastMftCreation = n.lastMftCreation;
  }
  // Last, so that a progress reader that sees the records processed sees what they counted.
  bump(c.recordsProcessed, n.recordsProcessed);
}

// The pieces of split names one stretch of records showed, as SplitNameRecords takes them; they
// go into the scan's SplitNameRecords in the stretches' order, so that the pairs come out as
// from one pass over every record.
struct SplitNotes {
  struct Base {
    std::uint32_t recordNumber;
    std::uint16_t sequence;
    bool inUse;
    disk::Lba lba;
  };
  struct Name {
    std::uint64_t baseReference;
    disk::Lba lba;
  };
  std::vector<Base> bases;
  std::vector<Name> names;

  void noteBase(std::uint32_t recordNumber, std::uint16_t sequence, bool inUse, disk::Lba lba) {
    bases.push_back({recordNumber, sequence, inUse, lba});
  }
  void noteNameRecord(std::uint64_t baseReference, disk::Lba lba) { names.push_back({baseReference, lba}); }
  void reserve(std::size_t records) {
    bases.reserve(records);
    names.reserve(records);
  }
  void clear() {
    bases.clear();
    names.clear();
  }
  void addTo(SplitNameRecords& split) const {
    for (const Base& b : bases) split.noteBase(b.recordNumber, b.sequence, b.inUse, b.lba);
    for (const Name& n : names) split.noteNameRecord(n.baseReference, n.lba);
  }
};

class FoundRecords;

// The per-record processing shared by the modes: decode, classify, count, filter, keep.
// One processor per decoding thread: it keeps into the table it is given and counts in plain
// words until its counts are taken.
class RecordProcessor {
 public:
  RecordProcessor(const NtfsVolumeParams& volume, const filters::FilterSettings& filter, ScanMode mode)
      : m_volume(volume), m_filter(filter), m_mode(mode) {}

  // The records processed next are kept in `kept`, their full names in a new stretch of the
  // processor's names (one per kept record); the pieces of split names they show are noted in
  // `split`.
  void target(std::vector<tree::TreeRecordBytes>& kept, SplitNotes* split) {
    m_records = &kept;
    m_split = split;
    m_names.begin();
  }
  // The full names of the records kept since target(); empty once names could not have the
  // memory (namesLost).
  tree::NameStretch keptNames() const { return m_namesLost ? tree::NameStretch{} : m_names.stretch(); }
  bool namesLost() const { return m_namesLost; }
  // The names' memory, for the table once every stretch has been taken.
  tree::NameArena takeNames() { return std::move(m_names); }
  void process(std::span<std::uint8_t> record, disk::Lba lba);
  // process() for a record that may be found more than once (the unformat search): a record in
  // use whose number, sequence number and creation time were seen before is left out.
  void processOnce(std::span<std::uint8_t> record, disk::Lba lba, FoundRecords& seen);
  // Takes the files whose names lie in extension records, once every record has been seen.
  void processSplitRecords(disk::SectorDevice& device, SplitNameRecords& split);
  // What the records processed since the last call counted.
  RecordCounts takeCounts() {
    const RecordCounts counts = m_counters;
    m_counters = RecordCounts{};
    return counts;
  }

 private:
  void accept(disk::Lba lba);
  bool acceptsLink(std::size_t link);  // a link beyond the first
  void noteSplitPiece(std::span<const std::uint8_t> record, std::uint8_t code, disk::Lba lba);
  void keep(disk::Lba lba, std::size_t link = 0);

  const NtfsVolumeParams& m_volume;
  const filters::FilterSettings& m_filter;
  ScanMode m_mode;
  FileRecordInfo m_info;  // reused: the decoder resets it on every call
  std::span<const std::uint8_t> m_nameBytes;  // the bytes m_info's names lie in
  LinkName m_link;        // the names of a hard link beyond the first
  std::vector<tree::TreeRecordBytes>* m_records = nullptr;
  tree::NameArena m_names;
  bool m_namesLost = false;
  SplitNotes* m_split = nullptr;
  RecordCounts m_counters;
};

void RecordProcessor::process(std::span<std::uint8_t> record, disk::Lba lba) {
  bump(m_counters.recordsProcessed, std::uint64_t{1});
  const std::uint8_t code = decodeFileRecord(record, m_info);
  if (code != 0) {
    if (code == kErrNoFileName || code == kErrNoStandardInformation) noteSplitPiece(record, code, lba);
    return;
  }
  m_nameBytes = record;
  accept(lba);
}

// The records a search has taken, by number, sequence number and creation time: an open-addressing
// set that grows by doubling, so that a record found costs no allocation of its own.
class FoundRecords {
 public:
  // True when the record was not in the set (it is now).
  bool insert(std::uint32_t number, std::uint16_t sequence, std::uint64_t created) {
    if ((m_used + 1) * 4 > m_slots.size() * 3) grow();
    if (place(Key{number, sequence, false, created})) {
      ++m_used;
      return true;
    }
    return false;
  }

 private:
  struct Key {
    std::uint32_t number = 0;
    std::uint16_t sequence = 0;
    bool used = false;
    std::uint64_t created = 0;
  };
  static std::size_t hashOf(const Key& k) {
    std::uint64_t h = (std::uint64_t{k.number} << 16 | k.sequence) * 0x9E3779B97F4A7C15ULL;
    h ^= k.created * 0xC2B2AE3D27D4EB4FULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  bool place(Key key) {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
      Key& slot = m_slots[i];
      if (!slot.used) {
        key.used = true;
        slot = key;
        return true;
      }
      if (slot.number == key.number && slot.sequence == key.sequence && slot.created == key.created) return false;
    }
  }
  void grow() {
    std::vector<Key> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 1024 : old.size() * 2, Key{});
    for (const Key& k : old)
      if (k.used) place(k);
  }
  std::vector<Key> m_slots;
  std::size_t m_used = 0;
};

void RecordProcessor::processOnce(std::span<std::uint8_t> record, disk::Lba lba, FoundRecords& seen) {
  bump(m_counters.recordsProcessed, std::uint64_t{1});
  const std::uint8_t code = decodeFileRecord(record, m_info);
  if (code != 0) {
    if (code == kErrNoFileName || code == kErrNoStandardInformation) noteSplitPiece(record, code, lba);
    return;
  }
  if (!m_info.inUse) return;
  if (!seen.insert(m_info.recordNumber, disk::le16(record, 0x10), m_info.times[static_cast<int>(FileTime::Creation)]))
    return;
  m_nameBytes = record;
  accept(lba);
}

void RecordProcessor::noteSplitPiece(std::span<const std::uint8_t> record, std::uint8_t code, disk::Lba lba) {
  if (m_split == nullptr) return;
  const std::uint64_t baseReference = baseRecordReference(record);
  if (code == kErrNoFileName) {
    if (m_info.hasAttributeList && baseReference == 0)
      m_split->noteBase(m_info.recordNumber, disk::le16(record, 0x10), m_info.inUse, lba);
  } else if (baseReference != 0 && (findFileNameAttribute(record) != 0 || findFreedFileNameAttribute(record) != 0)) {
    m_split->noteNameRecord(baseReference, lba);
  }
}

void RecordProcessor::processSplitRecords(disk::SectorDevice& device, SplitNameRecords& split) {
  if (!split.hasBases()) return;
  std::array<std::uint8_t, kFileRecordSize> base{};
  std::array<std::uint8_t, kFileRecordSize> name{};
  for (const SplitNameRecords::Pair& pair : split.pairs()) {
    if (!readWholly(device, pair.baseLba, base) || !readWholly(device, pair.nameLba, name)) continue;
    if (decodeFileRecord(base, m_info) != kErrNoFileName) continue;
    if (!disk::bytesEqual(disk::ByteSpan(name), 0, "FILE", 4) || !applyUpdateSequence(name, disk::le16(name, 0x04))) continue;
    if (decodeFileRecordNamedBy(base, name, m_info) != 0) continue;
    m_nameBytes = name;
    accept(pair.baseLba);
  }
}

void RecordProcessor::accept(disk::Lba lba) {
  FileRecordInfo& info = m_info;
  const std::string_view name = info.longNameView();
  if (m_mode == ScanMode::Unformat) {
    if (!info.inUse) return;
    // A root folder is a folder even where its flags no longer say so.
    if (name == ".") {
      info.isDirectory = true;
      bump(m_counters.existingFolders, std::uint32_t{1});
      keep(lba);
      return;
    }
    if (isUnformatSkippedName(name)) return;
  }
  if (tree::isNtfsSystemName(name)) return;

  if (info.recordNumber >= kFirstUserRecord && info.runCount != 0) {
    const auto low = static_cast<std::uint32_t>(info.lowestLcn);
    const auto high = static_cast<std::uint32_t>(info.highestEnd);
    m_counters.lowestLcn = std::min(m_counters.lowestLcn, low);
    m_counters.highestLcn = std::max(m_counters.highestLcn, high);
  }

  if (info.isDirectory) {
    // A folder is known by its record number: it keeps its first name only.
    bump(info.inUse ? m_counters.existingFolders : m_counters.deletedFolders, std::uint32_t{1});
    keep(lba);
    return;
  }

  const bool mft = isMftName(name);
  const std::uint64_t size = info.realSize;
  if (info.inUse) {
    bump(m_counters.existingFound, std::uint32_t{1});
    if (!mft) bump(m_counters.existingFoundBytes, size);
  } else {
    bump(m_counters.deletedFound, std::uint32_t{1});
    if (!mft) bump(m_counters.deletedFoundBytes, size);
  }
  if (name == "$MFT" && info.parentNumber == tree::kNtfsRootRecord) {
    const std::uint64_t created = info.times[static_cast<int>(FileTime::Creation)];
    if (!m_counters.sawMft) m_counters.firstMftCreation = created;
    if (!m_counters.sawMft || created != m_counters.lastMftCreation) bump(m_counters.mftGenerations, std::uint32_t{1});
    m_counters.sawMft = true;
    m_counters.lastMftCreation = created;
  }

  if (startsWith(name, "$I")) {
    if (m_mode == ScanMode::Fragments) return;
    if ((m_mode == ScanMode::LogicalDisk || m_mode == ScanMode::Unformat) && !m_filter.searchDeleted) return;
  }
  // Every link of a file is an entry of its own folder, taken when the filter takes its name; the
  // file itself is counted once.
  std::uint32_t links =
      filters::filterAcceptsEntry(m_filter, {info.inUse, false, size, info.extensionView(), name}) ? 1u : 0u;
  for (std::size_t k = 1; k < info.linkCount; ++k)
    if (acceptsLink(k)) links |= 1u << k;
  if (links == 0) return;
  if (!mft) {
    if (info.inUse) {
      bump(m_counters.existingSelected, std::uint32_t{1});
      bump(m_counters.existingSelectedBytes, size);
    } else {
      bump(m_counters.deletedSelected, std::uint32_t{1});
      bump(m_counters.deletedSelectedBytes, size);
    }
  }
  if ((size & 0xFFFFFFFFFFULL) == 0) return;
  for (std::size_t k = 0; links != 0; ++k, links >>= 1)
    if ((links & 1u) != 0) keep(lba, k);
}

bool RecordProcessor::acceptsLink(std::size_t link) {
  const FileRecordInfo& info = m_info;
  linkNameOf(m_nameBytes, info, link, m_link);
  return filters::filterAcceptsEntry(m_filter, {info.inUse, false, info.realSize, m_link.extensionView(), m_link.view()});
}

// Writes the entry's TreeRecord straight into the table (a zeroed element), byte by byte as
// TreeRecord lays it out: no temporary record and no copy per kept entry; and its full name into
// the names. A link beyond the first has its own name, extension and folder.
void RecordProcessor::keep(disk::Lba lba, std::size_t link) {
  namespace off = tree::ntfs_offset;
  const FileRecordInfo& info = m_info;
  if (link != 0) linkNameOf(m_nameBytes, info, link, m_link);
  const std::string_view name = link == 0 ? info.longNameView() : m_link.view();
  const char* extension = link == 0 ? info.extension.data() : m_link.extension.data();
  const std::uint32_t parent = link == 0 ? info.parentNumber : info.links[link].parentNumber;
  std::uint16_t utf16Offset = info.longNameUtf16Offset;
  std::uint16_t utf16Length = info.longNameUtf16Length;
  if (link != 0) {
    utf16Offset = info.links[link].utf16Offset;
    utf16Length = info.links[link].utf16Length;
  }
  // A decoding thread may not throw: names that cannot have the memory are given up, every one.
  try {
    if (m_namesLost) {
    } else if (link == 0 && info.longNameAscii) {
      m_names.add(name);  // the single-byte name is the full name
    } else if (utf16Length != 0 && std::size_t{utf16Offset} + 2u * utf16Length <= m_nameBytes.size()) {
      m_names.addUtf16le(m_nameBytes.data() + utf16Offset, utf16Length);
    } else {
      m_names.addCp1251(name);
    }
  } catch (const std::bad_alloc&) {
    m_namesLost = true;
  }
  tree::TreeRecordBytes& r = m_records->emplace_back();
  const auto put40 = [&r](std::size_t low, std::size_t high, std::uint64_t v) {
    disk::put32(r, low, static_cast<std::uint32_t>(v));
    r[high] = static_cast<std::uint8_t>(v >> 32);
  };
  r[off::kMark] = '0';
  std::memcpy(r.data() + off::kExtension, extension, 3);
  put40(off::kRecordLba, off::kRecordLbaHigh, lba);
  put40(off::kSize, off::kSizeHigh, info.isDirectory ? 0 : info.realSize);
  disk::put32(r, off::kRecordNumber, info.recordNumber);
  disk::put32(r, off::kParentNumber, parent);
  char* created = reinterpret_cast<char*>(r.data() + off::kCreated);
  char* modified = reinterpret_cast<char*>(r.data() + off::kModified);
  const std::uint64_t creationTime = info.times[static_cast<int>(FileTime::Creation)];
  const std::uint64_t modificationTime = info.times[static_cast<int>(FileTime::Modification)];
  tree::formatFileTime(creationTime, created);
  // Most files were never changed after they were written: the same minute is the same text.
  if (modificationTime / 600'000'000 == creationTime / 600'000'000) {
    std::memcpy(modified, created, tree::kFileTimeTextSize);
  } else {
    tree::formatFileTime(modificationTime, modified);
  }
  r[off::kSpace] = ' ';
  r[off::kFolder] = info.isDirectory ? tree::kFolderByte : ' ';
  r[off::kDeleted] = info.inUse ? ' ' : tree::kDeletedByte;
  if (info.runCount != 0 && info.firstLcn != kSparseLcn) {
    put40(off::kDataLba, off::kDataLbaHigh, info.firstLcn * m_volume.sectorsPerCluster + m_volume.volumeStart);
  }
  r[off::kRunCount] = info.runCount > 255 ? 255 : static_cast<std::uint8_t>(info.runCount);
  std::memcpy(r.data() + off::kName, name.data(), std::min<std::size_t>(name.size(), off::kNameLength));
  r[off::kCrLf] = '\r';
  r[off::kCrLf + 1] = '\n';
}

// The records of the runs as a table of kept records in pieces and its linking plan, counted into
// the ScanCounters as it fills.
struct ScannedTable {
  tree::RecordPieces records;
  tree::LinkPlan plan;
  tree::RecordNames names;  // one per record of the pieces, while namesWhole
  bool namesWhole = true;
};

// The decoding of one transfer, done by the thread that read it: every record goes through that
// thread's processor into the transfer's own buffer, counts and plan; the kept records are then
// copied into a piece of their exact size, which the scan takes in order without copying again.
// The buffers are sized before the readers start; a reader allocates only the piece, and leaves
// it to the scan when it cannot have the memory.
class DecodeWork final : public RecordReadAhead::ChunkWork {
 public:
  DecodeWork(const NtfsVolumeParams& volume, const filters::FilterSettings& filter, ScanMode mode,
             std::size_t workers, std::size_t slots, std::size_t slotRecords, ScannedTable& table,
             tree::ScanCounters& counters)
      : m_table(table), m_counters(counters) {
    m_processors.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) m_processors.emplace_back(volume, filter, mode);
    m_slots.resize(slots);
    for (Slot& slot : m_slots) {
      slot.kept.reserve(slotRecords);
      slot.plan.reserve(slotRecords);
      slot.split.reserve(slotRecords);
    }
  }

  void work(std::size_t worker, const RecordReadAhead::Chunk& chunk) override {
    Slot& slot = m_slots[chunk.slot];
    slot.kept.clear();
    slot.plan.clear();
    slot.split.clear();
    RecordProcessor& processor = m_processors[worker];
    processor.target(slot.kept, &slot.split);
    std::uint32_t unreadable = 0;
    for (std::size_t k = 0; k < chunk.records(); ++k) {
      if (chunk.readable[k] == 0) {
        ++unreadable;
        continue;
      }
      processor.process(chunk.bytes.subspan(k * kFileRecordSize, kFileRecordSize), chunk.lba + 2 * k);
    }
    slot.counts = processor.takeCounts();
    slot.names = processor.keptNames();
    slot.namesLost = processor.namesLost();
    slot.counts.unreadableRecords += unreadable;
    slot.counts.recordsProcessed += unreadable;
    slot.plan.note(slot.kept, 0, tree::TreeForm::Ntfs);
    slot.piece.reset();
    if (!slot.kept.empty()) {
      slot.piece.reset(new (std::nothrow) tree::TreeRecordBytes[slot.kept.size()]);
      if (slot.piece) std::memcpy(slot.piece.get(), slot.kept.data(), slot.kept.size() * sizeof(tree::TreeRecordBytes));
    }
  }

  // Appends what the chunk's transfer gave to the table and the counters. Where memory ran out
  // the rest is only counted, and the scan's thread hears of it from rethrowIfShort().
  void take(const RecordReadAhead::Chunk& chunk) override {
    Slot& slot = m_slots[chunk.slot];
    const std::size_t count = slot.kept.size();
    if (!m_short) {
      try {
        if (count != 0 && !slot.piece) {
          slot.piece.reset(new tree::TreeRecordBytes[count]);
          std::memcpy(slot.piece.get(), slot.kept.data(), count * sizeof(tree::TreeRecordBytes));
        }
        m_table.plan.append(slot.plan, m_table.records.size());
        m_table.records.adopt(std::move(slot.piece), count);
        slot.split.addTo(m_split);
        appendNames(slot.names, slot.namesLost);
      } catch (const std::bad_alloc&) {
        m_short = true;
      }
    }
    addCounts(m_counters, slot.counts, m_lastMft);
  }

  // After every transfer has been taken: the files whose names lie in extension records, read
  // again by the scan's thread and kept after everything else.
  void takeSplitRecords(disk::SectorDevice& device, std::size_t worker) {
    if (m_short || !m_split.hasBases()) return;
    std::vector<tree::TreeRecordBytes> kept;
    RecordProcessor& processor = m_processors[worker];
    processor.target(kept, nullptr);
    processor.processSplitRecords(device, m_split);
    if (!kept.empty()) {
      tree::LinkPlan plan;
      plan.note(kept, 0, tree::TreeForm::Ntfs);
      m_table.plan.append(plan, m_table.records.size());
      std::unique_ptr<tree::TreeRecordBytes[]> piece(new tree::TreeRecordBytes[kept.size()]);
      std::memcpy(piece.get(), kept.data(), kept.size() * sizeof(tree::TreeRecordBytes));
      m_table.records.adopt(std::move(piece), kept.size());
      appendNames(processor.keptNames(), processor.namesLost());
    }
    addCounts(m_counters, processor.takeCounts(), m_lastMft);
  }
  // The full names of the records just added to the table. Names that cannot have the memory
  // are left out altogether, so that none is ever taken for another record's: the names file
  // then names every record by its single-byte name.
  void appendNames(const tree::NameStretch& names, bool lost) {
    if (lost) m_table.namesWhole = false;
    if (!m_table.namesWhole) return;
    try {
      m_table.names.append(names);
    } catch (const std::bad_alloc&) {
      m_table.namesWhole = false;
    }
  }

  // The decoders' names' memory goes to the table, whose stretches point into it.
  void handOverNames() {
    try {
      for (RecordProcessor& processor : m_processors) m_table.names.adopt(processor.takeNames());
    } catch (const std::bad_alloc&) {
      m_table.namesWhole = false;
    }
    if (!m_table.namesWhole) m_table.names.clear();
  }

  // The table could not hold every kept record: as when a table of one block cannot grow.
  void rethrowIfShort() const {
    if (m_short) throw std::bad_alloc();
  }

 private:
  struct Slot {
    std::vector<tree::TreeRecordBytes> kept;
    std::unique_ptr<tree::TreeRecordBytes[]> piece;
    tree::NameStretch names;  // the full names of `kept`, one each, in the decoder's arena
    bool namesLost = false;
    RecordCounts counts;
    tree::LinkPlan plan;
    SplitNotes split;
  };
  ScannedTable& m_table;
  tree::ScanCounters& m_counters;
  std::vector<RecordProcessor> m_processors;
  std::vector<Slot> m_slots;
  RecordCounts m_lastMft;
  SplitNameRecords m_split;
  bool m_short = false;
};

// The processors this process may run on (fewer than the machine has where its affinity is
// limited, as in a container).
std::size_t usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// The readers for a device: several where its reads may overlap, as many as there are processors
// up to kMostReaders (at least two, as a single processor still gains from reading ahead).
std::size_t readersFor(const disk::SectorDevice& device) {
  const bool overlappingReads =
      device.kind() == disk::DeviceKind::ImageFile || device.kind() == disk::DeviceKind::BlockDevice;
  if (!overlappingReads) return 1;
  return std::clamp<std::size_t>(usableProcessors(), 2, kMostReaders);
}

// Reads the runs and decodes their records: where there are several readers, each decodes what it
// read and the results are taken in order by the readers too; else the scan's thread decodes
// while its reader reads ahead. A record that could not be read is counted as processed and lost.
void scanRecordRuns(disk::SectorDevice& device, std::vector<RecordRun> runs, const NtfsVolumeParams& volume,
                    const filters::FilterSettings& filter, ScanMode mode, tree::ScanCounters& counters,
                    ScannedTable& table) {
  std::uint64_t total = 0;
  for (const RecordRun& run : runs) total += run.count;
  const std::size_t readers = readersFor(device);
  const std::size_t buffers = readers > 1 ? readers * kTransfersInHandPerReader : 4;
  const auto slotRecords =
      static_cast<std::size_t>(std::min<std::uint64_t>(total, kReadAheadTransferBytes / kFileRecordSize));
  DecodeWork work(volume, filter, mode, readers + 1, buffers, slotRecords, table, counters);
  if (readers > 1) {
    RecordReadAhead reader(device, std::move(runs), kReadAheadTransferBytes, buffers, readers, &work);
    reader.run();
  } else {
    RecordReadAhead reader(device, std::move(runs), kReadAheadTransferBytes, buffers, readers);
    while (const std::optional<RecordReadAhead::Chunk> chunk = reader.next()) {
      work.work(readers, *chunk);
      work.take(*chunk);
    }
  }
  work.takeSplitRecords(device, readers);
  work.handOverNames();
  work.rethrowIfShort();
}

ScanReport refuse(ScanStatus status, std::string detail = {}) {
  ScanReport report;
  report.status = status;
  report.detail = std::move(detail);
  return report;
}

// The end of a scan over its table in pieces, the table's linking plan and the full names of its
// records (names, when given, hold one per record of the pieces).
ScanReport finishTable(tree::RecordPieces& records, const tree::LinkPlan& plan, const tree::RecordNames* names,
                       const NtfsVolumeParams& volume, const filters::FilterSettings& filter,
                       tree::ScanCounters& counters, const tree::ScanOutput& output) {
  const std::uint64_t unreadable = counters.unreadableRecords.load(std::memory_order_relaxed);
  // One wanted file is enough for a tree; only a scan that selected none has nothing to show, and
  // says so differently when records it could not read may have held the files.
  if (counters.selectedFiles() == 0) {
    ScanReport report = refuse(unreadable != 0 ? ScanStatus::RecordsUnreadable : ScanStatus::NoFileSelected);
    report.unreadableRecords = unreadable;
    return report;
  }
  counters.setStage(tree::ScanStage::CreatingTree);
  const tree::LinkSummary link = tree::linkTree(records, tree::LinkOptions{tree::TreeForm::Ntfs, tree::kNtfsRootRecord}, plan);

  tree::ResultHeader header;
  header.mode = tree::TreeForm::Ntfs;
  tree::fillHeaderCounters(header, counters);
  header.serial = volume.serial;
  header.sectorsPerCluster = volume.sectorsPerCluster;
  header.volumeStart = volume.volumeStart;

  ScanReport report;
  report.resultPath = tree::programFilePath(output.folder, tree::kResultFileName);
  std::unique_ptr<tree::ListingFile> listing;
  if (filter.analyticTextFile) {
    listing = std::make_unique<tree::ListingFile>(tree::programFilePath(output.folder, tree::kListingFileName),
                                            tree::listingHeaderLine(output.language));
  }
  tree::ResultCompanion companion;
  companion.names = names != nullptr && names->size() == records.pieceRecords() ? names : nullptr;
  companion.notes.unreadableRecords = unreadable;
  const disk::Outcome written = tree::writeResultPieces(report.resultPath, header, records, &plan, listing.get(),
                                                        &report.recordsWritten, &companion);
  if (!written) return refuse(ScanStatus::ResultNotWritten, written.error().message);
  report.lostFolders = link.lostFolders;
  report.unreadableRecords = unreadable;
  records.clear();
  return report;
}

// The frame of every scan: the counters start afresh and are marked finished on every way out,
// the volume's disk is opened for reading and handed to scan (which closes it before the tree is
// built). A table that cannot have the memory for every kept record must not end the program (a
// scan runs on a worker thread): the scan then ends without a tree.
template <class Scan>
ScanReport runScan(disk::DiskProvider& disks, const NtfsVolumeParams& volume, tree::ScanCounters& counters, Scan scan) {
  try {
    counters.reset();
    FinishGuard guard{counters};
    auto opened = disks.open(volume.disk, disk::OpenMode::Read);
    if (!opened) return refuse(ScanStatus::DiskUnavailable, opened.error().message);
    return scan(opened.value());
  } catch (const std::bad_alloc&) {
    return refuse(ScanStatus::ResultNotWritten, "not enough memory for the tree of this volume");
  }
}

ScanReport finishTable(ScannedTable& table, const NtfsVolumeParams& volume, const filters::FilterSettings& filter,
                       tree::ScanCounters& counters, const tree::ScanOutput& output) {
  return finishTable(table.records, table.plan, table.namesWhole ? &table.names : nullptr, volume, filter, counters,
                     output);
}

// The first sector past what a scan of the volume may read: the volume's end where it is known,
// the disk's end in any case.
disk::Lba readableEnd(const disk::SectorDevice& device, const NtfsVolumeParams& volume) {
  const disk::Lba diskEnd = device.sizeBytes() / disk::kSectorSize;
  if (volume.volumeSectors == 0 || volume.volumeStart > diskEnd) return diskEnd;
  return std::min(diskEnd, volume.volumeStart + std::min(volume.volumeSectors, diskEnd - volume.volumeStart));
}

// Records that cannot be read at all (their runs lie past the end of the volume or the disk) are
// lost as surely as those on unreadable sectors: counted so, and as processed.
void countLostRecords(tree::ScanCounters& counters, std::uint64_t records) {
  tree::bump(counters.unreadableRecords, records);
  tree::bump(counters.recordsProcessed, records);
}

}  // namespace

ScanReport finishNtfsScan(std::vector<tree::TreeRecordBytes>& records, const NtfsVolumeParams& volume,
                          const filters::FilterSettings& filter, tree::ScanCounters& counters,
                          const tree::ScanOutput& output, const tree::RecordNames* names) {
  tree::RecordPieces table;
  table.view(records);
  tree::LinkPlan plan;
  plan.note(records, 0, tree::TreeForm::Ntfs);
  ScanReport report = finishTable(table, plan, names, volume, filter, counters, output);
  if (report.status == ScanStatus::Done) {
    records.clear();
    records.shrink_to_fit();
  }
  return report;
}

ScanReport scanLogicalDisk(disk::DiskProvider& disks, const NtfsVolumeParams& volume,
                           const filters::FilterSettings& filter, tree::ScanCounters& counters, const tree::ScanOutput& output) {
  return runScan(disks, volume, counters, [&](std::unique_ptr<disk::SectorDevice>& opened) {
    disk::SectorDevice& device = *opened;
    const disk::Lba end = readableEnd(device, volume);

    std::array<std::uint8_t, kFileRecordSize> first{};
    const std::uint32_t spc = volume.sectorsPerCluster;
    const bool inside = spc != 0 && end > volume.volumeStart && volume.mftLcn < (end - volume.volumeStart) / spc;
    const disk::Lba mftLba = inside ? volume.mftLcn * spc + volume.volumeStart : 0;
    if (!inside || mftLba + 2 > end || !readWholly(device, mftLba, first)) {
      return refuse(ScanStatus::MftUnreadable, "the first MFT record cannot be read");
    }
    FileRecordInfo record0;
    if (decodeFileRecord(first, record0) != 0 || !record0.dataNonResident) {
      return refuse(ScanStatus::MftUnreadable, "the first MFT record is damaged");
    }
    if (record0.hasAttributeList) return refuse(ScanStatus::AttributeListInMft);

    // As many records as both the MFT's size and its runs give, read where the volume and the
    // disk hold them: a damaged record 0 claiming billions of records sends no read past the end.
    MftBounds bounds;
    bounds.volumeStart = volume.volumeStart;
    bounds.sectorsPerCluster = volume.sectorsPerCluster;
    bounds.maxRecords = record0.realSize / kFileRecordSize;
    bounds.endLba = end;
    const MftLayout layout = layMftFragments(record0, bounds);
    if (layout.tooLarge) return refuse(ScanStatus::MftTooLarge);
    std::vector<RecordRun> runs;
    std::uint64_t readable = 0;
    for (const MftFragment& f : layout.fragments) {
      runs.push_back({f.lba, std::uint64_t{f.lastRecord} - f.firstRecord + 1});
      readable += runs.back().count;
    }
    counters.recordsTotal.store(readable + layout.clipped, std::memory_order_relaxed);
    countLostRecords(counters, layout.clipped);

    counters.setStage(tree::ScanStage::ReadingMft);
    if (!runs.empty()) counters.setStage(tree::ScanStage::ExtractingMft);
    ScannedTable table;
    scanRecordRuns(device, std::move(runs), volume, filter, ScanMode::LogicalDisk, counters, table);
    opened.reset();  // the disk is closed before the tree is built
    return finishTable(table, volume, filter, counters, output);
  });
}

ScanReport scanMftFragments(disk::DiskProvider& disks, const NtfsVolumeParams& volume,
                            const std::vector<MftFragment>& fragments, std::uint32_t highestRecord,
                            const filters::FilterSettings& filter, tree::ScanCounters& counters, const tree::ScanOutput& output) {
  return runScan(disks, volume, counters, [&](std::unique_ptr<disk::SectorDevice>& opened) {
    const disk::Lba end = opened->sizeBytes() / disk::kSectorSize;
    counters.recordsTotal.store(std::uint64_t{highestRecord} + 1, std::memory_order_relaxed);
    counters.setStage(tree::ScanStage::ExtractingMft);
    std::vector<RecordRun> runs;
    std::uint64_t clipped = 0;
    for (const MftFragment& f : fragments) {
      if (f.lba == 0) break;
      if (f.firstRecord > highestRecord || f.lastRecord < f.firstRecord) continue;
      const std::uint32_t last = std::min(f.lastRecord, highestRecord);
      const std::uint64_t count = std::uint64_t{last} - f.firstRecord + 1;
      // Only what the disk holds is read.
      const std::uint64_t inside = f.lba >= end ? 0 : std::min(count, (end - f.lba) / 2);
      if (inside != 0) runs.push_back({f.lba, inside});
      clipped += count - inside;
    }
    countLostRecords(counters, clipped);
    ScannedTable table;
    scanRecordRuns(*opened, std::move(runs), volume, filter, ScanMode::Fragments, counters, table);
    opened.reset();
    return finishTable(table, volume, filter, counters, output);
  });
}

ScanReport scanChainRanges(disk::DiskProvider& disks, const NtfsVolumeParams& volume, const ChainRanges& ranges,
                           const filters::FilterSettings& filter, tree::ScanCounters& counters, const tree::ScanOutput& output) {
  return runScan(disks, volume, counters, [&](std::unique_ptr<disk::SectorDevice>& opened) {
    disk::SectorDevice& device = *opened;
    const disk::Lba diskEnd = device.sizeBytes() / disk::kSectorSize;
    std::uint64_t total = 0;
    for (const ChainRange& r : ranges) total += r.sectorCount;
    counters.recordsTotal.store(total, std::memory_order_relaxed);
    counters.setStage(tree::ScanStage::ExtractingMft);
    RecordProcessor processor(volume, filter, ScanMode::Chains);
    std::vector<tree::TreeRecordBytes> records;
    tree::RecordNames names;
    RecordCounts lastMft;
    SplitNotes splitNotes;
    processor.target(records, &splitNotes);

    // Every sector is a possible record start: a transfer holds its sectors plus one more so that
    // the last start has its 1024 bytes, and each start is decoded from a copy (the decoder's
    // fixups must not touch the bytes of the next start).
    std::vector<std::uint8_t> buffer((kTransferSectors + 1) * disk::kSectorSize);
    std::array<std::uint8_t, kFileRecordSize> scratch{};
    for (const ChainRange& range : ranges) {
      if (range.sectorCount == 0) continue;
      std::uint64_t done = 0;
      while (done < range.sectorCount) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(range.sectorCount - done, kTransferSectors));
        const disk::Lba at = range.startLba + done;
        // Nothing past the disk's end is read: the last record start gets zeros after it, and a
        // range that reaches past the end loses only the sectors beyond it.
        const std::uint64_t readable = at >= diskEnd ? 0 : std::min<std::uint64_t>(n + 1, diskEnd - at);
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(readable * disk::kSectorSize), buffer.end(), 0);
        std::span<std::uint8_t> chunk(buffer.data(), static_cast<std::size_t>(readable) * disk::kSectorSize);
        const bool ok = readable != 0 && readWholly(device, at, chunk);
        std::uint64_t lost = 0;
        for (std::size_t k = 0; k < n; ++k) {
          if (at + k >= diskEnd) {
            ++lost;
            continue;
          }
          if (ok) {
            std::memcpy(scratch.data(), chunk.data() + k * disk::kSectorSize, kFileRecordSize);
          } else if (!readWholly(device, at + k, scratch)) {
            ++lost;
            continue;
          }
          processor.process(scratch, at + k);
        }
        done += n;
        // A stretch of names per transfer, as in the other modes.
        names.append(processor.keptNames());
        processor.target(records, &splitNotes);
        RecordCounts counts = processor.takeCounts();
        counts.recordsProcessed += lost;
        addCounts(counters, counts, lastMft);
      }
    }
    SplitNameRecords split;
    splitNotes.addTo(split);
    processor.processSplitRecords(device, split);
    names.append(processor.keptNames());
    names.adopt(processor.takeNames());
    addCounts(counters, processor.takeCounts(), lastMft);
    buffer = {};
    opened.reset();
    return finishNtfsScan(records, volume, filter, counters, output, processor.namesLost() ? nullptr : &names);
  });
}

struct RecordSearch::Impl {
  Impl(const NtfsVolumeParams& v, const filters::FilterSettings& f) : volume(v), filter(f), processor(volume, filter, ScanMode::Unformat) {
    processor.target(records, &splitNotes);
  }
  NtfsVolumeParams volume;
  filters::FilterSettings filter;
  RecordProcessor processor;
  std::vector<tree::TreeRecordBytes> records;
  tree::RecordNames names;  // one per kept record, stretch after stretch
  SplitNotes splitNotes;
  FoundRecords seen;
  RecordCounts lastMft;
};

RecordSearch::RecordSearch(const NtfsVolumeParams& volume, const filters::FilterSettings& filter)
    : m_impl(std::make_unique<Impl>(volume, filter)) {}

RecordSearch::~RecordSearch() = default;

void RecordSearch::process(std::span<std::uint8_t> record, disk::Lba lba) {
  m_impl->processor.processOnce(record, lba, m_impl->seen);
}

void RecordSearch::addCountsTo(tree::ScanCounters& counters) {
  Impl& m = *m_impl;
  // The names of the records kept since the last call are a stretch of their own.
  m.names.append(m.processor.keptNames());
  m.processor.target(m.records, &m.splitNotes);
  addCounts(counters, m.processor.takeCounts(), m.lastMft);
}

std::size_t RecordSearch::keptRecords() const { return m_impl->records.size(); }

ScanReport RecordSearch::finish(disk::SectorDevice* device, tree::ScanCounters& counters,
                                const tree::ScanOutput& output) {
  Impl& m = *m_impl;
  try {
    if (device != nullptr) {
      SplitNameRecords split;
      m.splitNotes.addTo(split);
      m.splitNotes.clear();
      m.processor.processSplitRecords(*device, split);
    }
    addCountsTo(counters);
    m.names.adopt(m.processor.takeNames());
    return finishNtfsScan(m.records, m.volume, m.filter, counters, output, m.processor.namesLost() ? nullptr : &m.names);
  } catch (const std::bad_alloc&) {
    return refuse(ScanStatus::ResultNotWritten, "not enough memory for the tree of this volume");
  }
}

}  // namespace vartena::ntfs
