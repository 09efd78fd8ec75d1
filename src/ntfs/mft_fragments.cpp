/*
 * Maps MFT record numbers to disk addresses by walking the runs of record 0 in order. Each run
 * takes the next record numbers, is limited to 32-bit numbers and to the readable sectors, and
 * becomes a fragment if anything remains. Lookups then search that table.
 */
#include "ntfs/mft_fragments.h"

#include <algorithm>

namespace vartena::ntfs {
namespace {

constexpr std::uint64_t kLastRecordNumber = 0xFFFFFFFFull;

}  // namespace

MftLayout layMftFragments(const FileRecordInfo& record0, const MftBounds& bounds) {
  MftLayout layout;
  const std::uint64_t spc = bounds.sectorsPerCluster;
  if (spc == 0) return layout;
  std::uint64_t next = 0;
  for (std::size_t i = 0; i < record0.runCount && i < record0.runs.size() && next < bounds.maxRecords; ++i) {
    const DataRun& run = record0.runs[i];
    if (run.length == 0) break;
    // A run's records, without overflow for any length: at most what the MFT still claims.
    const std::uint64_t left = bounds.maxRecords - next;
    // The division tests for overflow before multiplying. Records take two sectors: 10 clusters of
    // 8 sectors give 40.
    const std::uint64_t records = run.length > UINT64_MAX / spc ? left : std::min(left, run.length * spc / 2);
    if (records == 0) continue;
    const std::uint64_t first = next;
    next += records;
    if (run.lcn == kSparseLcn) continue;  // a hole holds no records; their numbers are skipped
    // Tested after the hole check, so a hole alone does not set tooLarge; it also keeps the
    // subtraction below from wrapping.
    if (first > kLastRecordNumber) {
      layout.tooLarge = true;
      break;
    }
    std::uint64_t count = std::min(records, kLastRecordNumber - first + 1);
    if (count < records) layout.tooLarge = true;
    // The sectors the run may give: from its LBA up to endLba, none when it starts past it.
    std::uint64_t readable = 0;
    // Comparing in clusters first keeps the LBA calculation from overflowing and puts lba below
    // endLba.
    if (bounds.volumeStart < bounds.endLba && run.lcn < (bounds.endLba - bounds.volumeStart) / spc) {
      const disk::Lba lba = run.lcn * spc + bounds.volumeStart;
      readable = std::min(count, (bounds.endLba - lba) / 2);
      if (readable != 0)
        layout.fragments.push_back(MftFragment{static_cast<std::uint32_t>(first),
                                               static_cast<std::uint32_t>(first + readable - 1), lba});
    }
    // With 40 records and 30 sectors left, 15 are readable and 25 clipped.
    layout.clipped += count - readable;
    if (layout.tooLarge) {
      next = first + count;
      break;
    }
  }
  layout.records = next;
  return layout;
}

std::vector<MftFragment> buildMftFragments(const FileRecordInfo& record0, disk::Lba volumeStart,
                                           std::uint32_t sectorsPerCluster, std::uint64_t maxRecords) {
  MftBounds bounds;
  bounds.volumeStart = volumeStart;
  bounds.sectorsPerCluster = sectorsPerCluster;
  bounds.maxRecords = maxRecords;
  // endLba keeps its default, the highest LBA. The clipped count and tooLarge are dropped here, so
  // a caller cannot tell a shortened table from a full one.
  return layMftFragments(record0, bounds).fragments;
}

disk::Lba recordLba(const std::vector<MftFragment>& fragments, std::uint64_t index) {
  for (const MftFragment& f : fragments) {
    // Record 103 in a fragment starting at record 100 and LBA 5000 lies at 5006. Numbers skipped
    // for a hole match no fragment.
    if (index >= f.firstRecord && index <= f.lastRecord) return f.lba + 2 * (index - f.firstRecord);
  }
  return 0;
}

}  // namespace vartena::ntfs
