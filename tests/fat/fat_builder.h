// A small FAT-32 volume built by hand in memory: one sector per cluster by default, a FAT and
// directory entries written byte by byte, so that tests can make exactly the damage they need.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/le_bytes.h"
#include "fat/fat32_tree.h"

namespace vartena::testing {

constexpr std::uint32_t kEndOfChain = 0x0FFFFFFF;

class FatBuilder {
 public:
  explicit FatBuilder(std::uint32_t clusters = 120, std::uint32_t sectorsPerCluster = 1);

  fat::Fat32VolumeParams params() const { return m_params; }
  std::vector<std::uint8_t>& bytes() { return m_bytes; }
  disk::Lba clusterLba(std::uint32_t cluster) const;

  void setFat(std::uint32_t cluster, std::uint32_t value);
  // Copies the first FAT over the second, as the systems keep them.
  void mirrorFat();
  // Makes first..first+count-1 one contiguous chain.
  void chain(std::uint32_t first, std::uint32_t count = 1);
  // The 32 bytes of entry `index` of a directory cluster.
  std::span<std::uint8_t> entry(std::uint32_t cluster, std::size_t index);
  // A short entry; name11 is the 11-byte name field.
  void shortEntry(std::uint32_t cluster, std::size_t index, std::string_view name11, std::uint8_t attribute,
                  std::uint32_t firstCluster, std::uint32_t size);
  // Long-name entries for name (UTF-16) from index on, then the short entry; returns the index
  // after the short entry. badChecksum stores a checksum that does not match.
  std::size_t namedEntry(std::uint32_t cluster, std::size_t index, std::u16string_view name, std::string_view name11,
                         std::uint8_t attribute, std::uint32_t firstCluster, std::uint32_t size, bool badChecksum = false);

 private:
  fat::Fat32VolumeParams m_params;
  std::vector<std::uint8_t> m_bytes;
};

// The checksum of a short name, written independently of the code under test.
std::uint8_t referenceChecksum(std::string_view name11);

}  // namespace vartena::testing
