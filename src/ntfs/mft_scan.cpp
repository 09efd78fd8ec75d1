#include "ntfs/mft_scan.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "filters/filter.h"
#include "filters/filter_settings.h"
#include "ntfs/file_record.h"
#include "ntfs/filetime.h"
#include "ntfs/listing.h"
#include "ntfs/record_read_ahead.h"
#include "ntfs/result_file.h"
#include "ntfs/split_name_records.h"
#include "ntfs/tree_link.h"
#include "ntfs/update_sequence.h"

namespace vartena::ntfs {
namespace {

constexpr std::size_t kTransferBytes = 0x2000000;  // 32 MiB, the most one transfer may take
// The record runs stream in 4 MiB transfers through four buffers: the scan decodes one while the
// others are read. Transfers of this size already run at a disk's full rate (the block layer
// splits larger ones), and unlike 32 MiB ones the chunk being decoded is still in the processor's
// cache when the decoder reaches it, which makes the copy out of the page cache a third faster.
// Two readers share the transfers where the device's reads may overlap (image files and block
// devices, read with pread): out of the page cache one copy alone is slower than the decoder.
constexpr std::size_t kReadAheadTransferBytes = 0x400000;
constexpr std::size_t kReadAheadBuffers = 4;
constexpr std::size_t kParallelReaders = 2;
static_assert(kReadAheadTransferBytes <= kTransferBytes);
constexpr std::size_t kTransferSectors = kTransferBytes / disk::kSectorSize;
constexpr std::uint32_t kFirstUserRecord = 30;

enum class ScanMode { LogicalDisk, Fragments, Chains };

// The kept-record table is filled front to back once; where it runs to many megabytes, backing it
// with 2 MiB pages (where the kernel allows) spares a page fault for every 32 records. Only a
// hint: nothing depends on it being taken.
void adviseHugePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = 0x200000;
  if (bytes < 4 * kHugePage) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool isMftName(std::string_view name) { return name == "$MFT" || name == "$MFTMirr"; }

// Sets the finished flag on every way out of a scan.
struct FinishGuard {
  ScanCounters& counters;
  ~FinishGuard() { counters.markFinished(); }
};

// The per-record processing shared by the three modes: decode, classify, count, filter, keep.
class RecordProcessor {
 public:
  RecordProcessor(const NtfsVolumeParams& volume, const filters::FilterSettings& filter, ScanCounters& counters,
                  ScanMode mode)
      : m_volume(volume), m_filter(filter), m_counters(counters), m_mode(mode) {}

