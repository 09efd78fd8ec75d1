#include "ntfs/mft_fragments.h"

namespace vartena::ntfs {

std::vector<MftFragment> buildMftFragments(const FileRecordInfo& record0, disk::Lba volumeStart,
                                           std::uint32_t sectorsPerCluster, std::uint64_t maxRecords) {
  std::vector<MftFragment> fragments;
  std::uint64_t next = 0;
  for (std::size_t i = 0; i < record0.runCount && i < record0.runs.size(); ++i) {
    const DataRun& run = record0.runs[i];
    if (run.length == 0 || fragments.size() >= kMaxMftFragments || next >= maxRecords) break;
    const std::uint64_t records = run.length * sectorsPerCluster / 2;
    if (records == 0) continue;
    if (run.lcn == kSparseLcn) {  // a hole holds no records; their numbers are skipped
      next += records;
      continue;
    }
    std::uint64_t last = next + records - 1;
    if (last >= maxRecords) last = maxRecords - 1;
    if (last > 0xFFFFFFFFULL) break;
    fragments.push_back(MftFragment{static_cast<std::uint32_t>(next), static_cast<std::uint32_t>(last),
                                    run.lcn * sectorsPerCluster + volumeStart});
    next = last + 1;
  }
  return fragments;
}

disk::Lba recordLba(const std::vector<MftFragment>& fragments, std::uint64_t index) {
  for (const MftFragment& f : fragments) {
    if (index >= f.firstRecord && index <= f.lastRecord) return f.lba + 2 * (index - f.firstRecord);
  }
  return 0;
}

}  // namespace vartena::ntfs
