#include "recovery/extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <unordered_map>

#include "tree/folder_tree.h"
#include "recovery/output_tree.h"
#include "recovery/recycle_bin.h"
#include "recovery/safe_path.h"
#include "disk/boot_sector.h"
#include "disk/disk_channel.h"
#include "ntfs/data_extents.h"
#include "fat/fat_table.h"
#include "ntfs/file_record.h"
#include "tree/filetime.h"
#include "ntfs/mft_fragments.h"
#include "texts/cp1251.h"

namespace vartena::recovery {

void ExtractionProgress::setCurrent(std::string folder, std::string file) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_folder = std::move(folder);
  m_file = std::move(file);
}

std::pair<std::string, std::string> ExtractionProgress::current() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return {m_folder, m_file};
}

namespace {

using disk::kSectorSize;

// Transfers of 1 MiB keep the disk streaming; each piece goes through the read recovery.
constexpr std::uint32_t kPieceSectors = 2048;

struct TimePair {
  bool known = false;
  timespec access{};
  timespec modification{};
};

struct DataResult {
  std::uint64_t bytes = 0;
  std::uint64_t unreadableSectors = 0;
  bool shortData = false;   // the runs or the chain ended before the size
  bool outsideDisk = false; // a run or a cluster lies past the end of the disk (a damaged record)
  bool missingExtents = false; // extents named by the attribute list were missing or damaged
  int writeError = 0;
  bool diskLost = false;
};

timespec toTimespec(const tree::UnixTime& t) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(t.seconds);
  ts.tv_nsec = static_cast<long>(t.nanoseconds);
  return ts;
}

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

bool writeAll(int fd, const std::uint8_t* data, std::size_t n, int& error) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

class Extractor final : public ntfs::RecordSource {
 public:
  Extractor(tree::TreeTable& table, disk::DiskProvider& disks, const ExtractionVolume& volume,
            const disk::ReadRecoveryHooks& hooks, ExtractionProgress* progress)
      : m_table(table),
        m_channel(disks),
        m_hooks(hooks),
        m_volume(volume),
        m_progress(progress),
        m_piece(std::size_t{kPieceSectors} * kSectorSize) {
    m_record = std::make_unique<ntfs::FileRecordInfo>();
  }

  disk::Outcome open() {
    disk::Outcome opened = m_channel.open(m_volume.disk, disk::OpenMode::Read);
    if (!opened) return opened;
    m_reader = std::make_unique<disk::RecoveringReader>(m_channel, nullptr, m_hooks);
    const tree::ResultHeader& h = m_table.header();
    if (m_table.form() == tree::TreeForm::Fat) {
      fat::Fat32Layout layout;
      layout.sectorsPerCluster = h.sectorsPerCluster;
      layout.sectorsPerFat = h.fatSectorsPerFat;
      layout.rootCluster = h.fatRootCluster;
      // The header gives the FAT and data LBAs directly; the layout is rebuilt around them.
      layout.volumeStart = h.fatFirstFatLba;
      layout.reservedSectors = 0;
      m_fatDataLba = h.fatDataLba;
      auto fat = fat::FatTable::load(*m_channel.device(), layout);
      if (!fat) return fat.error();
      m_fat = std::move(fat).value();
    }
    for (std::size_t i = 1; i < m_table.size(); ++i) {
      std::string_view name = m_table.name(i);
      if (name.size() >= 2 && name[0] == '$' && name[1] == 'I') m_companions.try_emplace(std::string(name.substr(0, 20)), i);
    }
    return {};
  }

  bool diskLost() const { return m_diskLost; }

  // Records and clusters for the data extents of a file with an attribute list. The MFT's own
  // runs are loaded on the first request of an extraction.
  bool readRecord(std::uint64_t number, std::span<std::uint8_t> out) override {
    if (!m_mftLoaded) loadMftMap();
    const std::uint64_t lba = ntfs::recordLba(m_mftFragments, number);
    if (lba == 0 || out.size() < ntfs::kFileRecordSize) return false;
    return readWhole(lba, 2, out.first(ntfs::kFileRecordSize));
  }

