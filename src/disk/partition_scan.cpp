#include "disk/partition_scan.h"

#include <algorithm>
#include <vector>

#include "disk/boot_sector.h"
#include "disk/gpt.h"
#include "disk/mbr.h"
#include "disk/volume_scan.h"

namespace vartena::disk {
namespace {

constexpr std::size_t kTableBytes = 8 * kSectorSize;  // sectors 0 to 7
constexpr Lba kHiddenTableLba = 58;                   // where hiding keeps the former first sectors
constexpr int kMaxChainLinks = 5;

using Sector = std::array<std::uint8_t, kSectorSize>;

// One disk being discovered: its open device and the slots filled so far.
class DiskScan {
 public:
  DiskScan(SectorDevice& device, DiskPartitions& out) : m_device(device), m_out(out) {}

  void run() {
    std::vector<std::uint8_t> table(kTableBytes);
    if (!readFull(0, table)) return;
    if (bytesEqual(table, 0, "VarTena ", 8) || bytesEqual(table, 0, "Vartena ", 8)) {
      m_out.hiddenState = bytesEqual(table, 0, "VarTena ", 8) ? "OFF " : "BAK ";
      if (!readFull(kHiddenTableLba, table)) return;
    }
    const ByteSpan t(table);
    if (!hasBootSignature(t.first(kSectorSize))) return;
    if (bytesEqual(t, 3, "NT", 2) || bytesEqual(t, 0x36, "FA", 2) || bytesEqual(t, 0x52, "FA", 2)) {
      LogicalDisk& slot = m_out.slots[0];
      slot.wholeDisk = true;
      decodeSlotFileSystem(slot, t.first(kSectorSize));
      m_out.slotCount = 1;
      return;
    }
    if (mbrEntry(t, 0).type == kGptProtectiveType) {
      m_out.scheme = "GPT ";
      walkGpt(t);
      return;
    }
    walkMbr(t);
  }

 private:
  bool full() const { return m_out.slotCount >= kSlotsPerDisk; }

  // A read that fails or comes back short counts as failed (the buffer is zero-filled anyway).
  bool readFull(Lba lba, MutableByteSpan buffer) {
    const TransferResult r = m_device.read(lba, buffer);
    return r.ok && r.bytes >= buffer.size();
  }

  // Entries are taken by their type and their boot sector, never by their name: Linux tools name
  // them "Data", "ESP" or nothing at all.
  void walkGpt(ByteSpan table) {
    for (int i = 0; i < kGptMaxEntries && !full(); ++i) {
      const GptEntry e = gptEntry(table, i);
      // A free entry between partitions (a partition number left unused) does not end the table.
      if (isUnusedGptEntry(e)) continue;
      if (e.firstLba == 0) break;
      if (!holdsReadableVolume(e) || e.lastLba < e.firstLba) continue;
      Sector sector{};
      if (!readFull(e.firstLba, sector)) continue;
      LogicalDisk& slot = m_out.slots[static_cast<std::size_t>(m_out.slotCount)];
      slot = LogicalDisk{};
      slot.startLba = e.firstLba;
      decodeSlotFileSystem(slot, sector);
      if (!isRecognised(slot.fsKind)) {
        slot = LogicalDisk{};
        continue;
      }
      slot.endLba = e.lastLba;
      ++m_out.slotCount;
    }
  }

  void walkMbr(ByteSpan table) {
    for (int k = 0; k < 4; ++k) {
      const MbrEntry e = mbrEntry(table, k);
      if (!isPrimaryPartitionType(e.type)) continue;
      m_out.scheme = "MBR ";
      // An entry starting at 0 would be the table itself, not a partition.
      if (e.startLba != 0) parsePartition(e.startLba);
    }
    for (int k = 0; k < 4; ++k) {
      const MbrEntry e = mbrEntry(table, k);
      if (!isExtendedType(e.type)) continue;
      m_out.scheme = "MBR ";
      if (e.startLba != 0) walkChain(e.startLba);
    }
  }

  // Reads the partition's first sector into the next slot; counts it when it carries 0xAA55.
  void parsePartition(Lba start) {
    if (full()) return;
    Sector sector{};
    if (!readFull(start, sector) || !hasBootSignature(sector)) return;
    LogicalDisk& slot = m_out.slots[static_cast<std::size_t>(m_out.slotCount)];
    slot = LogicalDisk{};
    slot.startLba = start;
    decodeSlotFileSystem(slot, sector);
    ++m_out.slotCount;
  }

