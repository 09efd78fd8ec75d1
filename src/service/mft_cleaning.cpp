// Stage one on NTFS: the MFT walked as one stream over its runs, every record not in use zeroed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "disk/transfer_buffer.h"
#include "ntfs/data_extents.h"
#include "ntfs/update_sequence.h"
#include "service/volume_cleaning.h"

namespace vartena::service {
namespace {

constexpr std::size_t kSector = disk::kSectorSize;
constexpr std::size_t kWindowBytes = 1024 * 1024;
// Records 0-23: the system files and the records kept for them. None of them holds a user's file.
constexpr std::uint64_t kReservedRecords = 24;
constexpr std::uint16_t kInUse = 0x0001;

// A stretch of the MFT stream and where it lies on the disk (bytes from the disk's start), or a
// hole (a sparse run, or clusters the runs do not map).
struct Piece {
  std::uint64_t streamPos = 0;
  std::uint64_t length = 0;
  std::optional<std::uint64_t> diskByte;
};

// The MFT stream over its runs.
class MftStream {
 public:
  MftStream(std::vector<ntfs::ExtentRun> runs, const NtfsCleanLayout& layout) : m_runs(std::move(runs)), m_layout(layout) {}

  // The pieces of [pos, pos + length), in order.
  std::vector<Piece> pieces(std::uint64_t pos, std::uint64_t length) const {
    std::vector<Piece> out;
    const std::uint64_t cluster = m_layout.clusterBytes;
    const std::uint64_t end = pos + length;
    while (pos < end) {
      Piece piece;
      piece.streamPos = pos;
      piece.length = end - pos;
      for (const ntfs::ExtentRun& run : m_runs) {
        const std::uint64_t runStart = run.vcn * cluster;
        const std::uint64_t runEnd = runStart + run.length * cluster;
        if (pos >= runEnd) continue;
        if (pos < runStart) {
          piece.length = std::min(piece.length, runStart - pos);  // a gap before this run
          break;
        }
        piece.length = std::min(piece.length, runEnd - pos);
        if (run.lcn != ntfs::kSparseLcn)
          piece.diskByte = disk::lbaToByteOffset(m_layout.start) + run.lcn * cluster + (pos - runStart);
        break;
      }
      out.push_back(piece);
      pos += piece.length;
    }
    return out;
  }

  // Whether every run lies inside the volume.
  bool insideVolume() const {
    const std::uint64_t clusters = m_layout.volumeBytes / m_layout.clusterBytes;
    return std::all_of(m_runs.begin(), m_runs.end(), [&](const ntfs::ExtentRun& r) {
      return r.lcn == ntfs::kSparseLcn || (r.lcn < clusters && r.length <= clusters - r.lcn);
    });
  }

 private:
  std::vector<ntfs::ExtentRun> m_runs;
  const NtfsCleanLayout& m_layout;
};

// Reads whole sectors at a byte position of the disk.
bool readBytes(GuardedDisk& disk, std::uint64_t diskByte, disk::MutableByteSpan out) {
  const disk::TransferResult r = disk.read(diskByte / kSector, out);
  return r.ok && r.bytes == out.size();
}

// The records of the MFT as the attribute list needs them, located through record 0's own runs
// (the extension records of the MFT lie in its first extent).
class MftRecordSource final : public ntfs::RecordSource {
 public:
  MftRecordSource(GuardedDisk& disk, const NtfsCleanLayout& layout, const MftStream& firstExtent)
      : m_disk(disk), m_layout(layout), m_stream(firstExtent) {}
  bool readRecord(std::uint64_t number, std::span<std::uint8_t> out) override {
    if (out.size() < ntfs::kFileRecordSize) return false;
    std::uint64_t at = 0;
    for (const Piece& p : m_stream.pieces(number * m_layout.recordBytes, ntfs::kFileRecordSize)) {
      if (!p.diskByte || !readBytes(m_disk, *p.diskByte, out.subspan(at, p.length))) return false;
      at += p.length;
    }
    return true;
  }
  bool readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) override {
    std::vector<std::uint8_t> whole((out.size() + kSector - 1) / kSector * kSector);
    if (!readBytes(m_disk, disk::lbaToByteOffset(m_layout.start) + lcn * m_layout.clusterBytes, whole)) return false;
    std::copy_n(whole.begin(), out.size(), out.begin());
    return true;
  }
  std::uint64_t clusterBytes() const override { return m_layout.clusterBytes; }

