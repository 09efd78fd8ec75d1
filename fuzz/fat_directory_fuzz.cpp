// Fuzzes the FAT-32 directory walk and long-name assembly over a small volume in memory: the
// input gives the volume's shape, its unreadable sectors, the first 64 entries of its FAT and the
// bytes of its clusters from cluster 2 on. The directories are walked as the tree scan walks
// them (live ones from the root, their subdirectories depth first, then the deleted ones), and
// every name the walk hands on is read again from its directory entries as extraction does.
//   byte 0   bits 0-1: sectors per cluster (1, 2, 4, 8); bit 2: the root is walked as deleted
//   byte 1   bit k: data sector k (k < 8) cannot be read
//   64 little-endian FAT entries, then the clusters; what the input lacks reads as zeros
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fat/fat_directory.h"
#include "fat/fat_entry_name.h"
#include "fat/fat_table.h"
#include "fixtures/faulty_disk.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"

namespace vartena::fuzz {
namespace {

constexpr std::uint32_t kFatEntries = 64;
constexpr std::uint32_t kDataLba = 2;  // sector 0 reserved, sector 1 the one FAT sector

VARTENA_FUZZ_UNCOVERED std::size_t codePoints(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

struct Volume {
  fat::Fat32Layout layout;
  std::vector<std::uint8_t> image;
  std::vector<bool> unreadable;  // per sector of the image
  bool deletedRoot = false;
};

// The sector after lba in its directory, as extraction finds it again: the next one of the
// cluster, else the first of the cluster the FAT names (a free entry: the next cluster).
disk::Lba nextDirectorySector(const Volume& v, const fat::FatTable& table, disk::Lba lba) {
  const std::uint32_t spc = v.layout.sectorsPerCluster;
  const disk::Lba rel = lba - v.layout.dataLba();
  if ((rel + 1) % spc != 0) return lba + 1;
  const auto cluster = static_cast<std::uint32_t>(rel / spc + 2);
  std::uint32_t next = 0;
  switch (table.step(cluster, next)) {
    case fat::ChainStep::Next:
      break;
    case fat::ChainStep::Free:
      next = cluster + 1;
      break;
    default:
      return 0;
  }
  return table.isCluster(next) ? v.layout.clusterLba(next) : 0;
}

void checkEntry(const Volume& v, const fat::FatTable& table, const fat::FatDirEntry& e) {
  const std::uint64_t dataSectors = std::uint64_t{table.highestCluster() - 1} * v.layout.sectorsPerCluster;
  check(e.sectorLba >= v.layout.dataLba() && e.sectorLba < v.layout.dataLba() + dataSectors);
  check(e.offset < disk::kSectorSize && e.offset % fat::kFatEntrySize == 0);
  check(e.shortEntry.size() == fat::kFatEntrySize);
  check(!e.name.empty() && e.name.find('\0') == std::string_view::npos);
  check(!e.fullName.empty() && e.fullName.find('\0') == std::string_view::npos);
  check(validUtf8(e.fullName));
  // One single-byte character per code point, and never more than a long name can hold.
  check(e.name.size() == codePoints(e.fullName));
  check(codePoints(e.fullName) <= fat::kMaxNameUnits);

  // Extraction reads the entry's name again from three directory sectors from its first entry.
  std::vector<std::uint8_t> window;
  for (disk::Lba lba = e.sectorLba; window.size() < 3 * disk::kSectorSize && lba != 0;
       lba = nextDirectorySector(v, table, lba)) {
    if (lba >= v.unreadable.size() || v.unreadable[lba]) break;
    const std::size_t at = static_cast<std::size_t>(lba) * disk::kSectorSize;
    window.insert(window.end(), v.image.begin() + static_cast<std::ptrdiff_t>(at),
                  v.image.begin() + static_cast<std::ptrdiff_t>(at + disk::kSectorSize));
  }
  // The walk read every sector from the entry's first one to its short entry, so they are all
  // there and give the same name.
  fat::EntryName again;
  check(fat::nameOfEntryAt(window, e.offset, again));
  check(again.utf8() == e.fullName);
  check(again.local() == e.name);
}

Volume makeVolume(const std::uint8_t* data, std::size_t size) {
  Volume v;
  const auto shape = static_cast<std::uint8_t>(takeField(data, size, 1));
  const auto badMask = static_cast<std::uint8_t>(takeField(data, size, 1));
  v.layout.sectorsPerCluster = 1u << (shape & 3);
  v.layout.reservedSectors = 1;
  v.layout.sectorsPerFat = 1;
  v.layout.fatCount = 1;
  v.layout.rootCluster = 2;
  const std::size_t fatBytes = std::min<std::size_t>(size, kFatEntries * 4);
  const std::uint64_t clusterBytes = std::uint64_t{v.layout.sectorsPerCluster} * disk::kSectorSize;
  const std::size_t dataBytes = size - fatBytes;
  const std::uint64_t clusters = std::min<std::uint64_t>(kFatEntries - 2, std::max<std::uint64_t>(1, (dataBytes + clusterBytes - 1) / clusterBytes));
  v.layout.volumeSectors = kDataLba + clusters * v.layout.sectorsPerCluster;
  v.image.assign(static_cast<std::size_t>(v.layout.volumeSectors) * disk::kSectorSize, 0);
  std::copy_n(data, fatBytes, v.image.begin() + disk::kSectorSize);
  std::copy_n(data + fatBytes, std::min<std::size_t>(dataBytes, v.image.size() - kDataLba * disk::kSectorSize),
              v.image.begin() + kDataLba * disk::kSectorSize);
  v.unreadable.assign(static_cast<std::size_t>(v.layout.volumeSectors), false);
  for (unsigned k = 0; k < 8; ++k) {
    if ((badMask >> k & 1) != 0 && kDataLba + k < v.unreadable.size()) v.unreadable[kDataLba + k] = true;
  }
  v.deletedRoot = (shape & 4) != 0;
  return v;
}

}  // namespace

void fatDirectoryInput(const std::uint8_t* data, std::size_t size) {
  const Volume v = makeVolume(data, size);
  check(v.layout.dataLba() == kDataLba);

  testing::FaultyDiskProvider disks(0, v.image);
  for (std::size_t s = 0; s < v.unreadable.size(); ++s)
    if (v.unreadable[s]) disks.plan().unreadable.insert(s);
  auto device = disks.open(0, disk::OpenMode::Read);
  check(device.ok());
  auto loaded = fat::FatTable::load(*device.value(), v.layout);
  check(loaded.ok());
  const fat::FatTable& table = loaded.value();
  check(table.highestCluster() == v.layout.highestCluster());

  fat::ClusterBitmap walked(table.highestCluster());
  fat::ClusterBitmap counted(table.highestCluster());
  fat::FatDirectoryWalker walker(*device.value(), v.layout, table, walked, nullptr);
  std::uint64_t visits = 0;
  std::vector<std::uint32_t> pending{v.layout.rootCluster};
  std::vector<std::uint32_t> deletedPending;
  bool deletedPhase = v.deletedRoot;
  const auto visit = [&](const fat::FatDirEntry& e) {
    ++visits;
    checkEntry(v, table, e);
    if (!e.isDirectory) {
      check(fat::countFragments(table, e.firstCluster, counted) <= fat::kBrokenChainFragments);
      return;
    }
    if (e.deleted) {
      (deletedPhase ? pending : deletedPending).push_back(e.firstCluster);
    } else if (!e.beyondGap) {
      pending.push_back(e.firstCluster);
    }
  };
  const auto walkAll = [&] {
    while (!pending.empty()) {
      const std::uint32_t folder = pending.back();
      pending.pop_back();
      if (deletedPhase) {
        (void)walker.walkDeleted(folder, visit);
      } else {
        (void)walker.walk(folder, visit);
      }
    }
  };
  walkAll();
  deletedPhase = true;
  pending.assign(deletedPending.rbegin(), deletedPending.rend());
  walkAll();
  // Every cluster is walked at most once: no entry is handed on twice.
  const std::uint64_t entries = std::uint64_t{table.highestCluster() - 1} * v.layout.sectorsPerCluster *
                                (disk::kSectorSize / fat::kFatEntrySize);
  check(visits <= entries);
  check(walker.unreadableSectors() <= v.unreadable.size());

  // The name of the entry at each offset of the first sector, as extraction asks for it.
  const disk::ByteSpan dataArea = disk::ByteSpan(v.image).subspan(kDataLba * disk::kSectorSize);
  fat::EntryName name;
  for (std::size_t offset = 0; offset < disk::kSectorSize; offset += fat::kFatEntrySize) {
    if (!fat::nameOfEntryAt(dataArea.first(std::min<std::size_t>(dataArea.size(), 3 * disk::kSectorSize)), offset, name))
      continue;
    check(!name.utf8().empty() && validUtf8(name.utf8()));
    check(name.local().size() == codePoints(name.utf8()) && codePoints(name.utf8()) <= fat::kMaxNameUnits);
  }
}

}  // namespace vartena::fuzz

VARTENA_FUZZ_TARGET(fatDirectoryInput)
