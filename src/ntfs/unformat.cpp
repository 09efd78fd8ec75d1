#include "ntfs/unformat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "disk/disk_channel.h"
#include "disk/transfer_buffer.h"
#include "ntfs/attribute_types.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/data_extents.h"
#include "ntfs/file_record.h"
#include "ntfs/mft_fragments.h"
#include "ntfs/run_list.h"
#include "tree/result_file.h"
#include "tree/tree_link.h"

namespace vartena::ntfs {
namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
// Transfers of 256 KiB into a page-aligned buffer: the buffer stays in the processor's cache while
// the kernel copies into it and its sectors are looked at, so that the page cache is read as fast
// as a plain read of the file; a disk already gives its full rate at that size.
constexpr std::uint32_t kBlockSectors = 512;
constexpr std::uint64_t kRecordSectors = kFileRecordSize / disk::kSectorSize;
// NTFS keeps at least four records in its mirror.
constexpr std::uint64_t kMirrorRecords = 4;

// lcn x spc + start, or nothing when it would not fit in 64 bits.
std::optional<disk::Lba> clusterLba(std::uint64_t lcn, std::uint32_t spc, disk::Lba start) {
  if (spc == 0 || lcn > (~std::uint64_t{0} - start) / spc) return std::nullopt;
  return lcn * spc + start;
}

// Reads one record at lba and decodes it into info: true when it decodes.
bool readRecordAt(disk::SectorDevice& device, disk::Lba lba, std::span<std::uint8_t> bytes, FileRecordInfo& info) {
  const disk::TransferResult r = device.read(lba, bytes);
  return r.ok && r.bytes == bytes.size() && decodeFileRecord(bytes, info) == 0;
}

// The records of the current MFT as its record 0 lays them out, for the extension records its
// attribute list names.
class MftRecordSource final : public RecordSource {
 public:
  MftRecordSource(disk::SectorDevice& device, const disk::VolumeGeometry& volume, std::vector<MftFragment> fragments)
      : m_device(device), m_volume(volume), m_fragments(std::move(fragments)) {}
  bool readRecord(std::uint64_t number, std::span<std::uint8_t> out) override {
    const disk::Lba lba = recordLba(m_fragments, number);
    if (lba == 0) return false;
    const disk::TransferResult r = m_device.read(lba, out);
    return r.ok && r.bytes == out.size();
  }
  bool readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) override {
    const auto lba = clusterLba(lcn, m_volume.sectorsPerCluster, m_volume.startLba);
    if (!lba) return false;
    // Whole sectors are read; the caller's bytes get what they asked for.
    std::vector<std::uint8_t> sectors((out.size() + disk::kSectorSize - 1) / disk::kSectorSize * disk::kSectorSize);
    const disk::TransferResult r = m_device.read(*lba, sectors);
    if (!r.ok || r.bytes < out.size()) return false;
    std::memcpy(out.data(), sectors.data(), out.size());
    return true;
  }
  std::uint64_t clusterBytes() const override { return std::uint64_t{m_volume.sectorsPerCluster} * disk::kSectorSize; }

 private:
  disk::SectorDevice& m_device;
  const disk::VolumeGeometry& m_volume;
  std::vector<MftFragment> m_fragments;
};

void addRun(std::vector<LbaRange>& ranges, const disk::VolumeGeometry& volume, std::uint64_t lcn, std::uint64_t clusters) {
  if (lcn == kSparseLcn || clusters == 0) return;
  const auto first = clusterLba(lcn, volume.sectorsPerCluster, volume.startLba);
  if (!first || clusters > (~std::uint64_t{0} - *first) / volume.sectorsPerCluster) return;
  ranges.push_back({*first, *first + clusters * volume.sectorsPerCluster});
}

void sortAndMerge(std::vector<LbaRange>& ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const LbaRange& a, const LbaRange& b) { return a.start < b.start; });
  std::vector<LbaRange> merged;
  for (const LbaRange& r : ranges) {
    if (!merged.empty() && r.start <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, r.end);
    } else {
      merged.push_back(r);
    }
  }
  ranges = std::move(merged);
}

// Far more than an MFT of 2^32 records needs.
constexpr std::uint64_t kMaxBitmapBytes = std::uint64_t{1} << 29;