  bool readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) override {
    const tree::ResultHeader& h = m_table.header();
    const std::uint64_t spc = h.sectorsPerCluster ? h.sectorsPerCluster : 1;
    const std::uint64_t diskSectors = m_channel.sizeBytes() / kSectorSize;
    const std::uint64_t sectors = (out.size() + kSectorSize - 1) / kSectorSize;
    if (lcn >= diskSectors / spc || lcn * spc + h.volumeStart + sectors > diskSectors) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(sectors * kSectorSize));
    if (!readWhole(lcn * spc + h.volumeStart, static_cast<std::uint32_t>(sectors), bytes)) return false;
    std::copy_n(bytes.begin(), out.size(), out.begin());
    return true;
  }

  std::uint64_t clusterBytes() const override {
    const std::uint64_t spc = m_table.header().sectorsPerCluster;
    return (spc ? spc : 1) * kSectorSize;
  }

  // Resolves the folder segments and the file name of entry i (UTF-8, safe) and which table
  // entry holds its data (the entry itself). False when the entry has no readable name.
  bool resolve(std::size_t i, std::vector<std::string>& folder, std::string& name) {
    folder.clear();
    name.clear();
    if (m_table.form() == tree::TreeForm::Fat) {
      folder = fatFolderPath(m_table.findFolder(m_table.parentKey(i), m_table.volumeByte(i)), m_table.parentKey(i));
      name = safeName(fatEntryName(i));
      return true;
    }
    std::string_view tableName = m_table.name(i);
    if (tableName.size() >= 2 && tableName[0] == '$' && tableName[1] == 'R') {
      if (auto original = companionPath(tableName)) {
        std::vector<std::string> segments = safeSegments(*original);
        if (!segments.empty()) {
          name = segments.back();
          segments.pop_back();
          folder = std::move(segments);
          return true;
        }
      }
    }
    folder = ntfsFolderPath(parentFolderOf(i));
    const bool recordRead = readRecord(m_table.recordLba(i));
    name = safeName(entryName(i, recordRead));
    return true;
  }

  // Writes entry i's data into fd. For NTFS the FILE record read by resolve() is used.
  DataResult writeData(std::size_t i, int fd, TimePair& times) {
    if (m_table.form() == tree::TreeForm::Fat) return writeFatData(i, fd, times);
    return writeNtfsData(i, fd, times);
  }

 private:
  bool readRecord(std::uint64_t lba) {
    if (lba == 0) return false;
    auto buf = std::span<std::uint8_t>(m_recordBytes);
    auto bad = m_reader->readWithRecovery(lba, 2, buf);
    if (!bad) {
      m_diskLost = true;
      return false;
    }
    m_recordLba = 0;
    const std::uint8_t code = ntfs::decodeFileRecord(buf, *m_record);
    // A record whose $FILE_NAME was moved into an extension record (ntfs-3g does so for a
    // runlist that outgrows its record) takes its names from there.
    if (code == ntfs::kErrNoFileName && m_record->hasAttributeList) {
      if (!ntfs::readNameRecord(m_recordBytes, m_record->recordNumber, *this, m_nameRecordBytes)) return false;
      if (ntfs::decodeFileRecordNamedBy(buf, m_nameRecordBytes, *m_record) != 0) return false;
    } else if (code != 0) {
      return false;
    }
    m_recordLba = lba;
    return true;
  }

  // Reads sectors with recovery; false when any of them could not be read.
  bool readWhole(std::uint64_t lba, std::uint32_t count, std::span<std::uint8_t> out) {
    auto bad = m_reader->readWithRecovery(lba, count, out);
    if (!bad) {
      m_diskLost = true;
      return false;
    }
    return *bad == 0;
  }

  // Where every MFT record lies: record 0's runs, found through the volume's boot sector.
  // Left empty when the boot sector or record 0 cannot be used (every extension is then missing).
  void loadMftMap() {
    m_mftLoaded = true;
    const disk::Lba volumeStart = m_table.header().volumeStart;
    std::array<std::uint8_t, kSectorSize> sector{};
    if (!readWhole(volumeStart, 1, sector)) return;
    const disk::BootSectorInfo boot = disk::decodeBootSector(sector, disk::SignatureCheck::Ignored);
    if (boot.kind != disk::BootKind::Ntfs || boot.sectorsPerCluster == 0) return;
    const std::uint64_t diskSectors = m_channel.sizeBytes() / kSectorSize;
    if (boot.mftLcn >= diskSectors / boot.sectorsPerCluster) return;
    std::array<std::uint8_t, ntfs::kFileRecordSize> bytes{};
    if (!readWhole(boot.mftLcn * boot.sectorsPerCluster + volumeStart, 2, bytes)) return;
    auto record0 = std::make_unique<ntfs::FileRecordInfo>();
    if (ntfs::decodeFileRecord(bytes, *record0) != 0 || !record0->dataNonResident) return;
    m_mftFragments = ntfs::buildMftFragments(*record0, volumeStart, boot.sectorsPerCluster,
                                             record0->realSize / ntfs::kFileRecordSize);
  }

  // The name entry i is written under: the full name the scan kept beside the result (each hard
  // link its own), else the one in the FILE record just read (recordRead), else the table's.
  std::string entryName(std::size_t i, bool recordRead) const {
    if (m_table.hasFullNames()) return m_table.fullName(i);
    return recordRead ? fullName(m_table.name(i)) : texts::cp1251ToUtf8(m_table.name(i));
  }

  std::string fullName(std::string_view tableName) const {
    const ntfs::FileRecordInfo& r = *m_record;
    const auto& names = r.namesInOtherRecord ? m_nameRecordBytes : m_recordBytes;
    if (r.longNameUtf16Length > 0 &&
        std::size_t{r.longNameUtf16Offset} + 2u * r.longNameUtf16Length <= names.size()) {
      std::u16string units;
      units.reserve(r.longNameUtf16Length);
      for (std::size_t k = 0; k < r.longNameUtf16Length; ++k)
        units.push_back(disk::le16(names, r.longNameUtf16Offset + 2 * k));
      return texts::utf16ToUtf8(units);
    }
    return texts::cp1251ToUtf8(tableName);
  }

  std::optional<std::string> companionPath(std::string_view recycledName) {
    auto it = m_companions.find(companionName(recycledName.substr(0, 20)));
    if (it == m_companions.end()) return std::nullopt;
    if (!readRecord(m_table.recordLba(it->second))) return std::nullopt;
    const ntfs::FileRecordInfo& r = *m_record;
    if (r.dataNonResident || r.residentLength == 0 ||
        std::size_t{r.residentOffset} + r.residentLength > m_recordBytes.size())
      return std::nullopt;
    return recycleBinOriginalPath(disk::ByteSpan(m_recordBytes).subspan(r.residentOffset, r.residentLength));
  }

  // The folder record an entry lies in; a missing parent becomes a lost folder.
  std::size_t parentFolderOf(std::size_t i) {
    const std::uint8_t vol = m_table.volumeByte(i);
    std::size_t parent = m_table.findFolder(m_table.parentKey(i), vol);
    if (!parent) parent = m_table.appendLostFolder(m_table.parentKey(i), vol);
    return parent;
  }

  std::vector<std::string> ntfsFolderPath(std::size_t folder) {
    // Walk up to the root, a lost folder, a recycled folder or a folder already resolved.
    std::vector<std::size_t> chain;
    std::vector<std::string> base;
    std::unordered_map<std::size_t, bool> seen;
    std::size_t f = folder;
    for (;;) {
      if (auto it = m_folderPaths.find(f); it != m_folderPaths.end()) {
        base = it->second;
        break;
      }
      if (seen[f]) break;  // a damaged chain that loops
      seen[f] = true;
      std::string_view n = m_table.name(f);
      if (m_table.isRoot(f)) {
        base = {std::string("Razd") + static_cast<char>(m_table.volumeByte(f) | 0x30)};
        m_folderPaths[f] = base;
        break;
      }
      if (tree::isLostFolderName(n)) {
        base = {safeName(texts::cp1251ToUtf8(n))};
        m_folderPaths[f] = base;
        break;
      }
      const bool recycleBin = n.size() >= 10 && n.substr(0, 2) == "$R" && n.substr(4, 2) == "yc" && n.substr(8, 2) == ".B";
      if (!recycleBin && n.size() >= 2 && n.substr(0, 2) == "$R") {
        if (auto original = companionPath(n)) {
          base = safeSegments(*original);
          m_folderPaths[f] = base;
          break;
        }
      }
      chain.push_back(f);
      f = parentFolderOf(f);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      base.push_back(safeName(m_table.hasFullNames() ? m_table.fullName(*it)
                                                      : entryName(*it, readRecord(m_table.recordLba(*it)))));
      m_folderPaths[*it] = base;
    }
    return base;
  }

  // The name a FAT entry is written under (UTF-8): its long name rebuilt from the long-name
  // entries on the disk — the table keeps only 62 single-byte characters, cut at the first
  // character code page 1251 lacks — or, without one, its short name in its stored case.
  std::string fatEntryName(std::size_t i) {
    std::string longName = fatLongName(i);
    return longName.empty() ? texts::cp1251ToUtf8(fatShortNameCase(i)) : longName;
  }

  // The sector after `lba` in its directory: the next one of the cluster, or the first of the
  // chain's next cluster (0 when the chain ends there).
  std::uint64_t nextDirectorySector(std::uint64_t lba) const {
    const std::uint32_t spc = m_table.header().sectorsPerCluster;
    if (spc == 0 || lba < m_fatDataLba) return 0;
    const std::uint64_t rel = lba - m_fatDataLba;
    if ((rel + 1) % spc != 0) return lba + 1;
    std::uint32_t next = 0;
    const auto cluster = static_cast<std::uint32_t>(rel / spc + 2);
    if (!m_fat.isCluster(cluster) || m_fat.step(cluster, next) != fat::ChainStep::Next) return 0;
    return (static_cast<std::uint64_t>(next) - 2) * spc + m_fatDataLba;
  }

  std::string fatLongName(std::size_t i) {
    const std::uint64_t first = m_table.recordLba(i);
    const std::uint32_t offset = m_table.entryOffset(i);
    if (first == 0 || offset % 32 != 0 || offset >= kSectorSize) return {};
    // At most 20 long-name entries and the short entry: three sectors hold them from any offset.
    std::array<std::uint8_t, 3 * kSectorSize> bytes{};
    std::uint64_t lba = first;
    std::size_t have = 0;
    for (; have < 3 && lba != 0; ++have, lba = nextDirectorySector(lba)) {
      auto got = m_reader->readWithRecovery(lba, 1, std::span(bytes).subspan(have * kSectorSize, kSectorSize));
      if (!got || *got != 0) break;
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
  std::string fatShortNameCase(std::size_t i) {
    std::string name(m_table.name(i));
    const std::uint64_t lba = m_table.recordLba(i);
    const std::uint32_t offset = m_table.entryOffset(i);
    if (lba == 0 || offset + 32 > kSectorSize || name.size() > 12) return name;
    std::array<std::uint8_t, kSectorSize> sector{};
    auto got = m_reader->readWithRecovery(lba, 1, sector);
    if (!got || *got != 0) return name;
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

  // FAT trees: the names of the ancestor folders, without the root folder.
  std::vector<std::string> fatFolderPath(std::size_t folder, std::uint32_t parentCluster) {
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

  // Reads sectors [lba, lba + count) into m_piece; counts the unreadable ones.
  bool readPiece(std::uint64_t lba, std::uint32_t count, DataResult& result) {
    auto bad = m_reader->readWithRecovery(lba, count, m_piece);
    if (!bad) {
      result.diskLost = m_diskLost = true;
      return false;
    }
    result.unreadableSectors += *bad;
    return true;
  }

  void addProgress(std::uint64_t n) {
    if (m_progress) m_progress->bytesWritten.fetch_add(n, std::memory_order_relaxed);
  }

  DataResult writeNtfsData(std::size_t i, int fd, TimePair& times) {
    DataResult result;
    if (m_recordLba != m_table.recordLba(i) && !readRecord(m_table.recordLba(i))) {
      result.shortData = true;
      return result;
    }
    const ntfs::FileRecordInfo& r = *m_record;
    times.known = true;
    times.modification = toTimespec(tree::fileTimeToUnix(r.times[1]));
    times.access = toTimespec(tree::fileTimeToUnix(r.times[3]));
    std::uint64_t size = r.realSize;
    if (!r.dataNonResident) {
      const std::size_t n = std::min<std::size_t>(r.residentLength, m_recordBytes.size() - std::min<std::size_t>(r.residentOffset, m_recordBytes.size()));
      if (!writeAll(fd, m_recordBytes.data() + r.residentOffset, n, result.writeError)) return result;
      result.bytes = n;
      addProgress(n);
      result.shortData = n < size;
      return result;
    }
    const tree::ResultHeader& h = m_table.header();
    const std::uint64_t spc = h.sectorsPerCluster ? h.sectorsPerCluster : 1;
    const std::uint64_t clusterSize = spc * kSectorSize;
    m_extentRuns.clear();
    if (r.hasAttributeList) {
      // The runs of a heavily fragmented file continue in the extension records.
      ntfs::DataExtents extents = ntfs::collectDataExtents(m_recordBytes, r.recordNumber, *this);
      if (m_diskLost) {
        result.diskLost = true;
        return finishSize(fd, 0, result);
      }
      m_extentRuns = std::move(extents.runs);
      if (extents.haveSize) size = extents.realSize;
      result.missingExtents = !extents.complete;
    } else {
      std::uint64_t vcn = 0;
      for (std::size_t k = 0; k < r.runCount; ++k) {
        m_extentRuns.push_back(ntfs::ExtentRun{vcn, r.runs[k].length, r.runs[k].lcn});
        vcn += r.runs[k].length;
      }
    }
    std::uint64_t written = 0;
    for (const ntfs::ExtentRun& run : m_extentRuns) {
      if (written >= size || run.vcn >= (size + clusterSize - 1) / clusterSize) break;
      const std::uint64_t at = run.vcn * clusterSize;
      if (at > written) {
        // Clusters no extent names: a hole, and the file is reported incomplete.
        if (::lseek(fd, static_cast<off_t>(at - written), SEEK_CUR) < 0) {
          result.writeError = errno;
          return result;
        }
        addProgress(at - written);
        written = at;
        result.missingExtents = true;
      }
      // Compared before multiplying: a damaged run length cannot wrap the byte count.
      const std::uint64_t take = run.length > (size - written) / clusterSize ? size - written : run.length * clusterSize;
      if (run.lcn == ntfs::kSparseLcn) {
        // A hole: leave it to the file system (the file is sized at the end).
        if (::lseek(fd, static_cast<off_t>(take), SEEK_CUR) < 0) {
          result.writeError = errno;
          return result;
        }
        written += take;
        addProgress(take);
        continue;
      }
      // A damaged record can name clusters past the disk; they are not written as zeros.
      const std::uint64_t diskSectors = m_channel.sizeBytes() / kSectorSize;
      if (run.lcn >= diskSectors / spc || run.length > diskSectors / spc ||
          run.lcn * spc + h.volumeStart + (take + kSectorSize - 1) / kSectorSize > diskSectors) {
        result.outsideDisk = true;
        return finishSize(fd, written, result);
      }
      std::uint64_t lba = run.lcn * spc + h.volumeStart;
      std::uint64_t left = take;
      while (left > 0) {
        const std::uint64_t pieceBytes = std::min<std::uint64_t>(left, m_piece.size());
        const auto sectors = static_cast<std::uint32_t>((pieceBytes + kSectorSize - 1) / kSectorSize);
        if (!readPiece(lba, sectors, result)) return finishSize(fd, written, result);
        if (!writeAll(fd, m_piece.data(), static_cast<std::size_t>(pieceBytes), result.writeError)) return result;
        written += pieceBytes;
        addProgress(pieceBytes);
        left -= pieceBytes;
        lba += sectors;
      }
    }
    result.shortData = written < size;
    return finishSize(fd, written, result);
  }

  DataResult finishSize(int fd, std::uint64_t written, DataResult& result) {
    if (::ftruncate(fd, static_cast<off_t>(written)) != 0 && !result.writeError) result.writeError = errno;
    result.bytes = written;
    return result;
  }

  DataResult writeFatData(std::size_t i, int fd, TimePair& times) {
    DataResult result;
    if (auto t = parseRecordTime(m_table.modified(i))) {
      times.known = true;
      times.modification = *t;
      times.access = *t;
    }
    const tree::ResultHeader& h = m_table.header();
    const std::uint32_t spc = h.sectorsPerCluster;
    const std::uint64_t clusterBytes = std::uint64_t{spc} * kSectorSize;
    const std::uint64_t size = m_table.sizeBytes(i);
    std::uint32_t cluster = static_cast<std::uint32_t>(m_table.dataLba(i));
    // Deleting a file frees its chain in the FAT; its clusters are then taken as consecutive,
    // which is where the file system most often put them.
    std::uint32_t ignored = 0;
    const bool consecutive = m_table.isDeleted(i) && m_fat.isCluster(cluster) &&
                             m_fat.step(cluster, ignored) == fat::ChainStep::Free;
    auto stepFrom = [&](std::uint32_t c, std::uint32_t& next) {
      if (!consecutive) return m_fat.step(c, next);
      next = c + 1;
      return m_fat.isCluster(next) ? fat::ChainStep::Next : fat::ChainStep::End;
    };
    std::uint64_t written = 0;
    std::uint64_t steps = 0;
    const std::uint64_t maxSteps = clusterBytes ? size / clusterBytes + 1 : 0;
    while (written < size && clusterBytes && m_fat.isCluster(cluster) && steps++ <= maxSteps) {
      // Gather a run of consecutive clusters into one transfer.
      std::uint32_t runClusters = 1;
      std::uint32_t next = 0;
      fat::ChainStep step = stepFrom(cluster, next);
      const std::uint64_t maxRun = std::max<std::uint64_t>(1, m_piece.size() / clusterBytes);
      while (step == fat::ChainStep::Next && next == cluster + runClusters && runClusters < maxRun &&
             written + runClusters * clusterBytes < size) {
        ++runClusters;
        ++steps;
        step = stepFrom(cluster + runClusters - 1, next);
      }
      const std::uint64_t lba = (static_cast<std::uint64_t>(cluster) - 2) * spc + m_fatDataLba;
      const std::uint64_t bytes = std::min<std::uint64_t>(runClusters * clusterBytes, size - written);
      if (!readPiece(lba, static_cast<std::uint32_t>((bytes + kSectorSize - 1) / kSectorSize), result))
        return finishSize(fd, written, result);
      if (!writeAll(fd, m_piece.data(), static_cast<std::size_t>(bytes), result.writeError)) return result;
      written += bytes;
      addProgress(bytes);
      if (step != fat::ChainStep::Next) break;
      cluster = next;
    }
    result.shortData = written < size;
    return finishSize(fd, written, result);
  }

  tree::TreeTable& m_table;
  disk::DiskChannel m_channel;
  disk::ReadRecoveryHooks m_hooks;
  ExtractionVolume m_volume;
  ExtractionProgress* m_progress;
  std::unique_ptr<disk::RecoveringReader> m_reader;
  std::vector<std::uint8_t> m_piece;
  std::array<std::uint8_t, ntfs::kFileRecordSize> m_recordBytes{};
  std::array<std::uint8_t, ntfs::kFileRecordSize> m_nameRecordBytes{};  // when the names lie elsewhere
  std::unique_ptr<ntfs::FileRecordInfo> m_record;
  std::uint64_t m_recordLba = 0;
  std::vector<ntfs::ExtentRun> m_extentRuns;
  bool m_mftLoaded = false;
  std::vector<ntfs::MftFragment> m_mftFragments;
  fat::FatTable m_fat;
  std::uint64_t m_fatDataLba = 0;
  std::unordered_map<std::string, std::size_t> m_companions;
  std::unordered_map<std::size_t, std::vector<std::string>> m_folderPaths;
  bool m_diskLost = false;
};

bool skippedForExtraction(const tree::TreeTable& table, std::size_t i) {
  if (table.isFolder(i) || table.sizeBytes(i) == 0) return true;
  // The volume's own files by their full names ("$MFT-notes.txt" is a user's).
  return table.name(i).rfind("$I", 0) == 0 || table.isSystemFile(i);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// Writes one entry into folder fd; records the outcome in summary.
void writeEntry(Extractor& ex, std::size_t i, OutputTree& out, int folderFd, const std::string& folderPath,
                const std::string& name, ExtractionSummary& summary, ExtractedFile* single) {
  std::string usedName;
  auto created = out.createFile(folderFd, name, usedName);
  const std::string relative = joinPath(folderPath, usedName);
  if (!created) {
    summary.failed.push_back({joinPath(folderPath, name), created.error().message});
    return;
  }
  const int fd = created.value();
  TimePair times;
  DataResult data = ex.writeData(i, fd, times);
  if (times.known) {
    const timespec both[2] = {times.access, times.modification};
    ::futimens(fd, both);
  }
  if (::close(fd) != 0 && !data.writeError) data.writeError = errno;
  summary.bytesWritten += data.bytes;
  if (data.writeError) {
    summary.failed.push_back({relative, std::strerror(data.writeError)});
    return;
  }
  summary.written.push_back({relative, data.bytes});
  if (single) *single = {joinPath(out.root(), relative), data.bytes};
  if (data.diskLost) {
    summary.incomplete.push_back({relative, "the source disk stopped answering"});
  } else if (data.unreadableSectors) {
    summary.incomplete.push_back({relative, std::to_string(data.unreadableSectors) + " unreadable sectors written as zeros"});
  } else if (data.outsideDisk) {
    summary.incomplete.push_back({relative, "its data runs lie past the end of the disk"});
  } else if (data.missingExtents) {
    summary.incomplete.push_back({relative, "some of its data extents are missing or damaged"});
  } else if (data.shortData) {
    summary.incomplete.push_back({relative, "its data ends before its size"});
  }
}

}  // namespace

ExtractionSummary extractMarked(tree::TreeTable& table, disk::DiskProvider& disks, const ExtractionVolume& volume,
                                const std::string& outFolder, const disk::ReadRecoveryHooks& hooks,
                                ExtractionProgress& progress) {
  ExtractionSummary summary;
  Extractor ex(table, disks, volume, hooks, &progress);
  std::uint64_t total = 0;
  for (std::size_t i = 1; i < table.size(); ++i)
    if (table.marked(i) && !skippedForExtraction(table, i)) total += table.sizeBytes(i);
  progress.totalBytes.store(total, std::memory_order_relaxed);
  progress.recordsTotal.store(table.size(), std::memory_order_relaxed);
  if (disk::Outcome opened = ex.open(); !opened) {
    summary.failed.push_back({"", opened.error().message});
    summary.diskLost = true;
    progress.finished.store(true, std::memory_order_release);
    return summary;
  }
  OutputTree out(outFolder);
  const std::size_t records = table.size();
  std::vector<std::string> folder;
  std::string name;
  // The folder of the previous file stays open: files of one folder mostly follow each other.
  std::vector<std::string> openSegments;
  std::string openPath;
  int openFd = -1;
  for (std::size_t i = 1; i < records && !ex.diskLost(); ++i) {
    progress.recordsDone.fetch_add(1, std::memory_order_relaxed);
    if (!table.marked(i)) continue;
    // Every visited mark is cleared, also of the entries that are not written.
    table.setMarked(i, false);
    if (skippedForExtraction(table, i)) continue;
    if (!ex.resolve(i, folder, name)) {
      summary.failed.push_back({texts::cp1251ToUtf8(table.name(i)), "no usable name"});
      continue;
    }
    if (openFd < 0 || folder != openSegments) {
      if (openFd >= 0) ::close(openFd);
      openFd = -1;
      auto dir = out.openFolder(folder, openPath);
      if (!dir) {
        summary.failed.push_back({joinPath(openPath, name), dir.error().message});
        continue;
      }
      openFd = dir.value();
      openSegments = folder;
      // Every segment is already safe; this is the last line of defence.
      if (!liesInside(outFolder, joinPath(outFolder, openPath))) {
        ::close(openFd);
        openFd = -1;
        summary.failed.push_back({joinPath(openPath, name), "would lie outside the chosen folder"});
        continue;
      }
    }
    progress.setCurrent(openPath, name);
    writeEntry(ex, i, out, openFd, openPath, name, summary, nullptr);
  }
  if (openFd >= 0) ::close(openFd);
  summary.diskLost = ex.diskLost();
  progress.finished.store(true, std::memory_order_release);
  return summary;
}

disk::Result<ExtractedFile> extractSingleFile(tree::TreeTable& table, std::size_t index, disk::DiskProvider& disks,
                                              const ExtractionVolume& volume, const std::string& folder,
                                              const disk::ReadRecoveryHooks& hooks) {
  if (index == 0 || index >= table.size() || table.isFolder(index) || table.sizeBytes(index) == 0)
    return disk::makeError(disk::Status::OutOfRange, "not a file with data");
  if (table.form() != tree::TreeForm::Ntfs) return disk::makeError(disk::Status::Unsupported, "single files are taken from NTFS trees only");
  Extractor ex(table, disks, volume, hooks, nullptr);
  if (disk::Outcome opened = ex.open(); !opened) return opened.error();
  std::vector<std::string> ignoredFolder;
  std::string name;
  if (!ex.resolve(index, ignoredFolder, name)) return disk::makeError(disk::Status::BadFormat, "no usable name");
  OutputTree out(folder);
  std::string folderPath;
  auto dir = out.openFolder({}, folderPath);
  if (!dir) return dir.error();
  ExtractionSummary summary;
  ExtractedFile file;
  writeEntry(ex, index, out, dir.value(), "", name, summary, &file);
  ::close(dir.value());
  if (!summary.failed.empty()) return disk::makeError(disk::Status::IoError, summary.failed.front().path + ": " + summary.failed.front().reason);
  return file;
}

}  // namespace vartena::recovery
