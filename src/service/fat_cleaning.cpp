// Stage one on FAT-32: every directory of the tree walked over its chain, the deleted entries'
// bytes 1-31 zeroed, each changed sector written back.
#include <algorithm>
#include <vector>

#include "fat/fat_table.h"
#include "service/volume_cleaning.h"

namespace vartena::service {
namespace {

// Walks the directory tree from the root cluster with a stack of first clusters instead of
// recursion. For each cluster of a directory it reads the whole cluster, zeroes deleted entries in
// memory, writes back the changed sectors, then asks the FAT for the next one. Subdirectories
// found on the way are stacked once their parent is finished. The FAT is loaded before the walk
// and is only read, so chains and allocation stay as they were.
constexpr std::size_t kSector = disk::kSectorSize;
constexpr std::size_t kEntry = 32;
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kLabel = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kLongName = 0x0F;
// The number of directory sectors isn't known in advance, so the total is fixed at this value and
// the done count wraps: after 100,008 sectors read it shows 8.
constexpr std::uint32_t kSectorCountWrap = 100000;

// The guarded disk seen as a device for reading the FAT.
class GuardedReadView final : public disk::SectorDevice {
 public:
  explicit GuardedReadView(GuardedDisk& disk) : m_disk(disk) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override { return m_disk.read(lba, buffer); }
  disk::TransferResult write(disk::Lba, disk::ByteSpan) override { return {false, 0, EBADF}; }
  std::uint64_t sizeBytes() const override { return m_disk.sizeBytes(); }
  disk::DeviceKind kind() const override { return disk::DeviceKind::Memory; }
  disk::Result<disk::MediaInfo> mediaInfo() override { return disk::makeError(disk::Status::Unsupported, "a view"); }

 private:
  GuardedDisk& m_disk;
};

}  // namespace

CleanResult cleanFatDirectories(GuardedDisk& disk, const FatCleanLayout& layout, CleanProgress& progress) {
  CleanResult result;
  state::OperationCounters& op = progress.operation;
  op.total.store(kSectorCountWrap, std::memory_order_relaxed);
  fat::Fat32Layout fatLayout;
  fatLayout.volumeStart = layout.start;
  fatLayout.sectorsPerCluster = layout.sectorsPerCluster;
  fatLayout.reservedSectors = layout.reservedSectors;
  fatLayout.sectorsPerFat = layout.sectorsPerFat;
  fatLayout.rootCluster = layout.rootCluster;
  fatLayout.volumeSectors = layout.volumeSectors;
  fatLayout.fatCount = layout.fatCount;
  GuardedReadView view(disk);
  const disk::Result<fat::FatTable> loaded = fat::FatTable::load(view, fatLayout);
  if (!loaded) {
    result.end = CleanEnd::FatUnreadable;
    return result;
  }
  const fat::FatTable& table = loaded.value();
  // Shared by all directories, so a looping chain or two directories sharing a cluster cannot make
  // the walk endless or process a cluster twice.
  fat::ClusterBitmap walked(table.highestCluster());
  const std::size_t clusterBytes = std::size_t{layout.sectorsPerCluster} * kSector;
  std::vector<std::uint8_t> cluster(clusterBytes);
  std::vector<bool> changed(layout.sectorsPerCluster);
  std::uint64_t sectorsRead = 0;

  std::vector<std::uint32_t> pending{layout.rootCluster};
  while (!pending.empty()) {
    // Looked at between directories only: one that has been started is walked to its end.
    if (op.stopRequested.load(std::memory_order_relaxed) != 0) {
      result.end = CleanEnd::Stopped;
      break;
    }
    std::uint32_t current = pending.back();
    pending.pop_back();
    std::vector<std::uint32_t> subdirectories;
    bool counted = false;
    for (bool ended = false; !ended;) {
      if (!table.isCluster(current) || walked.testAndSet(current)) break;
      if (!counted) ++result.directories;
      counted = true;
      const disk::Lba lba = fatLayout.clusterLba(current);
      const disk::TransferResult r = disk.read(lba, cluster);
      sectorsRead += layout.sectorsPerCluster;
      op.done.store(sectorsRead % kSectorCountWrap, std::memory_order_relaxed);
      op.position.store(lba, std::memory_order_relaxed);
      if (!r.ok || r.bytes != cluster.size()) {
        ++result.unreadable;  // not known, so not written; the directory ends here
        break;
      }
      std::fill(changed.begin(), changed.end(), false);
      for (std::size_t at = 0; at < clusterBytes; at += kEntry) {
        std::uint8_t* e = cluster.data() + at;
        // Leaves the entry loop only; changes made earlier in this cluster are still written
        // below.
        if (e[0] == 0) {
          ended = true;  // the end of the directory
          break;
        }
        ++result.examined;
        const std::uint8_t attribute = e[11];
        // Tested before the deleted mark, so an entry whose attribute is exactly 0x08 keeps its
        // bytes even when deleted. Skipping the dot entries keeps the walk from following links to
        // itself or its parent.
        if (attribute == kLabel || e[0] == '.') continue;
        if (e[0] == kDeleted) {
          // Already zeroed: neither counted nor written, so a repeated run leaves such sectors
          // alone.
          if (std::all_of(e + 1, e + kEntry, [](std::uint8_t b) { return b == 0; })) continue;
          // Byte 0 must stay 0xE5. A zero there would mark the end of the directory and hide the
          // live entries after it.
          std::fill(e + 1, e + kEntry, std::uint8_t{0});
          changed[at / kSector] = true;
          ++result.cleaned;
          continue;
        }
        if ((attribute & kDirectory) != 0 && (attribute & 0x3F) != kLongName) {
          // The high half is in bytes 20-21, the low half in 26-27, both little-endian: 03 00 and
          // 34 12 give cluster 0x00031234.
          const std::uint32_t first = (std::uint32_t{e[21]} << 24 | std::uint32_t{e[20]} << 16 | std::uint32_t{e[27]} << 8 | e[26]) &
                                      fat::kFatEntryMask;
          subdirectories.push_back(first);
        }
      }
      // Adjacent changed sectors go out in one write: with 1, 2 and 5 changed, two sectors at lba
      // + 1, then one at lba + 5.
      for (std::uint32_t s = 0; s < layout.sectorsPerCluster;) {
        if (!changed[s]) {
          ++s;
          continue;
        }
        std::uint32_t e = s;
        while (e < layout.sectorsPerCluster && changed[e]) ++e;
        if (auto failed = disk.write(lba + s, disk::ByteSpan(cluster.data() + std::size_t{s} * kSector, std::size_t{e - s} * kSector))) {
          result.failure = *failed;
          result.end = CleanEnd::WriteFailed;
          return result;
        }
        s = e;
      }
      progress.cleaned.store(result.cleaned, std::memory_order_relaxed);
      if (ended) break;
      std::uint32_t next = 0;
      if (table.step(current, next) != fat::ChainStep::Next) break;  // the end, a free entry or damage
      current = next;
    }
    // Depth first, in directory order.
    pending.insert(pending.end(), subdirectories.rbegin(), subdirectories.rend());
  }
  // Also reached after a stop, since directories cleaned before it have been written; a failed
  // flush then replaces Stopped with WriteFailed.
  if (auto failed = disk.flush(layout.start)) {
    result.failure = *failed;
    result.end = CleanEnd::WriteFailed;
  }
  return result;
}

}  // namespace vartena::service
