#include "recovery/fat_file_source.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>

#include "fat/fat_entry_name.h"
#include "recovery/safe_path.h"
#include "texts/cp1251.h"
#include "tree/tree_record.h"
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

// The copies of the FAT a result's header implies: its data area follows the last one.
std::uint32_t fatCopiesOf(const tree::ResultHeader& h) {
  if (h.fatSectorsPerFat == 0 || h.fatDataLba <= h.fatFirstFatLba) return 1;
  return std::max<std::uint32_t>(1, (h.fatDataLba - h.fatFirstFatLba) / h.fatSectorsPerFat);
}

}  // namespace

FatFileSource::FatFileSource(tree::TreeTable& table, SourceDisk& disk)
    : m_table(table), m_disk(disk), m_folders([this](std::size_t f) { return describeFolder(f); }) {}

disk::Outcome FatFileSource::open() {
  const tree::ResultHeader& h = m_table.header();
  fat::Fat32Layout layout;
  layout.sectorsPerCluster = h.sectorsPerCluster;
  layout.sectorsPerFat = h.fatSectorsPerFat;
  layout.rootCluster = h.fatRootCluster;
  // The header gives the FAT and data LBAs directly; the layout is rebuilt around them.
  layout.volumeStart = h.fatFirstFatLba;
  layout.reservedSectors = 0;
  layout.fatCount = fatCopiesOf(h);
  m_fatDataLba = h.fatDataLba;
  auto fat = fat::FatTable::load(m_disk.device(), layout);
  if (!fat) return fat.error();
  m_fat = std::move(fat).value();
  return {};
}

bool FatFileSource::resolve(std::size_t i, std::vector<std::string>& folder, std::string& name) {
  std::size_t parent = m_table.findFolder(m_table.parentKey(i), m_table.volumeByte(i));
  if (!parent) parent = m_table.appendLostFolder(m_table.parentKey(i), ' ');
  m_folders.pathOf(parent, folder);
  name = safeName(fatEntryName(i));
  return true;
}

// The name a FAT entry is written under (UTF-8): read again from its directory entries, since
// the tree table keeps only 62 single-byte characters of it.
std::string FatFileSource::fatEntryName(std::size_t i) {
  // The full name the scan kept beside the result, where it did.
  if (m_table.hasFullNames()) return m_table.fullName(i);
  const std::uint64_t first = m_table.recordLba(i);
  const std::uint32_t offset = m_table.entryOffset(i);
  if (first != 0 && offset % fat::kFatEntrySize == 0 && offset < kSectorSize) {
    // At most 20 long-name entries and the short entry: three sectors hold them from any offset.
    std::array<std::uint8_t, 3 * kSectorSize> bytes{};
    std::size_t have = 0;
    for (std::uint64_t lba = first; have < 3 && lba != 0; ++have, lba = nextDirectorySector(lba)) {
      if (!m_disk.readSector(lba, std::span(bytes).subspan(have * kSectorSize, kSectorSize))) break;
    }
    // Only while the entry is still the one the scan found there.
    if (fat::nameOfEntryAt(std::span(bytes).first(have * kSectorSize), offset, m_name) &&
        m_name.local().substr(0, tree::fat_offset::kNameLength) == m_table.name(i))
      return std::string(m_name.utf8());
  }
  return texts::cp1251ToUtf8(m_table.name(i));
}

// The sector after `lba` in its directory: the next one of the cluster, or the first of the
// chain's next cluster (0 when the chain ends there). A free entry (a deleted directory, or a
// gap in a live one) goes on with the next cluster, as the walk does.
std::uint64_t FatFileSource::nextDirectorySector(std::uint64_t lba) const {
  const std::uint32_t spc = m_table.header().sectorsPerCluster;
  if (spc == 0 || lba < m_fatDataLba) return 0;
  const std::uint64_t rel = lba - m_fatDataLba;
  if ((rel + 1) % spc != 0) return lba + 1;
  std::uint32_t next = 0;
  const auto cluster = static_cast<std::uint32_t>(rel / spc + 2);
  if (!m_fat.isCluster(cluster)) return 0;
  switch (m_fat.step(cluster, next)) {
    case fat::ChainStep::Next: break;
    case fat::ChainStep::Free: next = cluster + 1; break;
    case fat::ChainStep::End:
    case fat::ChainStep::Invalid: return 0;
  }
  if (!m_fat.isCluster(next)) return 0;
  return (static_cast<std::uint64_t>(next) - 2) * spc + m_fatDataLba;
}