// The unnamed $BITMAP of record 0 (fixup applied): which MFT records are in use. Empty when it is
// missing, damaged or cannot be read.
std::vector<std::uint8_t> readRecordBitmap(disk::SectorDevice& device, disk::ByteSpan record0,
                                           const disk::VolumeGeometry& volume) {
  std::vector<std::uint8_t> bitmap;
  walkAttributes(record0, [&](std::size_t, std::uint32_t type, disk::ByteSpan attr) {
    if (type != kTypeBitmap || disk::le8(attr, 0x09) != 0) return false;
    if (disk::le8(attr, 0x08) == 0) {  // resident
      const std::uint32_t length = disk::le32(attr, 0x10);
      const std::uint16_t offset = disk::le16(attr, 0x14);
      if (offset <= attr.size() && length <= attr.size() - offset) bitmap.assign(attr.begin() + offset, attr.begin() + offset + length);
      return true;
    }
    if (attr.size() < 0x40) return true;
    const std::uint64_t size = disk::le64(attr, 0x30);
    if (size == 0 || size > kMaxBitmapBytes) return true;
    std::array<DataRun, 65> runs{};
    const RunListSummary summary = decodeRunList(attr, disk::le16(attr, 0x20), runs);
    if (summary.errorCode != 0) return true;
    const std::uint64_t clusterBytes = std::uint64_t{volume.sectorsPerCluster} * disk::kSectorSize;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < summary.runCount && bytes.size() < size; ++i) {
      const auto lba = clusterLba(runs[i].lcn, volume.sectorsPerCluster, volume.startLba);
      if (runs[i].lcn == kSparseLcn || !lba || runs[i].length > (size - bytes.size()) / clusterBytes + 1) return true;
      std::vector<std::uint8_t> piece(static_cast<std::size_t>(runs[i].length * clusterBytes));
      const disk::TransferResult r = device.read(*lba, piece);
      if (!r.ok || r.bytes != piece.size()) return true;
      bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    if (bytes.size() < size) return true;
    bytes.resize(static_cast<std::size_t>(size));
    bitmap = std::move(bytes);
    return true;
  });
  return bitmap;
}

// Counts a record of the current file system for the "again recorded" rows: its files in use with
// their bytes, and its folders; the system's own records are not the user's new data, nor are the
// former file system's records still lying in slots the current one has not used.
void countNewRecord(std::span<std::uint8_t> record, FileRecordInfo& info, const CurrentMft& mft,
                    UnformatCounters& counters) {
  if (decodeFileRecord(record, info) != 0 || !info.inUse || !mft.inUse(info.recordNumber)) return;
  const std::string_view name = info.longNameView();
  if (name.empty() || name.front() == '$' || name == "." || tree::isNtfsSystemName(name)) return;
  if (info.isDirectory) {
    tree::bump(counters.newFolders, std::uint32_t{1});
  } else {
    tree::bump(counters.newFiles, std::uint32_t{1});
    tree::bump(counters.newBytes, info.realSize);
  }
}

UnformatReport refuse(UnformatStatus status, std::string detail = {}) {
  UnformatReport r;
  r.status = status;
  r.detail = std::move(detail);
  return r;
}

struct FinishGuard {
  tree::ScanCounters& counters;
  ~FinishGuard() { counters.markFinished(); }
};

// Creates the error log with its header line, so that it is there from the search's start.
bool createErrorLog(const std::string& path, const std::string& header) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(header.data(), 1, header.size(), f) == header.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

bool CurrentMft::inUse(std::uint64_t number) const {
  if (recordsInUse.empty()) return true;
  return number / 8 < recordsInUse.size() && (recordsInUse[static_cast<std::size_t>(number / 8)] >> (number % 8) & 1) != 0;
}

bool CurrentMft::contains(disk::Lba lba) const {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), lba, [](disk::Lba v, const LbaRange& r) { return v < r.start; });
  return it != ranges.begin() && lba < std::prev(it)->end;
}

