#include "recovery/ntfs_file_source.h"

#include <algorithm>

#include "disk/boot_sector.h"
#include "recovery/recycle_bin.h"
#include "recovery/safe_path.h"
#include "texts/cp1251.h"
#include "tree/filetime.h"
#include "tree/folder_tree.h"

namespace vartena::recovery {
namespace {

using disk::kSectorSize;

timespec toTimespec(const tree::UnixTime& t) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(t.seconds);
  ts.tv_nsec = static_cast<long>(t.nanoseconds);
  return ts;
}

bool isRecycled(std::string_view name) { return name.size() >= 2 && name[0] == '$' && name[1] == 'R'; }

}  // namespace

NtfsFileSource::NtfsFileSource(tree::TreeTable& table, SourceDisk& disk)
    : m_table(table), m_disk(disk), m_record(std::make_unique<ntfs::FileRecordInfo>()) {}

disk::Outcome NtfsFileSource::open() {
  for (std::size_t i = 1; i < m_table.size(); ++i) {
    std::string_view name = m_table.name(i);
    if (name.size() >= 2 && name[0] == '$' && name[1] == 'I') m_companions.try_emplace(std::string(name.substr(0, 20)), i);
  }
  return {};
}

bool NtfsFileSource::readRecord(std::uint64_t number, std::span<std::uint8_t> out) {
  if (!m_mftLoaded) loadMftMap();
  const std::uint64_t lba = ntfs::recordLba(m_mftFragments, number);
  if (lba == 0 || out.size() < ntfs::kFileRecordSize) return false;
  return m_disk.readWhole(lba, 2, out.first(ntfs::kFileRecordSize));
}

bool NtfsFileSource::readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) {
  const tree::ResultHeader& h = m_table.header();
  const std::uint64_t spc = h.sectorsPerCluster ? h.sectorsPerCluster : 1;
  const std::uint64_t diskSectors = m_disk.sectors();
  const std::uint64_t sectors = (out.size() + kSectorSize - 1) / kSectorSize;
  if (lcn >= diskSectors / spc || lcn * spc + h.volumeStart + sectors > diskSectors) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(sectors * kSectorSize));
  if (!m_disk.readWhole(lcn * spc + h.volumeStart, static_cast<std::uint32_t>(sectors), bytes)) return false;
  std::copy_n(bytes.begin(), out.size(), out.begin());
  return true;
}

std::uint64_t NtfsFileSource::clusterBytes() const {
  const std::uint64_t spc = m_table.header().sectorsPerCluster;
  return (spc ? spc : 1) * kSectorSize;
}