  void process(std::span<std::uint8_t> record, disk::Lba lba);
  // Takes the files whose names lie in extension records, once every record has been seen.
  void processSplitRecords(disk::SectorDevice& device);
  // Room for `records` kept records, so that the table is rarely moved while it grows; capped
  // by what the device can hold and by a fixed bound, since a damaged record 0 may claim any
  // number. Only a hint: when the room cannot be had the table simply grows as it fills.
  void reserve(std::uint64_t records, const disk::SectorDevice& device) {
    constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 23;  // 1 GiB of records
    const std::uint64_t wanted = std::min({records, device.sizeBytes() / kFileRecordSize, kMostReserved});
    try {
      m_records.reserve(static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
      return;
    }
    adviseHugePages(m_records.data(), m_records.capacity() * sizeof(TreeRecordBytes));
  }
  std::vector<TreeRecordBytes>& records() { return m_records; }

 private:
  void accept(disk::Lba lba);
  void noteSplitPiece(std::span<const std::uint8_t> record, std::uint8_t code, disk::Lba lba);
  void keep(disk::Lba lba);

  const NtfsVolumeParams& m_volume;
  const filters::FilterSettings& m_filter;
  ScanCounters& m_counters;
  ScanMode m_mode;
  FileRecordInfo m_info;  // reused: the decoder resets it on every call
  std::vector<TreeRecordBytes> m_records;
  SplitNameRecords m_split;
  std::uint64_t m_lastMftCreation = 0;
  bool m_sawMft = false;
};

void RecordProcessor::process(std::span<std::uint8_t> record, disk::Lba lba) {
  bump(m_counters.recordsProcessed, std::uint64_t{1});
  const std::uint8_t code = decodeFileRecord(record, m_info);
  if (code != 0) {
    if (code == kErrNoFileName || code == kErrNoStandardInformation) noteSplitPiece(record, code, lba);
    return;
  }
  accept(lba);
}

void RecordProcessor::noteSplitPiece(std::span<const std::uint8_t> record, std::uint8_t code, disk::Lba lba) {
  const std::uint64_t baseReference = baseRecordReference(record);
  if (code == kErrNoFileName) {
    if (m_info.hasAttributeList && baseReference == 0)
      m_split.noteBase(m_info.recordNumber, disk::le16(record, 0x10), m_info.inUse, lba);
  } else if (baseReference != 0 && (findFileNameAttribute(record) != 0 || findFreedFileNameAttribute(record) != 0)) {
    m_split.noteNameRecord(baseReference, lba);
  }
}

void RecordProcessor::processSplitRecords(disk::SectorDevice& device) {
  if (!m_split.hasBases()) return;
  std::array<std::uint8_t, kFileRecordSize> base{};
  std::array<std::uint8_t, kFileRecordSize> name{};
  for (const SplitNameRecords::Pair& pair : m_split.pairs()) {
    if (!device.read(pair.baseLba, base).ok || !device.read(pair.nameLba, name).ok) continue;
    if (decodeFileRecord(base, m_info) != kErrNoFileName) continue;
    if (!disk::bytesEqual(disk::ByteSpan(name), 0, "FILE", 4) || !applyUpdateSequence(name, disk::le16(name, 0x04))) continue;
    if (decodeFileRecordNamedBy(base, name, m_info) != 0) continue;
    accept(pair.baseLba);
  }
}

void RecordProcessor::accept(disk::Lba lba) {
  FileRecordInfo& info = m_info;
  const std::string_view name = info.longNameView();
  if (isNtfsSystemName(name)) return;

  if (info.recordNumber >= kFirstUserRecord && info.runCount != 0) {
    const auto low = static_cast<std::uint32_t>(info.lowestLcn);
    const auto high = static_cast<std::uint32_t>(info.highestEnd);
    if (low < m_counters.lowestLcn.load(std::memory_order_relaxed)) m_counters.lowestLcn.store(low, std::memory_order_relaxed);
    if (high > m_counters.highestLcn.load(std::memory_order_relaxed)) m_counters.highestLcn.store(high, std::memory_order_relaxed);
  }

  if (info.isDirectory) {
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
  if (name == "$MFT" && info.parentNumber == kNtfsRootRecord) {
    const std::uint64_t created = info.times[static_cast<int>(FileTime::Creation)];
    if (!m_sawMft || created != m_lastMftCreation) bump(m_counters.mftGenerations, std::uint32_t{1});
    m_sawMft = true;
    m_lastMftCreation = created;
  }

  if (startsWith(name, "$I")) {
    if (m_mode == ScanMode::Fragments) return;
    if (m_mode == ScanMode::LogicalDisk && !m_filter.searchDeleted) return;
  }
  const filters::FilterEntry entry{info.inUse, false, size, info.extensionView(), name};
  if (!filters::filterAcceptsEntry(m_filter, entry)) return;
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
  keep(lba);
}

// Writes the entry's TreeRecord straight into the table (a zeroed element), byte by byte as
// TreeRecord lays it out: no temporary record and no copy per kept entry.
void RecordProcessor::keep(disk::Lba lba) {
  namespace off = ntfs_offset;
  const FileRecordInfo& info = m_info;
  TreeRecordBytes& r = m_records.emplace_back();
  const auto put40 = [&r](std::size_t low, std::size_t high, std::uint64_t v) {
    disk::put32(r, low, static_cast<std::uint32_t>(v));
    r[high] = static_cast<std::uint8_t>(v >> 32);
  };
  r[off::kMark] = '0';
  std::memcpy(r.data() + off::kExtension, info.extension.data(), 3);
  put40(off::kRecordLba, off::kRecordLbaHigh, lba);
  put40(off::kSize, off::kSizeHigh, info.isDirectory ? 0 : info.realSize);
  disk::put32(r, off::kRecordNumber, info.recordNumber);
  disk::put32(r, off::kParentNumber, info.parentNumber);
  char* created = reinterpret_cast<char*>(r.data() + off::kCreated);
  char* modified = reinterpret_cast<char*>(r.data() + off::kModified);
  const std::uint64_t creationTime = info.times[static_cast<int>(FileTime::Creation)];
  const std::uint64_t modificationTime = info.times[static_cast<int>(FileTime::Modification)];
  formatFileTime(creationTime, created);
  // Most files were never changed after they were written: the same minute is the same text.
  if (modificationTime / 600'000'000 == creationTime / 600'000'000) {
    std::memcpy(modified, created, kFileTimeTextSize);
  } else {
    formatFileTime(modificationTime, modified);
  }
  r[off::kSpace] = ' ';
  r[off::kFolder] = info.isDirectory ? kFolderByte : ' ';
  r[off::kDeleted] = info.inUse ? ' ' : kDeletedByte;
  if (info.runCount != 0 && info.firstLcn != kSparseLcn) {
    put40(off::kDataLba, off::kDataLbaHigh, info.firstLcn * m_volume.sectorsPerCluster + m_volume.volumeStart);
  }
  r[off::kRunCount] = info.runCount > 255 ? 255 : static_cast<std::uint8_t>(info.runCount);
  std::memcpy(r.data() + off::kName, info.longName.data(), std::min<std::size_t>(info.longNameLength, off::kNameLength));
  r[off::kCrLf] = '\r';
  r[off::kCrLf + 1] = '\n';
}

// Hands every record of the runs to the processor, in order, while the next transfer is read.
// A record that could not be read is counted as processed and lost.
void scanRecordRuns(disk::SectorDevice& device, std::vector<RecordRun> runs, RecordProcessor& processor,
                    ScanCounters& counters) {
  std::uint64_t total = 0;
  for (const RecordRun& run : runs) total += run.count;
  processor.reserve(total, device);
  const bool overlappingReads =
      device.kind() == disk::DeviceKind::ImageFile || device.kind() == disk::DeviceKind::BlockDevice;
  RecordReadAhead reader(device, std::move(runs), kReadAheadTransferBytes, kReadAheadBuffers,
                         overlappingReads ? kParallelReaders : 1);
  while (const std::optional<RecordReadAhead::Chunk> chunk = reader.next()) {
    for (std::size_t k = 0; k < chunk->records(); ++k) {
      if (chunk->readable[k] == 0) {
        bump(counters.unreadableRecords, std::uint32_t{1});
        bump(counters.recordsProcessed, std::uint64_t{1});
        continue;
      }
      processor.process(chunk->bytes.subspan(k * kFileRecordSize, kFileRecordSize), chunk->lba + 2 * k);
    }
  }
  processor.processSplitRecords(device);
}

ScanReport refuse(ScanStatus status, std::string detail = {}) {
  ScanReport report;
  report.status = status;
  report.detail = std::move(detail);
  return report;
}

}  // namespace

ScanReport finishNtfsScan(std::vector<TreeRecordBytes>& records, const NtfsVolumeParams& volume,
                          const filters::FilterSettings& filter, ScanCounters& counters, const ScanOutput& output) {
  // One wanted file is enough for a tree; only a scan that selected none has nothing to show.
  if (counters.selectedFiles() == 0) return refuse(ScanStatus::NoFileSelected);
  counters.setStage(ScanStage::CreatingTree);
  const LinkSummary link = linkTree(records, LinkOptions{TreeForm::Ntfs, kNtfsRootRecord});

  ResultHeader header;
  header.mode = TreeForm::Ntfs;
  fillHeaderCounters(header, counters);
  header.serial = volume.serial;
  header.sectorsPerCluster = volume.sectorsPerCluster;
  header.volumeStart = volume.volumeStart;

  ScanReport report;
  report.resultPath = programFilePath(output.folder, kResultFileName);
  std::unique_ptr<ListingFile> listing;
  if (filter.analyticTextFile) {
    listing = std::make_unique<ListingFile>(programFilePath(output.folder, kListingFileName),
                                            listingHeaderLine(output.language));
  }
  const disk::Outcome written = writeResultFile(report.resultPath, header, records, listing.get());
  if (!written) return refuse(ScanStatus::ResultNotWritten, written.error().message);
  report.lostFolders = link.lostFolders;
  for (const TreeRecordBytes& r : records) {
    if (r[ntfs_offset::kFolder] != kFolderByte || disk::le32(r, ntfs_offset::kSize) == kLinkedMark) ++report.recordsWritten;
  }
  records.clear();
  records.shrink_to_fit();
  return report;
}

ScanReport scanLogicalDisk(disk::DiskProvider& disks, const NtfsVolumeParams& volume,
                           const filters::FilterSettings& filter, ScanCounters& counters, const ScanOutput& output) {
  counters.reset();
  FinishGuard guard{counters};
  auto opened = disks.open(volume.disk, disk::OpenMode::Read);
  if (!opened) return refuse(ScanStatus::DiskUnavailable, opened.error().message);
  disk::SectorDevice& device = *opened.value();

  std::array<std::uint8_t, kFileRecordSize> first{};
  const disk::Lba mftLba = volume.mftLcn * volume.sectorsPerCluster + volume.volumeStart;
  if (!device.read(mftLba, first).ok) return refuse(ScanStatus::MftUnreadable, "the first MFT record cannot be read");
  FileRecordInfo record0;
  if (decodeFileRecord(first, record0) != 0 || !record0.dataNonResident) {
    return refuse(ScanStatus::MftUnreadable, "the first MFT record is damaged");
  }
  if (record0.hasAttributeList) return refuse(ScanStatus::AttributeListInMft);

  const std::uint64_t recordCount = record0.realSize / kFileRecordSize;
  if (recordCount > 0xFFFFFFFFULL) return refuse(ScanStatus::MftTooLarge);
  const std::vector<MftFragment> fragments =
      buildMftFragments(record0, volume.volumeStart, volume.sectorsPerCluster, recordCount);
  counters.recordsTotal.store(recordCount, std::memory_order_relaxed);

  RecordProcessor processor(volume, filter, counters, ScanMode::LogicalDisk);
  counters.setStage(ScanStage::ReadingMft);
  std::vector<RecordRun> runs;
  for (const MftFragment& f : fragments) runs.push_back({f.lba, std::uint64_t{f.lastRecord} - f.firstRecord + 1});
  if (!runs.empty()) counters.setStage(ScanStage::ExtractingMft);
  scanRecordRuns(device, std::move(runs), processor, counters);
  opened.value().reset();  // the disk is closed before the tree is built
  return finishNtfsScan(processor.records(), volume, filter, counters, output);
}

ScanReport scanMftFragments(disk::DiskProvider& disks, const NtfsVolumeParams& volume,
                            const std::vector<MftFragment>& fragments, std::uint32_t highestRecord,
                            const filters::FilterSettings& filter, ScanCounters& counters, const ScanOutput& output) {
  counters.reset();
  FinishGuard guard{counters};
  auto opened = disks.open(volume.disk, disk::OpenMode::Read);
  if (!opened) return refuse(ScanStatus::DiskUnavailable, opened.error().message);
  counters.recordsTotal.store(std::uint64_t{highestRecord} + 1, std::memory_order_relaxed);
  counters.setStage(ScanStage::ExtractingMft);
  RecordProcessor processor(volume, filter, counters, ScanMode::Fragments);
  std::vector<RecordRun> runs;
  for (const MftFragment& f : fragments) {
    if (f.lba == 0) break;
    if (f.firstRecord > highestRecord || f.lastRecord < f.firstRecord) continue;
    const std::uint32_t last = std::min(f.lastRecord, highestRecord);
    runs.push_back({f.lba, std::uint64_t{last} - f.firstRecord + 1});
  }
  scanRecordRuns(*opened.value(), std::move(runs), processor, counters);
  opened.value().reset();
  return finishNtfsScan(processor.records(), volume, filter, counters, output);
}

ScanReport scanChainRanges(disk::DiskProvider& disks, const NtfsVolumeParams& volume, const ChainRanges& ranges,
                           const filters::FilterSettings& filter, ScanCounters& counters, const ScanOutput& output) {
  counters.reset();
  FinishGuard guard{counters};
  auto opened = disks.open(volume.disk, disk::OpenMode::Read);
  if (!opened) return refuse(ScanStatus::DiskUnavailable, opened.error().message);
  disk::SectorDevice& device = *opened.value();
  std::uint64_t total = 0;
  for (const ChainRange& r : ranges) total += r.sectorCount;
  counters.recordsTotal.store(total, std::memory_order_relaxed);
  counters.setStage(ScanStage::ExtractingMft);
  RecordProcessor processor(volume, filter, counters, ScanMode::Chains);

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
      std::span<std::uint8_t> chunk(buffer.data(), (n + 1) * disk::kSectorSize);
      const bool ok = device.read(at, chunk).ok;
      for (std::size_t k = 0; k < n; ++k) {
        if (ok) {
          std::memcpy(scratch.data(), chunk.data() + k * disk::kSectorSize, kFileRecordSize);
        } else if (!device.read(at + k, scratch).ok) {
          bump(counters.recordsProcessed, std::uint64_t{1});
          continue;
        }
        processor.process(scratch, at + k);
      }
      done += n;
    }
  }
  processor.processSplitRecords(device);
  buffer = {};
  opened.value().reset();
  return finishNtfsScan(processor.records(), volume, filter, counters, output);
}

}  // namespace vartena::ntfs
