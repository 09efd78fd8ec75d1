// FAT-32 volumes for tests and the demo: boot sector with its backup, FSInfo, two FATs, the root
// directory and folders with long-name and 8.3 entries, files in contiguous or fragmented
// chains, and deleted entries (0xE5) whose clusters are free but still hold their data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sample/image_bytes.h"

namespace vartena::sample {

struct Fat32Params {
  std::uint64_t totalSectors = 81920;  // 40 MiB: enough clusters for a proper FAT-32 at 512 bytes
  std::uint8_t sectorsPerCluster = 1;
  std::uint16_t reservedSectors = 32;
  std::uint32_t hiddenSectors = 0;     // the partition's start LBA
  std::uint32_t serial = 0x56415254;
  std::string label = "VARTENA";
  // Date and time of every entry: 2023-02-14 10:00 plus one minute per entry added.
  std::uint16_t baseDate = ((2023 - 1980) << 9) | (2 << 5) | 14;
  std::uint16_t baseTime = 10 << 11;
};

struct FatOptions {
  bool deleted = false;
  std::uint32_t fragments = 1;  // the file's chain in this many pieces
  std::string shortName;        // "NAME    EXT" form is made from it; empty: derived from the name
  bool badChecksum = false;     // the long-name entries carry a checksum that does not match
};

class Fat32Builder {
 public:
  explicit Fat32Builder(Fat32Params params);
  Fat32Builder(const Fat32Builder&) = delete;
  Fat32Builder& operator=(const Fat32Builder&) = delete;
  Fat32Builder(Fat32Builder&&) noexcept;
  Fat32Builder& operator=(Fat32Builder&&) noexcept;
  ~Fat32Builder();

  std::uint32_t rootCluster() const { return 2; }
  std::uint32_t clusterSize() const;
  // LBA (from the volume start) of a cluster.
  std::uint64_t clusterLba(std::uint32_t cluster) const;

  // Names are UTF-8. A folder is named by its first cluster; each returns the new entry's first
  // cluster (0 for an empty file).
  [[nodiscard]] disk::Result<std::uint32_t> addFolder(std::uint32_t parent, std::string_view name,
                                                      const FatOptions& options = {});
  [[nodiscard]] disk::Result<std::uint32_t> addFile(std::uint32_t parent, std::string_view name,
                                                    disk::ByteSpan content, const FatOptions& options = {});

  // The volume bytes (totalSectors × 512). Finishes the builder: later calls fail.
  [[nodiscard]] disk::Result<ImageBytes> build();

  struct State;

 private:
  std::unique_ptr<State> m_state;
};

}  // namespace vartena::sample
