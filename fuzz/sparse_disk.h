// A disk of any size that holds only the sectors an input gives ("LBA + 512 bytes" pieces) and
// reads as zeros elsewhere, served through the ordinary DiskProvider interface as disk 0. Reads
// past its end come back short, as from an image file; it can never be written.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "disk/disk_provider.h"
#include "disk/sector_device.h"
#include "fuzz_support.h"

namespace vartena::fuzz {

using Sectors = std::map<disk::Lba, std::array<std::uint8_t, disk::kSectorSize>>;

// The rest of an input as sectors: each a 4-byte little-endian LBA and its 512 bytes (cut ones
// are zero-padded). A later piece for the same LBA replaces an earlier one.
inline Sectors takeSectors(const std::uint8_t*& data, std::size_t& size) {
  Sectors sectors;
  while (size > 0) {
    const disk::Lba lba = takeField(data, size, 4);
    auto& sector = sectors[lba];
    sector.fill(0);
    const std::size_t n = std::min(size, sector.size());
    std::copy_n(data, n, sector.begin());
    data += n;
    size -= n;
  }
  return sectors;
}

class SparseDevice final : public disk::SectorDevice {
 public:
  SparseDevice(const Sectors& sectors, std::uint64_t count) : m_sectors(sectors), m_count(count) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    if (lba >= m_count) return {true, 0, 0};
    const std::uint64_t inside = std::min<std::uint64_t>(buffer.size() / disk::kSectorSize, m_count - lba);
    for (auto it = m_sectors.lower_bound(lba); it != m_sectors.end() && it->first < lba + inside; ++it) {
      std::copy(it->second.begin(), it->second.end(),
                buffer.begin() + static_cast<std::ptrdiff_t>((it->first - lba) * disk::kSectorSize));
    }
    return {true, static_cast<std::size_t>(inside * disk::kSectorSize), 0};
  }
  disk::TransferResult write(disk::Lba, disk::ByteSpan) override {
    check(false);  // a source disk is never written
    return {false, 0, 30};
  }
  std::uint64_t sizeBytes() const override { return m_count * disk::kSectorSize; }
  disk::DeviceKind kind() const override { return disk::DeviceKind::Memory; }
  disk::Result<disk::MediaInfo> mediaInfo() override {
    disk::MediaInfo m;
    m.heads = 255;
    m.sectorsPerTrack = 63;
    m.cylinders = static_cast<std::uint32_t>(m_count / (255 * 63));
    m.sizeBytes = sizeBytes();
    return m;
  }

 private:
  const Sectors& m_sectors;
  std::uint64_t m_count;
};

class SparseDiskProvider final : public disk::DiskProvider {
 public:
  SparseDiskProvider(const Sectors& sectors, std::uint64_t count) : m_sectors(sectors), m_count(count) {}
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode mode) override {
    check(mode == disk::OpenMode::Read);
    if (n != 0) return disk::makeError(disk::Status::NotFound, "no disk");
    return std::unique_ptr<disk::SectorDevice>(std::make_unique<SparseDevice>(m_sectors, m_count));
  }
  std::string pathOf(disk::DiskNumber n) const override { return n == 0 ? "fuzz.img" : ""; }

 private:
  const Sectors& m_sectors;
  std::uint64_t m_count;
};

}  // namespace vartena::fuzz
