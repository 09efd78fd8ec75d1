// Fuzzes the sector viewer's interpretations of the bytes it shows and the screens composed from
// them: hexadecimal and character texts, FILE record, FAT directory, FAT tables, both boot-sector
// tables, the partition table with its GPT block, the GPT copy, the MFT run map and the panels,
// every view mode composed onto the GUI's screen and onto the CLI's character grid.
//   byte 0     bit 0: cp866 characters; bit 1: Russian; bit 2: the GPT entries were read;
//              bit 3: the record's extension runs were gathered; bit 4: a virtual disk is shown;
//              bit 5: the record volume is known; bits 6-7: the file system (none, NTFS, FAT-32,
//              FAT-16)
//   8 bytes    the LBA shown; 8 bytes the disk's size in sectors
//   the volume: 8 bytes start, 8 bytes sectors, 4 bytes each sectors per cluster, reserved
//              sectors, FAT sectors, root entries, root cluster, 1 byte FAT count, 8 bytes MFT LCN
//   1024 bytes the view buffer; 1024 bytes the GPT entries after it
//   1 byte     the count N of gathered runs, then N times 8 bytes each VCN, length, LCN
//   4 bytes each the GPT copy's entry count and size, then its entries
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "disk/partition_scan.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "viewer/boot_table.h"
#include "viewer/fat_boot_view.h"
#include "viewer/fat_directory_view.h"
#include "viewer/fat_table_view.h"
#include "viewer/file_record_view.h"
#include "viewer/gpt_copy_view.h"
#include "viewer/hex_text.h"
#include "viewer/mft_run_map.h"
#include "viewer/ntfs_boot_view.h"
#include "viewer/partition_table_view.h"
#include "viewer/text_block.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace vartena::fuzz {
namespace {

template <std::size_t N>
void takeBytes(const std::uint8_t*& data, std::size_t& size, std::array<std::uint8_t, N>& out) {
  out.fill(0);
  const std::size_t n = std::min(size, N);
  std::copy_n(data, n, out.begin());
  data += n;
  size -= n;
}

viewer::ViewedVolume takeVolume(const std::uint8_t*& data, std::size_t& size, disk::FsKind kind) {
  viewer::ViewedVolume v;
  v.fsKind = kind;
  v.start = takeField(data, size, 8);
  v.sectors = takeField(data, size, 8);
  v.sectorsPerCluster = static_cast<std::uint32_t>(takeField(data, size, 4));
  v.reservedSectors = static_cast<std::uint32_t>(takeField(data, size, 4));
  v.fatSectors = static_cast<std::uint32_t>(takeField(data, size, 4));
  v.rootEntries = static_cast<std::uint32_t>(takeField(data, size, 4));
  v.rootCluster = static_cast<std::uint32_t>(takeField(data, size, 4));
  v.fatCount = static_cast<std::uint32_t>(takeField(data, size, 1));
  v.mftLcn = takeField(data, size, 8);
  v.letter = 'C';
  return v;
}

VARTENA_FUZZ_UNCOVERED void checkWidths(const std::vector<std::string>& lines, std::size_t count, std::size_t width) {
  check(lines.size() == count);
  for (const std::string& line : lines) check(line.size() == width);
}

void checkRunMap(const viewer::MftRunMap& map) {
  std::uint64_t next = 0;
  for (const viewer::MftRun& run : map.runs) {
    check(run.firstRecord <= run.lastRecord && run.firstRecord >= next);
    next = run.lastRecord + 1;
    for (const std::uint64_t record : {run.firstRecord, run.lastRecord}) {
      const auto lba = map.recordLba(record);
      check(lba.has_value());
      // The record found at that sector starts there or one sector before.
      const auto at = map.recordAt(*lba);
      check(at.has_value() && at->half <= 1);
      const auto again = map.recordLba(at->record);
      check(again.has_value() && *again + at->half == *lba);
    }
  }
}

}  // namespace