CurrentMft findCurrentMft(disk::SectorDevice& device, const disk::VolumeGeometry& volume) {
  CurrentMft mft;
  std::array<std::uint8_t, kFileRecordSize> bytes{};
  FileRecordInfo record0;
  const auto mftLba = clusterLba(volume.mftLcn, volume.sectorsPerCluster, volume.startLba);
  const auto mirrorLba = clusterLba(volume.mftMirrLcn, volume.sectorsPerCluster, volume.startLba);
  const auto isMft = [&](const std::optional<disk::Lba>& lba) {
    return lba && readRecordAt(device, *lba, bytes, record0) && record0.longNameView() == "$MFT" &&
           record0.dataNonResident && record0.runCount != 0;
  };
  if (isMft(mftLba)) {
    mft.source = CurrentMft::Source::Mft;
  } else if (isMft(mirrorLba)) {
    mft.source = CurrentMft::Source::Mirror;
  } else {
    return mft;
  }

  mft.recordsInUse = readRecordBitmap(device, bytes, volume);
  // The MFT's records as record 0's own runs place them: enough for the extension records that
  // its attribute list names, which lie in the first of them.
  const std::vector<MftFragment> fragments =
      buildMftFragments(record0, volume.startLba, volume.sectorsPerCluster, record0.allocatedSize / kFileRecordSize);
  for (std::size_t i = 0; i < record0.runCount; ++i) addRun(mft.ranges, volume, record0.runs[i].lcn, record0.runs[i].length);
  if (record0.hasAttributeList) {
    MftRecordSource source(device, volume, fragments);
    const DataExtents extents = collectDataExtents(bytes, 0, source);
    for (const ExtentRun& run : extents.runs) addRun(mft.ranges, volume, run.lcn, run.length);
  }

  // The mirror as its record (number 1) describes it, else as the boot sector places it.
  FileRecordInfo mirror;
  const disk::Lba record1 = recordLba(fragments, 1);
  if (record1 != 0 && readRecordAt(device, record1, bytes, mirror) && mirror.longNameView() == "$MFTMirr" &&
      mirror.dataNonResident && mirror.runCount != 0) {
    for (std::size_t i = 0; i < mirror.runCount; ++i) addRun(mft.ranges, volume, mirror.runs[i].lcn, mirror.runs[i].length);
  } else if (mirrorLba) {
    const std::uint64_t sectors = std::max<std::uint64_t>(kMirrorRecords * kRecordSectors, volume.sectorsPerCluster);
    if (*mirrorLba <= ~std::uint64_t{0} - sectors) mft.ranges.push_back({*mirrorLba, *mirrorLba + sectors});
  }
  sortAndMerge(mft.ranges);
  return mft;
}

void UnformatCounters::reset() {
  scan.reset();
  newFiles.store(0, kRelaxed);
  newBytes.store(0, kRelaxed);
  newFolders.store(0, kRelaxed);
  firstLba.store(0, kRelaxed);
  currentLba.store(0, kRelaxed);
  sectorsRead.store(0, kRelaxed);
  sectorsTotal.store(0, kRelaxed);
  unreadableSectors.store(0, kRelaxed);
  stopRequested.store(0, kRelaxed);
}

std::uint64_t UnformatCounters::remainingSectors() const {
  const std::uint64_t total = sectorsTotal.load(kRelaxed);
  const std::uint64_t read = sectorsRead.load(kRelaxed);
  return read < total ? total - read : 0;
}