 private:
  GuardedDisk& m_disk;
  const NtfsCleanLayout& m_layout;
  const MftStream& m_stream;
};

bool allZero(const std::uint8_t* p, std::size_t n) {
  return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

CleanResult cleanMftRecords(GuardedDisk& disk, const NtfsCleanLayout& layout, CleanProgress& progress) {
  CleanResult result;
  state::OperationCounters& op = progress.operation;
  const std::uint64_t recordBytes = layout.recordBytes;

  // Record 0: the MFT's own record, in use, its runs and attribute list.
  const std::uint64_t mftByte = disk::lbaToByteOffset(layout.start) + layout.mftLcn * layout.clusterBytes;
  std::vector<std::uint8_t> record0(recordBytes);
  if (!readBytes(disk, mftByte, record0) || !disk::bytesEqual(record0, 0, "FILE", 4) ||
      (disk::le16(record0, 0x16) & kInUse) == 0 ||
      !ntfs::applyUpdateSequence(std::span<std::uint8_t>(record0.data(), ntfs::kFileRecordSize), disk::le16(record0, 0x04))) {
    result.end = CleanEnd::MftUnreadable;
    return result;
  }
  const disk::ByteSpan base(record0.data(), ntfs::kFileRecordSize);
  const ntfs::RecordExtent first = ntfs::findDataExtent(base, 0);
  if (!first.found || !first.consistent || first.runs.empty()) {
    result.end = CleanEnd::MftDamaged;
    return result;
  }
  const MftStream firstExtent(first.runs, layout);
  MftRecordSource source(disk, layout, firstExtent);
  const ntfs::DataExtents extents = ntfs::collectDataExtents(base, 0, source);
  const MftStream stream(extents.runs, layout);
  if (!extents.complete || !extents.haveSize || !stream.insideVolume() || !firstExtent.insideVolume()) {
    result.end = CleanEnd::MftDamaged;
    return result;
  }
  const std::uint64_t records = extents.realSize / recordBytes;
  const std::uint64_t streamBytes = records * recordBytes;
  op.total.store(streamBytes / kSector, std::memory_order_relaxed);
  op.firstLba.store(mftByte / kSector, std::memory_order_relaxed);

  const std::uint64_t window = std::max<std::uint64_t>(kWindowBytes / recordBytes, 1) * recordBytes;
  disk::TransferBuffer transfer(window);
  std::uint8_t* const buffer = transfer.span().data();
  std::vector<bool> known(window / kSector);
  std::vector<bool> changed(window / recordBytes);
  for (std::uint64_t pos = 0; pos < streamBytes; pos += window) {
    if (op.stopRequested.load(std::memory_order_relaxed) != 0) {
      result.end = CleanEnd::Stopped;
      break;
    }
    const std::uint64_t length = std::min(window, streamBytes - pos);
    const std::vector<Piece> pieces = stream.pieces(pos, length);
    std::fill(known.begin(), known.end(), false);
    std::fill(changed.begin(), changed.end(), false);
    for (const Piece& p : pieces) {
      if (!p.diskByte) continue;  // a hole: nothing there to clean, nothing to write
      const std::uint64_t at = p.streamPos - pos;
      disk::MutableByteSpan part(buffer + at, p.length);
      if (readBytes(disk, *p.diskByte, part)) {
        std::fill(known.begin() + static_cast<long>(at / kSector), known.begin() + static_cast<long>((at + p.length) / kSector), true);
        continue;
      }
      // Sector by sector: a record with a sector that cannot be read is never written.
      for (std::uint64_t s = 0; s < p.length; s += kSector)
        known[(at + s) / kSector] = readBytes(disk, *p.diskByte + s, part.subspan(s, kSector));
    }
    const std::uint64_t sectorsPerRecord = recordBytes / kSector;
    for (std::uint64_t r = 0; r < length / recordBytes; ++r) {
      const std::uint64_t index = pos / recordBytes + r;
      std::uint8_t* rec = buffer + r * recordBytes;
      ++result.examined;
      const auto firstKnown = known.begin() + static_cast<long>(r * sectorsPerRecord);
      if (!std::all_of(firstKnown, firstKnown + static_cast<long>(sectorsPerRecord), [](bool k) { return k; })) {
        ++result.unreadable;
        continue;
      }
      if (index < kReservedRecords || (disk::le16(disk::ByteSpan(rec, recordBytes), 0x16) & kInUse) != 0) {
        ++result.inUse;
        continue;
      }
      if (allZero(rec, recordBytes)) continue;  // nothing left to clean
      std::memset(rec, 0, recordBytes);
      changed[r] = true;
      ++result.cleaned;
    }
    // Write back the zeroed records, each stretch of them in as few writes as the pieces allow.
    for (const Piece& p : pieces) {
      if (!p.diskByte) continue;
      const std::uint64_t at = p.streamPos - pos;
      std::uint64_t r = at / recordBytes;
      const std::uint64_t last = (at + p.length + recordBytes - 1) / recordBytes;
      while (r < last) {
        if (!changed[r]) {
          ++r;
          continue;
        }
        std::uint64_t e = r;
        while (e < last && changed[e]) ++e;
        const std::uint64_t from = std::max(at, r * recordBytes);
        const std::uint64_t to = std::min(at + p.length, e * recordBytes);
        if (auto failed = disk.write((*p.diskByte + (from - at)) / kSector, disk::ByteSpan(buffer + from, to - from))) {
          result.failure = *failed;
          result.end = CleanEnd::WriteFailed;
          return result;
        }
        r = e;
      }
    }
    op.done.fetch_add(length / kSector, std::memory_order_relaxed);
    op.position.store((pos + length) / kSector, std::memory_order_relaxed);
    progress.cleaned.store(result.cleaned, std::memory_order_relaxed);
  }
  if (auto failed = disk.flush(mftByte / kSector)) {
    result.failure = *failed;
    result.end = CleanEnd::WriteFailed;
  }
  return result;
}

}  // namespace vartena::service