  // Links are relative to the chain's base; a link back to an EBR already read ends the chain.
  void walkChain(Lba base) {
    std::array<Lba, kMaxChainLinks> seen{};
    int links = 0;
    Lba ebrLba = base;
    while (links < kMaxChainLinks && !full()) {
      if (std::find(seen.begin(), seen.begin() + links, ebrLba) != seen.begin() + links) return;
      seen[static_cast<std::size_t>(links++)] = ebrLba;
      Sector ebr{};
      if (!readFull(ebrLba, ebr) || !hasBootSignature(ebr)) return;
      const MbrEntry logical = mbrEntry(ebr, 0);
      if (isChainPartitionType(logical.type) && logical.startLba != 0) parsePartition(ebrLba + logical.startLba);
      const MbrEntry link = mbrEntry(ebr, 1);
      if (!isExtendedType(link.type)) return;
      ebrLba = base + link.startLba;
    }
  }

  SectorDevice& m_device;
  DiskPartitions& m_out;
};

std::uint64_t fatTotalSectors(ByteSpan boot) {
  const std::uint16_t small = le16(boot, 0x13);
  return small != 0 ? small : le32(boot, 0x20);
}

}  // namespace

void decodeSlotFileSystem(LogicalDisk& slot, ByteSpan bootSector) {
  const std::size_t n = std::min<std::size_t>(bootSector.size(), slot.bootSector.size());
  std::fill(slot.bootSector.begin(), slot.bootSector.end(), std::uint8_t{0});
  std::copy_n(bootSector.begin(), n, slot.bootSector.begin());
  const ByteSpan b(slot.bootSector);
  const Lba start = slot.wholeDisk ? 0 : slot.startLba;
  slot.startLba = start;
  slot.fsKind = FsKind::Unrecognised;
  slot.endLba = start;
  slot.sizeSectors = 0;
  const BootSectorInfo info = decodeBootSector(b);
  switch (info.kind) {
    case BootKind::Ntfs:
      slot.fsKind = FsKind::Ntfs;
      slot.sizeSectors = info.totalSectors;
      slot.endLba = start + info.totalSectors;
      break;
    case BootKind::Fat16:
      // "FAT1" also matches FAT-12, whose 12-bit table the FAT-16 readers would misread.
      if (bytesEqual(b, 0x36, "FAT12", 5)) return;
      slot.fsKind = FsKind::Fat16;
      break;
    case BootKind::Fat32:
      slot.fsKind = FsKind::Fat32;
      break;
    case BootKind::None:
      return;
  }
  slot.sectorsPerCluster = info.sectorsPerCluster;
  slot.mftLcn = info.mftLcn;
  slot.mftMirrLcn = info.mftMirrLcn;
  slot.reservedSectors = info.reservedSectors;
  slot.fatSectors = info.fatSectors;
  slot.rootCluster = info.rootCluster;
  slot.rootEntries = info.rootEntries;
  if (slot.fsKind != FsKind::Ntfs) {
    // A small FAT-16 volume keeps its total in the 16-bit field; an empty total is no sector.
    const std::uint64_t total = fatTotalSectors(b);
    slot.sizeSectors = total == 0 ? 0 : total - 1;
    slot.endLba = total == 0 ? start : start + total - 1;
  }
}

DiskPartitions discoverDisk(DiskProvider& provider, DiskNumber n) {
  DiskPartitions out;
  out.record = identifyDisk(provider, n);
  if (!out.record.present) return out;
  out.devicePath = provider.pathOf(n);
  auto opened = provider.open(n, OpenMode::Read);
  if (!opened) return out;
  SectorDevice& device = *opened.value();
  out.blockDevice = device.kind() == DeviceKind::BlockDevice;
  DiskScan(device, out).run();
  return out;
}

PartitionTables discoverPartitions(DiskProvider& provider, const SystemRoots& roots) {
  PartitionTables tables;
  for (DiskNumber n = 0; n < kMaxDisks; ++n) tables.disks[static_cast<std::size_t>(n)] = discoverDisk(provider, n);
  scanVolumes(tables, roots);
  return tables;
}

const LogicalDisk* PartitionTables::logicalDiskOf(DiskNumber n, int slot) const {
  if (!validDiskNumber(n) || slot < 0) return nullptr;
  const DiskPartitions& d = disks[static_cast<std::size_t>(n)];
  if (slot >= d.slotCount) return nullptr;
  return &d.slots[static_cast<std::size_t>(slot)];
}

const MountedVolume* PartitionTables::volumeOf(char letter) const {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'C' || letter > 'Z') return nullptr;
  const MountedVolume& v = volumes[static_cast<std::size_t>(letter - 'C')];
  return v.diskNumber < 0 ? nullptr : &v;
}

}  // namespace vartena::disk