bool NtfsFileSource::readRecordAt(std::uint64_t lba) {
  m_recordLba = 0;
  if (lba == 0) return false;
  auto buf = std::span<std::uint8_t>(m_recordBytes);
  if (!m_disk.readWhole(lba, 2, buf)) return false;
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

// Where every MFT record lies: record 0's runs, found through the volume's boot sector. Left
// empty when the boot sector or record 0 cannot be used (every extension is then missing).
void NtfsFileSource::loadMftMap() {
  m_mftLoaded = true;
  const disk::Lba volumeStart = m_table.header().volumeStart;
  std::array<std::uint8_t, kSectorSize> sector{};
  if (!m_disk.readSector(volumeStart, sector)) return;
  const disk::BootSectorInfo boot = disk::decodeBootSector(sector, disk::SignatureCheck::Ignored);
  if (boot.kind != disk::BootKind::Ntfs || boot.sectorsPerCluster == 0) return;
  if (boot.mftLcn >= m_disk.sectors() / boot.sectorsPerCluster) return;
  std::array<std::uint8_t, ntfs::kFileRecordSize> bytes{};
  if (!m_disk.readWhole(boot.mftLcn * boot.sectorsPerCluster + volumeStart, 2, bytes)) return;
  auto record0 = std::make_unique<ntfs::FileRecordInfo>();
  if (ntfs::decodeFileRecord(bytes, *record0) != 0 || !record0->dataNonResident) return;
  m_mftFragments = ntfs::buildMftFragments(*record0, volumeStart, boot.sectorsPerCluster,
                                           record0->realSize / ntfs::kFileRecordSize);
}

std::string NtfsFileSource::fullName(std::string_view tableName) const {
  const ntfs::FileRecordInfo& r = *m_record;
  const auto& names = r.namesInOtherRecord ? m_nameRecordBytes : m_recordBytes;
  if (r.longNameUtf16Length > 0 && std::size_t{r.longNameUtf16Offset} + 2u * r.longNameUtf16Length <= names.size()) {
    std::u16string units;
    units.reserve(r.longNameUtf16Length);
    for (std::size_t k = 0; k < r.longNameUtf16Length; ++k) units.push_back(disk::le16(names, r.longNameUtf16Offset + 2 * k));
    return texts::utf16ToUtf8(units);
  }
  return texts::cp1251ToUtf8(tableName);
}

// The name entry i is written under: the full name the scan kept beside the result (each hard link
// its own), else the one in its FILE record, else the table's.
std::string NtfsFileSource::entryName(std::size_t i) {
  const std::string_view tableName = m_table.name(i);
  const bool recordRead = readRecordAt(m_table.recordLba(i));
  if (m_table.hasFullNames()) return m_table.fullName(i);
  return recordRead ? fullName(tableName) : texts::cp1251ToUtf8(tableName);
}

std::optional<std::string> NtfsFileSource::companionPath(std::string_view recycledName) {
  auto it = m_companions.find(companionName(recycledName.substr(0, 20)));
  if (it == m_companions.end()) return std::nullopt;
  if (!readRecordAt(m_table.recordLba(it->second))) return std::nullopt;
  const ntfs::FileRecordInfo& r = *m_record;
  if (r.dataNonResident || r.residentLength == 0 ||
      std::size_t{r.residentOffset} + r.residentLength > m_recordBytes.size())
    return std::nullopt;
  return recycleBinOriginalPath(disk::ByteSpan(m_recordBytes).subspan(r.residentOffset, r.residentLength));
}

// The folder record an entry lies in; a missing parent becomes a lost folder.
std::size_t NtfsFileSource::parentFolderOf(std::size_t i) {
  const std::uint8_t vol = m_table.volumeByte(i);
  std::size_t parent = m_table.findFolder(m_table.parentKey(i), vol);
  if (!parent) parent = m_table.appendLostFolder(m_table.parentKey(i), vol);
  return parent;
}

std::vector<std::string> NtfsFileSource::folderPath(std::size_t folder) {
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
    if (!recycleBin && isRecycled(n)) {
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
    // With the names file no folder record needs reading for its name.
    base.push_back(safeName(m_table.hasFullNames() ? m_table.fullName(*it) : entryName(*it)));
    m_folderPaths[*it] = base;
  }
  return base;
}

bool NtfsFileSource::resolve(std::size_t i, std::vector<std::string>& folder, std::string& name) {
  folder.clear();
  name.clear();
  std::string_view tableName = m_table.name(i);
  if (isRecycled(tableName)) {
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
  folder = folderPath(parentFolderOf(i));
  // The entry's own record is read last: writeData() then finds it in place.
  name = safeName(entryName(i));
  return true;
}

DataResult NtfsFileSource::writeData(std::size_t i, OutputFile& out) {
  DataResult result;
  if (m_recordLba != m_table.recordLba(i) && !readRecordAt(m_table.recordLba(i))) {
    result.shortData = true;
    result.diskLost = m_disk.lost();
    return result;
  }
  const ntfs::FileRecordInfo& r = *m_record;
  out.setTimes(toTimespec(tree::fileTimeToUnix(r.times[3])), toTimespec(tree::fileTimeToUnix(r.times[1])));
  std::uint64_t size = r.realSize;
  if (!r.dataNonResident) {
    const std::size_t offset = std::min<std::size_t>(r.residentOffset, m_recordBytes.size());
    const std::size_t n = std::min<std::size_t>(r.residentLength, m_recordBytes.size() - offset);
    if (!out.write(m_recordBytes.data() + offset, n)) return result;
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
    if (m_disk.lost()) {
      result.diskLost = true;
      return result;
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
  for (const ntfs::ExtentRun& run : m_extentRuns) {
    const std::uint64_t written = out.length();
    if (written >= size || run.vcn >= (size + clusterSize - 1) / clusterSize) break;
    const std::uint64_t at = run.vcn * clusterSize;
    if (at > written) {
      // Clusters no extent names: a hole, and the file is reported incomplete.
      if (!out.skip(at - written)) return result;
      result.missingExtents = true;
    }
    // Compared before multiplying: a damaged run length cannot wrap the byte count.
    const std::uint64_t left = size - out.length();
    const std::uint64_t take = run.length > left / clusterSize ? left : run.length * clusterSize;
    if (run.lcn == ntfs::kSparseLcn) {
      // A hole: left to the file system (the file is sized when it is closed).
      if (!out.skip(take)) return result;
      continue;
    }
    // A damaged record can name clusters past the disk; they are not written as zeros.
    const std::uint64_t diskSectors = m_disk.sectors();
    if (run.lcn >= diskSectors / spc || run.length > diskSectors / spc ||
        run.lcn * spc + h.volumeStart + (take + kSectorSize - 1) / kSectorSize > diskSectors) {
      result.outsideDisk = true;
      return result;
    }
    std::uint64_t lba = run.lcn * spc + h.volumeStart;
    for (std::uint64_t rest = take; rest > 0;) {
      const std::uint64_t pieceBytes = std::min<std::uint64_t>(rest, m_disk.piece().size());
      const auto sectors = static_cast<std::uint32_t>((pieceBytes + kSectorSize - 1) / kSectorSize);
      if (!m_disk.readPiece(lba, sectors, result.unreadableSectors)) {
        result.diskLost = true;
        return result;
      }
      if (!out.write(m_disk.piece().data(), static_cast<std::size_t>(pieceBytes))) return result;
      rest -= pieceBytes;
      lba += sectors;
    }
  }
  result.shortData = out.length() < size;
  return result;
}

}  // namespace vartena::recovery