void viewerScreensInput(const std::uint8_t* data, std::size_t size) {
  const auto flags = static_cast<std::uint8_t>(takeField(data, size, 1));
  const auto lang = (flags & 2) != 0 ? texts::UiLanguage::Russian : texts::UiLanguage::English;
  static constexpr disk::FsKind kKinds[] = {disk::FsKind::None, disk::FsKind::Ntfs, disk::FsKind::Fat32,
                                            disk::FsKind::Fat16};
  viewer::ViewerState state;
  state.charSet = (flags & 1) != 0 ? viewer::CharSet::Cp866 : viewer::CharSet::Cp1251;
  state.position.lba = takeField(data, size, 8);
  state.position.chs = viewer::chsOfLba(state.position.lba);
  const std::uint64_t diskSectors = takeField(data, size, 8);
  const viewer::ViewedVolume volume = takeVolume(data, size, kKinds[flags >> 6]);
  viewer::SectorView& view = state.view;
  takeBytes(data, size, view.bytes);
  takeBytes(data, size, view.gptEntries);
  view.loaded = true;
  view.lba = state.position.lba;
  view.diskSectors = diskSectors;
  view.haveGptEntries = (flags & 4) != 0;
  const std::uint64_t runCount = takeField(data, size, 1);
  for (std::uint64_t k = 0; k < runCount && size > 0; ++k) {
    ntfs::ExtentRun run;
    run.vcn = takeField(data, size, 8);
    run.length = takeField(data, size, 8);
    run.lcn = takeField(data, size, 8);
    view.record.runs.push_back(run);
  }
  view.record.gathered = (flags & 8) != 0;
  if ((flags & 32) != 0) view.recordVolume = volume;
  if ((flags & 16) != 0) state.virtualVolume = volume;
  state.gptCopy.present = true;
  state.gptCopy.entryCount = static_cast<std::uint32_t>(takeField(data, size, 4));
  state.gptCopy.entrySize = static_cast<std::uint32_t>(takeField(data, size, 4));
  state.gptCopy.entries.assign(data, data + size);

  const disk::ByteSpan buffer(view.bytes);
  const disk::ByteSpan sector = buffer.first(disk::kSectorSize);
  checkWidths(viewer::fatDirectoryView(sector), 16, viewer::kFatDirectoryRowWidth);
  static constexpr viewer::TableStart kStarts[] = {viewer::TableStart::Yes, viewer::TableStart::No,
                                                   viewer::TableStart::Unknown};
  const viewer::TableStart start = kStarts[state.position.lba % 3];
  check(viewer::fat32TableView(sector, start).size() == 17);
  check(viewer::fat16TableView(sector, start).size() == 17);
  for (const std::string& line : viewer::ntfsBootView(sector, lang)) check(line.size() == viewer::kBootRowWidth);
  for (const std::string& line : viewer::fatBootView(sector, lang)) check(line.size() == viewer::kBootRowWidth);
  const viewer::FileRecordScreen record =
      viewer::fileRecordView(buffer, view.record.gathered ? &view.record : nullptr, view.recordVolume, lang);
  check(record.values.size() == 17);
  const std::vector<std::string> table =
      viewer::partitionTableView(buffer, view.haveGptEntries ? disk::ByteSpan(view.gptEntries) : disk::ByteSpan(), lang);
  check(!table.empty());
  viewer::HexText hex;
  viewer::buildHexText(sector, hex);
  viewer::CharText chars;
  viewer::buildCharText(sector, state.charSet, chars);
  for (std::size_t room : {0, 3, 30}) (void)viewer::fitBlock(viewer::gptCopyView(state.gptCopy, lang), room, lang);

  if (const auto place = viewer::gptCopyPlace(sector, diskSectors)) {
    // The copy always lies wholly inside the disk, before its last sector.
    check(diskSectors >= 34 && place->entrySize >= 128 && place->entrySize % 8 == 0);
    check(std::uint64_t{place->entryCount} * place->entrySize <= viewer::kGptCopyMaxBytes);
    check(place->arrayLba < diskSectors && place->sectors() <= diskSectors - place->arrayLba);
  } else {
    check(diskSectors < 34);
  }
  const viewer::MftRunMap map = viewer::buildMftRunMap(view.record.runs, volume.start, volume.sectorsPerCluster);
  checkRunMap(map);
  state.position.runMap = map;
  state.position.scope = map.empty() ? viewer::NavScope::Physical : viewer::NavScope::MftRecord;
  state.position.maxRecord = map.lastRecord();

  // The partition tables the logical panel looks the position up in: one disk, one volume.
  disk::PartitionTables partitions;
  disk::DiskPartitions& d = partitions.disks[0];
  d.slotCount = 1;
  disk::LogicalDisk& slot = d.slots[0];
  slot.startLba = volume.start;
  slot.endLba = volume.sectors == 0 ? volume.start : volume.start + volume.sectors - 1;
  slot.sizeSectors = volume.sectors;
  slot.fsKind = volume.fsKind;
  slot.sectorsPerCluster = static_cast<std::uint8_t>(volume.sectorsPerCluster);
  slot.reservedSectors = static_cast<std::uint16_t>(volume.reservedSectors);
  slot.fatSectors = volume.fatSectors;
  slot.rootCluster = volume.rootCluster;
  slot.rootEntries = static_cast<std::uint16_t>(volume.rootEntries);
  slot.mftLcn = volume.mftLcn;
  slot.driveLetter = 'C';

  // Every view mode on the CLI's grid; one of them (chosen by the position) on the GUI's screen.
  static constexpr char kModes[] = {'H', 'M', 'D', 'F', 'f', 'B', 'P', 'N', 'G'};
  viewer::TextCanvas canvas;
  std::string text;
  for (const char mode : kModes) {
    const viewer::ScreenInput input{mode, state, partitions, lang};
    canvas.clear();
    viewer::composeScreen(input, canvas);
    text.clear();
    canvas.appendUtf8(text);
    check(!text.empty() && validUtf8(text));
  }
  const viewer::ScreenInput one{kModes[state.position.lba % std::size(kModes)], state, partitions, lang};
  check(!viewer::screenOf(one).blocks.empty());
}

}  // namespace vartena::fuzz

VARTENA_FUZZ_TARGET(viewerScreensInput)
