// Fuzzes partition discovery over an in-memory disk image: the input is disk 0's first sectors
// (the rest of a 4 GiB disk reads as zeros), so MBR, GPT, extended chains and boot sectors
// all come from the fuzzer. Nothing on the machine is looked at.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "disk/sector_device.h"
#include "disktexts/disk_table.h"
#include "texts/language.h"

namespace {

using namespace vartena::disk;

// 4 GiB, or 8,388,608 sectors of 512 bytes. The bound on reads, the clipping at the disk's end and
// the reported geometry all derive from this, so they stay in agreement.
constexpr std::uint64_t kDiskBytes = std::uint64_t{4} << 30;

class FuzzDevice final : public SectorDevice {
 public:
  explicit FuzzDevice(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
  TransferResult read(Lba lba, MutableByteSpan buffer) override {
    // Clearing the whole buffer first makes everything past the input read as zeros, and leaves no
    // stale bytes behind when the read is refused.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    // Must come before the arithmetic below: it keeps lba * kSectorSize from overflowing and
    // kDiskBytes - start from wrapping around.
    if (lba >= kDiskBytes / kSectorSize) return TransferResult{false, 0, 5};
    const std::uint64_t start = lba * kSectorSize;
    if (start < m_bytes.size()) {
      // With a 700-byte input, a 512-byte read at LBA 1 starts at 512 and copies 188 bytes; the
      // other 324 stay zero.
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), m_bytes.size() - start));
      std::memcpy(buffer.data(), m_bytes.data() + start, n);
    }
    // Clipped at the disk's end, not the input's: 1024 bytes asked for at the last sector report
    // 512.
    const std::uint64_t inside = std::min<std::uint64_t>(buffer.size(), kDiskBytes - start);
    return TransferResult{true, static_cast<std::size_t>(inside), 0};
  }
  TransferResult write(Lba, ByteSpan) override { return TransferResult{false, 0, 30}; }
  std::uint64_t sizeBytes() const override { return kDiskBytes; }
  DeviceKind kind() const override { return DeviceKind::Memory; }
  Result<MediaInfo> mediaInfo() override {
    MediaInfo m;
    m.heads = 255;
    m.sectorsPerTrack = 63;
    // Rounds down: 8,388,608 / 16,065 gives 522 cylinders, leaving 2,678 sectors outside the
    // geometry.
    m.cylinders = static_cast<std::uint32_t>(kDiskBytes / kSectorSize / (255 * 63));
    m.sizeBytes = kDiskBytes;
    return m;
  }

 private:
  // Not owned: the vector in LLVMFuzzerTestOneInput must outlive the provider and each device it
  // opens.
  const std::vector<std::uint8_t>& m_bytes;
};

class FuzzProvider final : public DiskProvider {
 public:
  explicit FuzzProvider(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
  Result<std::unique_ptr<SectorDevice>> open(DiskNumber n, OpenMode) override {
    if (n != 0) return makeError(Status::NotFound, "no disk");
    return std::unique_ptr<SectorDevice>(std::make_unique<FuzzDevice>(m_bytes));
  }
  std::string pathOf(DiskNumber n) const override { return n == 0 ? "fuzz.img" : ""; }

 private:
  const std::vector<std::uint8_t>& m_bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  FuzzProvider provider(bytes);
  const SystemRoots roots{"/nonexistent-sys-block", "/nonexistent-mountinfo"};
  const PartitionTables tables = discoverPartitions(provider, roots);
  const DiskPartitions& d = tables.disks[0];
  if (d.slotCount < 0 || d.slotCount > kSlotsPerDisk) __builtin_trap();
  for (const auto lang : {vartena::texts::UiLanguage::English, vartena::texts::UiLanguage::Russian})
    for (const auto& line : vartena::disktexts::diskTableLines(d, 0, lang))
      if (line.size() != 124) __builtin_trap();
  return 0;
}