// How a folder enters the path: the volume root as "Razd0" (as on NTFS), a lost folder by its
// name at the top, every other folder by its name below the folder of its parent cluster.
FolderStep FatFileSource::describeFolder(std::size_t f) {
  FolderStep step;
  if (m_table.isRoot(f)) {
    step.top = true;
    step.segments = {"Razd0"};
    return step;
  }
  step.segments = {safeName(fatEntryName(f))};
  if (tree::isLostFolderName(m_table.name(f))) {
    step.top = true;
    return step;
  }
  const std::uint32_t up = m_table.parentKey(f);
  step.parent = m_table.findFolder(up, ' ');
  if (!step.parent) step.parent = m_table.appendLostFolder(up, ' ');
  return step;
}

DataResult FatFileSource::writeData(std::size_t i, OutputFile& out) {
  DataResult result;
  if (auto t = parseRecordTime(m_table.modified(i))) out.setTimes(*t, *t);
  const tree::ResultHeader& h = m_table.header();
  const std::uint32_t spc = h.sectorsPerCluster;
  const std::uint64_t clusterBytes = std::uint64_t{spc} * kSectorSize;
  const std::uint64_t size = m_table.sizeBytes(i);
  std::uint32_t cluster = static_cast<std::uint32_t>(m_table.dataLba(i));
  if (m_table.isDeleted(i)) return writeDeletedData(cluster, size, out);
  auto stepFrom = [&](std::uint32_t c, std::uint32_t& next) { return m_fat.step(c, next); };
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
    // A chain that leaves the disk (a damaged FAT or header) ends the file there: nothing the disk
    // does not hold is written.
    const std::uint64_t diskSectors = m_disk.sectors();
    if (lba >= diskSectors) break;
    const std::uint64_t wanted = std::min<std::uint64_t>(runClusters * clusterBytes, size - written);
    const std::uint64_t bytes = std::min<std::uint64_t>(wanted, (diskSectors - lba) * kSectorSize);
    // A cluster larger than the transfer buffer (a damaged header) goes out in several transfers.
    for (std::uint64_t done = 0; done < bytes;) {
      const std::uint64_t chunk = std::min<std::uint64_t>(bytes - done, m_disk.piece().size());
      if (!m_disk.readPiece(lba + done / kSectorSize, static_cast<std::uint32_t>((chunk + kSectorSize - 1) / kSectorSize),
                            result.unreadableSectors)) {
        result.diskLost = true;
        return result;
      }
      if (!out.write(m_disk.piece().data(), static_cast<std::size_t>(chunk))) return result;
      done += chunk;
    }
    if (bytes < wanted || step != fat::ChainStep::Next) break;
    cluster = next;
  }
  result.shortData = out.length() < size;
  return result;
}

// A deleted file's chain is freed in the FAT: its data is read as consecutive clusters from its
// first cluster for its size, where the file system most often put them. When any of those
// clusters is allocated now, the data may be another file's: the result is a guess.
DataResult FatFileSource::writeDeletedData(std::uint32_t first, std::uint64_t size, OutputFile& out) {
  DataResult result;
  const std::uint64_t clusterBytes = std::uint64_t{m_table.header().sectorsPerCluster} * kSectorSize;
  if (clusterBytes == 0 || clusterBytes > m_disk.piece().size() || !m_fat.isCluster(first)) {
    result.shortData = true;
    return result;
  }
  // Clusters past the volume's last one are not read: the file ends there, short.
  const std::uint64_t wanted = (size + clusterBytes - 1) / clusterBytes;
  const std::uint64_t clusters = std::min<std::uint64_t>(wanted, std::uint64_t{m_fat.highestCluster()} - first + 1);
  for (std::uint64_t k = 0; k < clusters && !result.guessed; ++k)
    result.guessed = m_fat.entry(static_cast<std::uint32_t>(first + k)) != 0;
  std::uint64_t lba = (static_cast<std::uint64_t>(first) - 2) * m_table.header().sectorsPerCluster + m_fatDataLba;
  // Nothing past the disk's end is written either.
  const std::uint64_t onDisk = lba < m_disk.sectors() ? (m_disk.sectors() - lba) * kSectorSize : 0;
  const std::uint64_t total = std::min({size, clusters * clusterBytes, onDisk});
  while (out.length() < total) {
    const std::uint64_t bytes = std::min<std::uint64_t>(total - out.length(), m_disk.piece().size());
    const auto sectors = static_cast<std::uint32_t>((bytes + kSectorSize - 1) / kSectorSize);
    if (!m_disk.readPiece(lba, sectors, result.unreadableSectors)) {
      result.diskLost = true;
      return result;
    }
    if (!out.write(m_disk.piece().data(), static_cast<std::size_t>(bytes))) return result;
    lba += sectors;
  }
  result.shortData = out.length() < size;
  return result;
}

}  // namespace vartena::recovery
