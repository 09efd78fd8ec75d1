/*
 * Lays out a FAT-32 volume in one byte vector: 32 reserved sectors, two FATs of equal size, then
 * the clusters, numbered from 2. The constructor fixes the geometry, and the other methods write
 * at offsets derived from it. No boot sector is written, so a reader takes the geometry from
 * params(). setFat and chain change the first FAT only; mirrorFat has to follow them when both
 * copies must agree.
 */
#include "fat_builder.h"

#include <algorithm>

namespace vartena::testing {

FatBuilder::FatBuilder(std::uint32_t clusters, std::uint32_t sectorsPerCluster) {
  m_params.disk = 0;
  m_params.volumeStart = 0;
  m_params.sectorsPerCluster = sectorsPerCluster;
  m_params.reservedSectors = 32;
  // Four bytes per entry, plus entries 0 and 1 that belong to no cluster, rounded up to whole
  // sectors: 120 clusters need 488 bytes, so 1 sector; 40000 need 160008, so 313.
  m_params.sectorsPerFat = ((clusters + 2) * 4 + 511) / 512;
  m_params.rootCluster = 2;
  m_params.volumeSectors = 32 + 2ull * m_params.sectorsPerFat + std::uint64_t{clusters} * sectorsPerCluster;
  m_params.serial = "FATTESTSERIAL0000001";
  m_bytes.assign(m_params.volumeSectors * 512, 0);
  setFat(0, 0x0FFFFFF8);
  setFat(1, kEndOfChain);
  setFat(2, kEndOfChain);
}

disk::Lba FatBuilder::clusterLba(std::uint32_t cluster) const {
  // Cluster 2 is the first of the data area, LBA 34 with the defaults; a number below 2 would wrap
  // round.
  return 32 + 2ull * m_params.sectorsPerFat + (std::uint64_t{cluster} - 2) * m_params.sectorsPerCluster;
}

void FatBuilder::setFat(std::uint32_t cluster, std::uint32_t value) {
  disk::put32(m_bytes, 32 * 512 + std::size_t{cluster} * 4, value);
}

void FatBuilder::mirrorFat() {
  const std::size_t fatBytes = std::size_t{m_params.sectorsPerFat} * 512;
  std::copy_n(m_bytes.begin() + 32 * 512, fatBytes, m_bytes.begin() + static_cast<std::ptrdiff_t>(32 * 512 + fatBytes));
}

void FatBuilder::chain(std::uint32_t first, std::uint32_t count) {
  // chain(5, 3) writes 5 -> 6 and 6 -> 7, then ends the chain at 7. count must be at least 1.
  for (std::uint32_t i = 0; i + 1 < count; ++i) setFat(first + i, first + i + 1);
  setFat(first + count - 1, kEndOfChain);
}

std::span<std::uint8_t> FatBuilder::entry(std::uint32_t cluster, std::size_t index) {
  // The span points into m_bytes, so resizing the vector through bytes() invalidates it.
  return std::span<std::uint8_t>(m_bytes).subspan(clusterLba(cluster) * 512 + index * 32, 32);
}

void FatBuilder::shortEntry(std::uint32_t cluster, std::size_t index, std::string_view name11, std::uint8_t attribute,
                            std::uint32_t firstCluster, std::uint32_t size) {
  auto e = entry(cluster, index);
  std::fill(e.begin(), e.end(), std::uint8_t{0});
  for (std::size_t i = 0; i < 11; ++i) e[i] = i < name11.size() ? static_cast<std::uint8_t>(name11[i]) : ' ';
  e[11] = attribute;
  disk::put16(e, 0x0E, (10 << 11) | (30 << 5));        // 10:30 created
  disk::put16(e, 0x10, ((2021 - 1980) << 9) | (3 << 5) | 7);  // 2021.03.07
  disk::put16(e, 0x16, (23 << 11) | (5 << 5));         // 23:05 modified
  disk::put16(e, 0x18, ((2022 - 1980) << 9) | (12 << 5) | 31);  // 2022.12.31
  disk::put16(e, 0x14, static_cast<std::uint16_t>(firstCluster >> 16));
  disk::put16(e, 0x1A, static_cast<std::uint16_t>(firstCluster));
  disk::put32(e, 0x1C, size);
}

std::size_t FatBuilder::namedEntry(std::uint32_t cluster, std::size_t index, std::u16string_view name,
                                   std::string_view name11, std::uint8_t attribute, std::uint32_t firstCluster,
                                   std::uint32_t size, bool badChecksum) {
  static constexpr std::size_t kOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  // Rounds up at 13 units a slot: 18 characters take 2 slots, an empty name none.
  const std::size_t slots = (name.size() + 12) / 13;
  std::uint8_t sum = referenceChecksum(name11);
  if (badChecksum) sum = static_cast<std::uint8_t>(sum + 1);
  for (std::size_t k = 0; k < slots; ++k) {
    const std::size_t slot = slots - 1 - k;  // the last slot comes first on disk
    auto e = entry(cluster, index + k);
    std::fill(e.begin(), e.end(), std::uint8_t{0});
    e[0] = static_cast<std::uint8_t>((slot + 1) | (k == 0 ? 0x40 : 0));
    e[11] = 0x0F;
    e[13] = sum;
    for (std::size_t i = 0; i < 13; ++i) {
      const std::size_t at = slot * 13 + i;
      // One NUL follows the name and 0xFFFF fills the rest; a name of exactly 13 or 26 units fills
      // its slots and gets neither.
      const char16_t unit = at < name.size() ? name[at] : (at == name.size() ? u'\0' : u'\xFFFF');
      disk::put16(e, kOffsets[i], static_cast<std::uint16_t>(unit));
    }
  }
  shortEntry(cluster, index + slots, name11, attribute, firstCluster, size);
  return index + slots + 1;
}

std::uint8_t referenceChecksum(std::string_view name11) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < 11; ++i) {
    const unsigned c = i < name11.size() ? static_cast<unsigned char>(name11[i]) : ' ';
    // Rotates the 8-bit sum right by one, then adds the next byte: 0x01 becomes 0x80 before the
    // addition.
    sum = (((sum & 1u) ? 0x80u : 0u) + (sum >> 1) + c) & 0xFFu;
  }
  return static_cast<std::uint8_t>(sum);
}

}  // namespace vartena::testing
