/*
 * Converts cluster and record counts to disk addresses and derives a cluster size from a file
 * record's runs. Limits are tested by division or subtraction before the arithmetic they guard,
 * and a failed test gives nullopt.
 */
#include "vdisk/volume_math.h"

namespace vartena::vdisk {

constexpr std::uint64_t kMaxLba = ~std::uint64_t{0};
constexpr std::uint32_t kMaxSectorsPerCluster = 128;

std::optional<disk::Lba> clusterLba(disk::Lba start, std::uint64_t lcn, std::uint32_t spc) {
  // A zero spc skips the division, and the result is then start itself.
  if (spc != 0 && lcn > (kMaxLba - start) / spc) return std::nullopt;
  return start + lcn * spc;
}

std::optional<disk::Lba> startBefore(disk::Lba at, std::uint64_t clusters, std::uint32_t spc) {
  if (spc != 0 && clusters > at / spc) return std::nullopt;
  const std::uint64_t sectors = clusters * spc;
  if (sectors > at) return std::nullopt;
  return at - sectors;
}

std::optional<disk::Lba> recordsBefore(disk::Lba at, std::uint64_t records) {
  // The halving rounds down: at 7, three records give sector 1, while four give nothing.
  if (records > at / 2) return std::nullopt;
  return at - 2 * records;
}

bool validSectorsPerCluster(std::uint64_t spc) {
  // A power of two shares no bit with its predecessor: 8 & 7 is 0, but 12 & 11 is 8.
  return spc != 0 && spc <= kMaxSectorsPerCluster && (spc & (spc - 1)) == 0;
}

std::optional<std::uint32_t> checkedSectorsPerCluster(const ntfs::FileRecordInfo& record) {
  if (!record.dataNonResident) return std::nullopt;
  std::uint64_t clusters = 0;
  bool placed = false;
  for (std::size_t i = 0; i < record.runCount && i < record.runs.size(); ++i) {
    const ntfs::DataRun& run = record.runs[i];
    if (run.length > kMaxLba - clusters) return std::nullopt;
    clusters += run.length;
    // Sparse runs add to the cluster total, but at least one run must have a real place on disk.
    if (run.lcn != ntfs::kSparseLcn) placed = true;
  }
  if (clusters == 0 || !placed) return std::nullopt;
  const std::uint64_t allocated = record.allocatedSize;
  if (allocated % disk::kSectorSize != 0) return std::nullopt;
  const std::uint64_t sectors = allocated / disk::kSectorSize;
  if (sectors % clusters != 0) return std::nullopt;
  // For example, 262144 allocated bytes are 512 sectors; over 64 clusters that gives 8.
  const std::uint64_t spc = sectors / clusters;
  if (!validSectorsPerCluster(spc)) return std::nullopt;
  return static_cast<std::uint32_t>(spc);
}

}  // namespace vartena::vdisk