UnformatReport searchFormattedNtfs(disk::DiskProvider& disks, const UnformatSearch& search, UnformatCounters& counters,
                                   const UnformatHooks& hooks) {
  counters.reset();
  FinishGuard guard{counters.scan};
  const disk::VolumeGeometry& volume = search.volume;
  try {
    disk::DiskChannel channel(disks);
    if (const disk::Outcome opened = channel.open(volume.disk, disk::OpenMode::Read); !opened)
      return refuse(UnformatStatus::DiskUnavailable, opened.error().message);

    const std::string logPath = tree::programFilePath(search.output.folder, kUnformatErrorLogName);
    if (!createErrorLog(logPath, search.errorLogHeader))
      return refuse(UnformatStatus::ResultNotWritten, "the error log " + logPath + " cannot be created");
    disk::ErrorLog log(logPath, disk::ErrorLog::Mode::Append, search.errorLogHeader);

    // The range ends at the volume's end, and never past the disk's.
    const disk::Lba diskEnd = channel.sizeBytes() / disk::kSectorSize;
    const disk::Lba first = std::min(volume.startLba, diskEnd);
    const disk::Lba end = first + std::min<std::uint64_t>(volume.sectorCount, diskEnd - first);

    const CurrentMft current = findCurrentMft(*channel.device(), volume);
    counters.firstLba.store(first, kRelaxed);
    counters.currentLba.store(first, kRelaxed);
    counters.sectorsTotal.store(end > first ? end - first : 0, kRelaxed);
    counters.scan.setStage(tree::ScanStage::ExtractingMft);

    NtfsVolumeParams params;
    params.disk = volume.disk;
    params.volumeStart = volume.startLba;
    params.sectorsPerCluster = volume.sectorsPerCluster;
    params.mftLcn = volume.mftLcn;
    params.serial = volume.serial;
    RecordSearch records(params, search.filter);

    disk::RecoveringReader reader(channel, &log, hooks.recovery);
    // A block and the sector after it, so that a record starting at the block's last sector is
    // whole; after the range's end that sector stays zero.
    disk::TransferBuffer transfer((kBlockSectors + 1) * disk::kSectorSize);
    const disk::MutableByteSpan buffer = transfer.span();
    std::array<std::uint8_t, kFileRecordSize> scratch{};
    FileRecordInfo newRecord;
    std::size_t range = 0;  // the first current-MFT range not wholly before the sector looked at
    UnformatReport report;
    for (disk::Lba s = first; s < end;) {
      const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockSectors, end - s));
      const std::uint32_t wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(n + 1, end - s));
      const std::optional<std::uint32_t> failed = reader.readWithRecovery(s, wanted, buffer);
      if (!failed) {
        report.stopped = true;
        report.diskLost = true;
        break;
      }
      tree::bump(counters.unreadableSectors, std::uint64_t{*failed});
      if (wanted == n) std::fill_n(buffer.begin() + static_cast<long>(std::size_t{n} * disk::kSectorSize), disk::kSectorSize, std::uint8_t{0});
      for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint8_t* p = buffer.data() + std::size_t{k} * disk::kSectorSize;
        if (p[0] != 'F' || std::memcmp(p, "FILE", 4) != 0) continue;
        const disk::Lba lba = s + k;
        std::memcpy(scratch.data(), p, kFileRecordSize);
        while (range < current.ranges.size() && current.ranges[range].end <= lba) ++range;
        if (range < current.ranges.size() && lba >= current.ranges[range].start) {
          countNewRecord(scratch, newRecord, current, counters);
          continue;
        }
        records.process(scratch, lba);
      }
      s += n;
      records.addCountsTo(counters.scan);
      tree::bump(counters.sectorsRead, std::uint64_t{n});
      counters.currentLba.store(s, kRelaxed);

      if (counters.stopRequested.load(kRelaxed) != 0 && s < end) {
        if (counters.scan.selectedFiles() != 0) {
          report.stopped = true;
          break;
        }
        if (!hooks.goOnWithNothingFound || !hooks.goOnWithNothingFound()) return refuse(UnformatStatus::Cancelled);
        counters.stopRequested.store(0, kRelaxed);
      }
    }
    if (report.diskLost && counters.scan.selectedFiles() == 0) {
      UnformatReport lost = refuse(UnformatStatus::DiskLost);
      lost.unreadableSectors = counters.unreadableSectors.load(kRelaxed);
      lost.errorLogPath = logPath;
      return lost;
    }

    counters.scan.setStage(tree::ScanStage::CreatingTree);
    const ScanReport finished = records.finish(report.diskLost ? nullptr : channel.device(), counters.scan, search.output);
    channel.close();
    switch (finished.status) {
      case ScanStatus::Done: report.status = UnformatStatus::Done; break;
      case ScanStatus::NoFileSelected: report.status = UnformatStatus::NoFileSelected; break;
      default: report.status = UnformatStatus::ResultNotWritten; break;
    }
    report.resultPath = finished.resultPath;
    report.recordsWritten = finished.recordsWritten;
    report.lostFolders = finished.lostFolders;
    report.detail = finished.detail;
    report.newRecordsIncluded = current.source == CurrentMft::Source::None;
    report.unreadableSectors = counters.unreadableSectors.load(kRelaxed);
    report.errorLogPath = logPath;
    if (reader.loggingFailed() && report.detail.empty()) report.detail = "the error log " + logPath + " could not be written";
    return report;
  } catch (const std::bad_alloc&) {
    return refuse(UnformatStatus::ResultNotWritten, "not enough memory for the tree of this volume");
  }
}

}  // namespace vartena::ntfs
