#include "recovery/fat_file_source.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>

#include "recovery/safe_path.h"
#include "texts/cp1251.h"
#include "tree/folder_tree.h"

namespace vartena::recovery {
namespace {

using disk::kSectorSize;

// "YYYY.MM.DD hh:mm" (a FAT record's time) as a time, taken as UTC like the NTFS texts.
std::optional<timespec> parseRecordTime(std::string_view text) {
  if (text.size() < 16) return std::nullopt;
  auto num = [&](std::size_t off, std::size_t n) {
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) {
      char c = text[off + k];
      if (c < '0' || c > '9') return -1;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  tm t{};
  t.tm_year = num(0, 4) - 1900;
  t.tm_mon = num(5, 2) - 1;
  t.tm_mday = num(8, 2);
  t.tm_hour = num(11, 2);
  t.tm_min = num(14, 2);
  if (t.tm_year < 0 || t.tm_mon < 0 || t.tm_mday <= 0 || t.tm_hour < 0 || t.tm_min < 0) return std::nullopt;
  timespec ts{};
  ts.tv_sec = timegm(&t);
  return ts;
}

}  // namespace

FatFileSource::FatFileSource(tree::TreeTable& table, SourceDisk& disk) : m_table(table), m_disk(disk) {}

disk::Outcome FatFileSource::open() {
  const tree::ResultHeader& h = m_table.header();
  fat::Fat32Layout layout;
  layout.sectorsPerCluster = h.sectorsPerCluster;
  layout.sectorsPerFat = h.fatSectorsPerFat;
  layout.rootCluster = h.fatRootCluster;
  // The header gives the FAT and data LBAs directly; the layout is rebuilt around them.
  layout.volumeStart = h.fatFirstFatLba;
  layout.reservedSectors = 0;
  m_fatDataLba = h.fatDataLba;
  auto fat = fat::FatTable::load(m_disk.device(), layout);
  if (!fat) return fat.error();
  m_fat = std::move(fat).value();
  return {};
}

bool FatFileSource::resolve(std::size_t i, std::vector<std::string>& folder, std::string& name) {
  folder = fatFolderPath(m_table.findFolder(m_table.parentKey(i), m_table.volumeByte(i)), m_table.parentKey(i));
  name = safeName(fatEntryName(i));
  return true;
}

// The name a FAT entry is written under (UTF-8): its long name rebuilt from the long-name
// entries on the disk, or, without one, its short name in its stored case.
std::string FatFileSource::fatEntryName(std::size_t i) {
  std::string longName = fatLongName(i);
  return longName.empty() ? texts::cp1251ToUtf8(fatShortNameCase(i)) : longName;
}

// The sector after `lba` in its directory: the next one of the cluster, or the first of the
// chain's next cluster (0 when the chain ends there).
std::uint64_t FatFileSource::nextDirectorySector(std::uint64_t lba) const {
  const std::uint32_t spc = m_table.header().sectorsPerCluster;
  if (spc == 0 || lba < m_fatDataLba) return 0;
  const std::uint64_t rel = lba - m_fatDataLba;
  if ((rel + 1) % spc != 0) return lba + 1;
  std::uint32_t next = 0;
  const auto cluster = static_cast<std::uint32_t>(rel / spc + 2);
  if (!m_fat.isCluster(cluster) || m_fat.step(cluster, next) != fat::ChainStep::Next) return 0;
  return (static_cast<std::uint64_t>(next) - 2) * spc + m_fatDataLba;
}

std::string FatFileSource::fatLongName(std::size_t i) {
  const std::uint64_t first = m_table.recordLba(i);
  const std::uint32_t offset = m_table.entryOffset(i);
  if (first == 0 || offset % 32 != 0 || offset >= kSectorSize) return {};
  // At most 20 long-name entries and the short entry: three sectors hold them from any offset.
  std::array<std::uint8_t, 3 * kSectorSize> bytes{};
  std::uint64_t lba = first;
  std::size_t have = 0;
  for (; have < 3 && lba != 0; ++have, lba = nextDirectorySector(lba)) {
    if (!m_disk.readSector(lba, std::span(bytes).subspan(have * kSectorSize, kSectorSize))) break;
  }
  std::vector<std::u16string> slots;
  std::uint8_t checksum = 0;
  for (std::size_t at = offset; at + 32 <= have * kSectorSize; at += 32) {
    const disk::ByteSpan e = disk::ByteSpan(bytes).subspan(at, 32);
    if (e[0x0B] != 0x0F) {
      // The short entry: the long name holds only when every slot carries its checksum.
      if (slots.empty() || e[0] == 0 || e[0] == 0xE5) return {};
      std::uint8_t sum = 0;
      for (std::size_t k = 0; k < 11; ++k) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + e[k]);
      if (sum != checksum) return {};
      std::u16string name;
      for (auto it = slots.rbegin(); it != slots.rend(); ++it) name += *it;
      return texts::utf16ToUtf8(name);
    }
    if (e[0] == 0xE5 || slots.size() >= 20) return {};
    if (!slots.empty() && e[0x0D] != checksum) return {};
    checksum = e[0x0D];
    std::u16string slot;
    for (std::size_t off : {1u, 3u, 5u, 7u, 9u, 14u, 16u, 18u, 20u, 22u, 24u, 28u, 30u}) {
      const char16_t u = disk::le16(e, off);
      if (u == 0 || u == 0xFFFF) break;
      slot.push_back(u);
    }
    slots.push_back(std::move(slot));
  }
  return {};
}

// A FAT entry without a long name keeps its letter case in the entry's byte 12 (bit 3: the
// base in lower case, bit 4: the extension), as the systems that write such entries show it.
std::string FatFileSource::fatShortNameCase(std::size_t i) {
  std::string name(m_table.name(i));
  const std::uint64_t lba = m_table.recordLba(i);
  const std::uint32_t offset = m_table.entryOffset(i);
  if (lba == 0 || offset + 32 > kSectorSize || name.size() > 12) return name;
  std::array<std::uint8_t, kSectorSize> sector{};
  if (!m_disk.readSector(lba, sector)) return name;
  // Only when the table name is the entry's own 8.3 name.
  std::string shortName;
  for (std::size_t k = 0; k < 8 && sector[offset + k] != ' '; ++k) shortName.push_back(static_cast<char>(sector[offset + k]));
  if (!shortName.empty() && static_cast<std::uint8_t>(shortName[0]) == 0x05) shortName[0] = static_cast<char>(0xE5);
  std::string ext;
  for (std::size_t k = 8; k < 11 && sector[offset + k] != ' '; ++k) ext.push_back(static_cast<char>(sector[offset + k]));
  const std::string full = ext.empty() ? shortName : shortName + "." + ext;
  const std::uint8_t flags = sector[offset + 12];
  if (full.size() < 2 || name.substr(1) != full.substr(1) || (flags & 0x18) == 0) return name;
  auto lower = [](std::string& text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  };
  std::string base = name.substr(0, std::min(name.size(), shortName.size()));
  std::string tail = name.substr(base.size());
  if (flags & 0x08) lower(base);
  if (flags & 0x10) lower(tail);
  return base + tail;
}

// The names of the ancestor folders, without the root folder.
std::vector<std::string> FatFileSource::fatFolderPath(std::size_t folder, std::uint32_t parentCluster) {
  std::vector<std::size_t> chain;
  std::vector<std::string> base;
  std::unordered_map<std::size_t, bool> seen;
  std::size_t f = folder;
  if (!f) f = m_table.appendLostFolder(parentCluster, ' ');
  for (;;) {
    if (auto it = m_folderPaths.find(f); it != m_folderPaths.end()) {
      base = it->second;
      break;
    }
    if (seen[f] || m_table.isRoot(f)) break;
    seen[f] = true;
    chain.push_back(f);
    if (tree::isLostFolderName(m_table.name(f))) break;
    const std::uint32_t up = m_table.parentKey(f);
    std::size_t parent = m_table.findFolder(up, ' ');
    if (!parent) parent = m_table.appendLostFolder(up, ' ');
    f = parent;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    base.push_back(safeName(fatEntryName(*it)));
    m_folderPaths[*it] = base;
  }
  return base;
}

DataResult FatFileSource::writeData(std::size_t i, OutputFile& out) {
  DataResult result;
  if (auto t = parseRecordTime(m_table.modified(i))) out.setTimes(*t, *t);
  const tree::ResultHeader& h = m_table.header();
  const std::uint32_t spc = h.sectorsPerCluster;
  const std::uint64_t clusterBytes = std::uint64_t{spc} * kSectorSize;
  const std::uint64_t size = m_table.sizeBytes(i);
  std::uint32_t cluster = static_cast<std::uint32_t>(m_table.dataLba(i));
  // Deleting a file frees its chain in the FAT; its clusters are then taken as consecutive,
  // which is where the file system most often put them.
  std::uint32_t ignored = 0;
  const bool consecutive =
      m_table.isDeleted(i) && m_fat.isCluster(cluster) && m_fat.step(cluster, ignored) == fat::ChainStep::Free;
  auto stepFrom = [&](std::uint32_t c, std::uint32_t& next) {
    if (!consecutive) return m_fat.step(c, next);
    next = c + 1;
    return m_fat.isCluster(next) ? fat::ChainStep::Next : fat::ChainStep::End;
  };
  std::uint64_t steps = 0;
  const std::uint64_t maxSteps = clusterBytes ? size / clusterBytes + 1 : 0;
  const std::uint64_t maxRun = clusterBytes ? std::max<std::uint64_t>(1, m_disk.piece().size() / clusterBytes) : 1;
  while (out.length() < size && clusterBytes && m_fat.isCluster(cluster) && steps++ <= maxSteps) {
    const std::uint64_t written = out.length();
    // Gather a run of consecutive clusters into one transfer.
    std::uint32_t runClusters = 1;
    std::uint32_t next = 0;
    fat::ChainStep step = stepFrom(cluster, next);
    while (step == fat::ChainStep::Next && next == cluster + runClusters && runClusters < maxRun &&
           written + runClusters * clusterBytes < size) {
      ++runClusters;
      ++steps;
      step = stepFrom(cluster + runClusters - 1, next);
    }
    const std::uint64_t lba = (static_cast<std::uint64_t>(cluster) - 2) * spc + m_fatDataLba;
    const std::uint64_t bytes = std::min<std::uint64_t>(runClusters * clusterBytes, size - written);
    if (!m_disk.readPiece(lba, static_cast<std::uint32_t>((bytes + kSectorSize - 1) / kSectorSize),
                          result.unreadableSectors)) {
      result.diskLost = true;
      return result;
    }
    if (!out.write(m_disk.piece().data(), static_cast<std::size_t>(bytes))) return result;
    if (step != fat::ChainStep::Next) break;
    cluster = next;
  }
  result.shortData = out.length() < size;
  return result;
}

}  // namespace vartena::recovery
