// Fuzzes the reading of GPT partition entries: the entries themselves, the names of their types,
// and partition discovery over a disk whose first eight sectors come from the input with a
// protective MBR put in (so that discovery always takes the GPT way), whose partitions' first
// sectors are the input's further sectors, and the disk table lines made from what it found.
//   4096 bytes  sectors 0 to 7 (the protective entry and the boot signature are set)
//   then        sectors as 4-byte LBA + 512 bytes each (the partitions' boot sectors)
// The disk has 4 GiB; every other sector reads as zeros.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/gpt.h"
#include "disk/le_bytes.h"
#include "disk/partition_scan.h"
#include "disktexts/disk_table.h"
#include "disktexts/gpt_type_names.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "sparse_disk.h"
#include "texts/language.h"

namespace vartena::fuzz {
namespace {

constexpr std::uint64_t kDiskSectors = std::uint64_t{8} << 20;  // 4 GiB
constexpr std::size_t kTableBytes = 8 * disk::kSectorSize;

void checkEntries(disk::ByteSpan table) {
  for (int i = -1; i <= disk::kGptMaxEntries; ++i) {
    const disk::GptEntry e = disk::gptEntry(table, i);
    if (i < 0 || i >= disk::kGptMaxEntries) {
      check(disk::isUnusedGptEntry(e) && e.firstLba == 0 && e.lastLba == 0);
      continue;
    }
    const std::size_t at = disk::kGptEntriesOffset + disk::kGptEntrySize * static_cast<std::size_t>(i);
    check(e.typeFirst32 == disk::le32(table, at) && e.firstLba == disk::le64(table, at + 0x20) &&
          e.lastLba == disk::le64(table, at + 0x28));
    check(std::equal(e.typeGuid.begin(), e.typeGuid.end(), table.begin() + static_cast<std::ptrdiff_t>(at)));
    if (disk::holdsReadableVolume(e)) check(!disk::isUnusedGptEntry(e));
    for (const auto lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
      const std::string name = disktexts::gptTypeName(e.typeFirst32, lang);
      check(name.empty() || name.size() == disktexts::kGptTypeNameWidth);
    }
  }
}

}  // namespace

void gptEntriesInput(const std::uint8_t* data, std::size_t size) {
  Sectors sectors;
  std::vector<std::uint8_t> table(kTableBytes, 0);
  const std::size_t head = std::min(size, kTableBytes);
  std::copy_n(data, head, table.begin());
  data += head;
  size -= head;
  // Not a volume without a table, and a protective MBR: discovery reads the GPT.
  table[3] = 0;
  table[0x36] = 0;
  table[0x52] = 0;
  table[446 + 4] = 0xEE;
  table[510] = 0x55;
  table[511] = 0xAA;
  checkEntries(table);
  sectors = takeSectors(data, size);
  for (std::size_t s = 0; s < 8; ++s) {
    auto& sector = sectors[s];
    std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(s * disk::kSectorSize), disk::kSectorSize, sector.begin());
  }

  SparseDiskProvider provider(sectors, kDiskSectors);
  const disk::SystemRoots roots{"/nonexistent-sys-block", "/nonexistent-mountinfo"};
  const disk::PartitionTables tables = disk::discoverPartitions(provider, roots);
  const disk::DiskPartitions& d = tables.disks[0];
  check(d.scheme == "GPT ");
  check(d.slotCount >= 0 && d.slotCount <= disk::kSlotsPerDisk);
  for (int k = 0; k < d.slotCount; ++k) {
    const disk::LogicalDisk& slot = d.slots[static_cast<std::size_t>(k)];
    // A slot is a readable partition the table names, starting inside the disk.
    check(slot.startLba > 0 && slot.startLba < kDiskSectors && slot.endLba >= slot.startLba);
    bool named = false;
    for (int i = 0; i < disk::kGptMaxEntries && !named; ++i) {
      const disk::GptEntry e = disk::gptEntry(table, i);
      named = disk::holdsReadableVolume(e) && e.firstLba == slot.startLba && e.lastLba == slot.endLba;
    }
    check(named);
    check(slot.fsKind != disk::FsKind::None && slot.fsKind != disk::FsKind::Unrecognised);
  }
  for (const texts::UiLanguage lang : {texts::UiLanguage::English, texts::UiLanguage::Russian})
    for (const auto& line : disktexts::diskTableLines(d, 0, lang)) check(line.size() == 124);
}

}  // namespace vartena::fuzz

VARTENA_FUZZ_TARGET(gptEntriesInput)
