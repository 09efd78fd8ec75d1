#include "recovery/ntfs_file_source.h"

#include <algorithm>

#include "disk/boot_sector.h"
#include "ntfs/lznt1.h"
#include "recovery/recycle_bin.h"
#include "recovery/safe_path.h"
#include "texts/cp1251.h"
#include "tree/filetime.h"
#include "tree/folder_tree.h"

namespace vartena::recovery {
namespace {

using disk::kSectorSize;

// $DATA attribute flags and the encrypted file attribute.
constexpr std::uint16_t kAttributeCompressionMask = 0x00FF;
constexpr std::uint16_t kAttributeEncrypted = 0x4000;
constexpr std::uint32_t kFileEncrypted = 0x4000;
// NTFS compresses in units of 16 clusters (a compression unit exponent of 4), the only size it writes.
constexpr std::uint64_t kCompressionUnitClusters = 16;

timespec toTimespec(const tree::UnixTime& t) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(t.seconds);
  ts.tv_nsec = static_cast<long>(t.nanoseconds);
  return ts;
}

bool isRecycled(std::string_view name) { return name.size() >= 2 && name[0] == '$' && name[1] == 'R'; }

}  // namespace

NtfsFileSource::NtfsFileSource(tree::TreeTable& table, SourceDisk& disk)
    : m_table(table),
      m_disk(disk),
      m_record(std::make_unique<ntfs::FileRecordInfo>()),
      m_folders([this](std::size_t f) { return describeFolder(f); }) {}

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

// How a folder enters the path: the root as "RazdN" (N from its volume byte), a lost folder by
// its name, a folder deleted into the recycle bin by the path its "$I" companion keeps (the bin
// folder itself by its name), every other folder by its full name below its parent.
FolderStep NtfsFileSource::describeFolder(std::size_t f) {
  FolderStep step;
  const std::string tableName(m_table.name(f));
  if (m_table.isRoot(f)) {
    step.top = true;
    step.segments = {std::string("Razd") + static_cast<char>(m_table.volumeByte(f) | 0x30)};
    return step;
  }
  if (tree::isLostFolderName(tableName)) {
    step.top = true;
    step.segments = {safeName(texts::cp1251ToUtf8(tableName))};
    return step;
  }
  const std::string_view n = tableName;
  const bool recycleBin = n.size() >= 10 && n.substr(0, 2) == "$R" && n.substr(4, 2) == "yc" && n.substr(8, 2) == ".B";
  if (!recycleBin && isRecycled(n)) {
    if (auto original = companionPath(n)) {
      step.top = true;
      step.segments = safeSegments(*original);
      return step;
    }
  }
  step.parent = parentFolderOf(f);
  // With the names file no folder record needs reading for its name.
  step.segments = {safeName(m_table.hasFullNames() ? m_table.fullName(f) : entryName(f))};
  return step;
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
  m_folders.pathOf(parentFolderOf(i), folder);
  // The entry's own record is read last: writeData() then finds it in place.
  name = safeName(entryName(i));
  return true;
}

std::uint64_t NtfsFileSource::volumeClusters() {
  if (m_volumeClusters) return m_volumeClusters;
  const tree::ResultHeader& h = m_table.header();
  const std::uint64_t spc = h.sectorsPerCluster ? h.sectorsPerCluster : 1;
  const std::uint64_t diskSectors = m_disk.sectors();
  std::uint64_t sectors = diskSectors > h.volumeStart ? diskSectors - h.volumeStart : 0;
  // The boot sector's count (the backup boot sector after it) where it is smaller than the disk.
  std::array<std::uint8_t, kSectorSize> sector{};
  if (m_disk.readSector(h.volumeStart, sector)) {
    const disk::BootSectorInfo boot = disk::decodeBootSector(sector, disk::SignatureCheck::Ignored);
    if (boot.kind == disk::BootKind::Ntfs && boot.totalSectors > 0 && boot.totalSectors < sectors)
      sectors = boot.totalSectors + 1;
  }
  m_volumeClusters = std::max<std::uint64_t>(1, sectors / spc);
  return m_volumeClusters;
}

bool NtfsFileSource::runOnDisk(std::uint64_t lcn, std::uint64_t sectors) const {
  const tree::ResultHeader& h = m_table.header();
  const std::uint64_t spc = h.sectorsPerCluster ? h.sectorsPerCluster : 1;
  const std::uint64_t diskSectors = m_disk.sectors();
  // Compared before multiplying: damaged numbers cannot wrap.
  if (lcn >= diskSectors / spc || sectors > diskSectors) return false;
  return lcn * spc + h.volumeStart <= diskSectors - sectors;
}

bool NtfsFileSource::readClusterRange(std::uint64_t lcn, std::uint64_t clusters, std::uint8_t* into,
                                      DataResult& result) {
  const tree::ResultHeader& h = m_table.header();
  const std::uint64_t spc = h.sectorsPerCluster ? h.sectorsPerCluster : 1;
  std::uint64_t lba = lcn * spc + h.volumeStart;
  for (std::uint64_t rest = clusters * spc * kSectorSize; rest > 0;) {
    const std::uint64_t bytes = std::min<std::uint64_t>(rest, m_disk.piece().size());
    const auto sectors = static_cast<std::uint32_t>(bytes / kSectorSize);
    if (!m_disk.readPiece(lba, sectors, result.unreadableSectors)) {
      result.diskLost = true;
      return false;
    }
    std::copy_n(m_disk.piece().begin(), bytes, into);
    into += bytes;
    rest -= bytes;
    lba += sectors;
  }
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
  // EFS data cannot be read without the user's key: it is written as it lies on the disk.
  result.encrypted = (r.dataFlags & kAttributeEncrypted) != 0 || (r.fileAttributes & kFileEncrypted) != 0;
  std::uint64_t size = r.realSize;
  if (!r.dataNonResident) {
    const std::size_t offset = std::min<std::size_t>(r.residentOffset, m_recordBytes.size());
    const std::size_t n = std::min<std::size_t>(r.residentLength, m_recordBytes.size() - offset);
    if (!out.write(m_recordBytes.data() + offset, n)) return result;
    result.shortData = n < size;
    return result;
  }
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
  // A file holds at most what its runs name, and no more clusters than its volume has: a size
  // beyond that is damage, and the file is written to what its runs hold.
  std::uint64_t runsEnd = 0;
  for (const ntfs::ExtentRun& run : m_extentRuns)
    runsEnd = std::max(runsEnd, run.length > ~std::uint64_t{0} - run.vcn ? ~std::uint64_t{0} : run.vcn + run.length);
  const std::uint64_t clusterSize = clusterBytes();
  const std::uint64_t holdClusters = std::min(runsEnd, volumeClusters());
  const std::uint64_t holds = holdClusters > ~std::uint64_t{0} / clusterSize ? ~std::uint64_t{0} : holdClusters * clusterSize;
  if (size > holds) {
    result.claimedSize = size;
    size = holds;
  }
  const bool compressed = (r.dataFlags & kAttributeCompressionMask) != 0 && !result.encrypted;
  if (compressed) {
    writeCompressed(size, out, result);
  } else {
    writeRuns(size, out, result);
  }
  result.shortData = !out.stopped() && out.length() < size;
  return result;
}

void NtfsFileSource::writeRuns(std::uint64_t size, OutputFile& out, DataResult& result) {
  const std::uint64_t clusterSize = clusterBytes();
  for (const ntfs::ExtentRun& run : m_extentRuns) {
    const std::uint64_t written = out.length();
    if (written >= size || run.vcn >= (size + clusterSize - 1) / clusterSize) break;
    const std::uint64_t at = run.vcn * clusterSize;
    if (at > written) {
      // Clusters no extent names: a hole, and the file is reported incomplete.
      if (!out.skip(at - written)) return;
      result.missingExtents = true;
    }
    // Compared before multiplying: a damaged run length cannot wrap the byte count.
    const std::uint64_t left = size - out.length();
    const std::uint64_t take = run.length > left / clusterSize ? left : run.length * clusterSize;
    if (run.lcn == ntfs::kSparseLcn) {
      // A hole: left to the file system (the file is sized when it is closed).
      if (!out.skip(take)) return;
      continue;
    }
    // A damaged record can name clusters past the disk; they are not written as zeros.
    if (!runOnDisk(run.lcn, (take + kSectorSize - 1) / kSectorSize)) {
      result.outsideDisk = true;
      return;
    }
    const tree::ResultHeader& h = m_table.header();
    const std::uint64_t spc = h.sectorsPerCluster ? h.sectorsPerCluster : 1;
    std::uint64_t lba = run.lcn * spc + h.volumeStart;
    for (std::uint64_t rest = take; rest > 0;) {
      const std::uint64_t pieceBytes = std::min<std::uint64_t>(rest, m_disk.piece().size());
      const auto sectors = static_cast<std::uint32_t>((pieceBytes + kSectorSize - 1) / kSectorSize);
      if (!m_disk.readPiece(lba, sectors, result.unreadableSectors)) {
        result.diskLost = true;
        return;
      }
      if (!out.write(m_disk.piece().data(), static_cast<std::size_t>(pieceBytes))) return;
      rest -= pieceBytes;
      lba += sectors;
    }
  }
}

// A compressed file, unit by unit (16 clusters of the file): a unit whose clusters are all
// allocated is stored as it is, one with no cluster allocated is zeros, and one with fewer holds
// its data compressed in the clusters it has.
void NtfsFileSource::writeCompressed(std::uint64_t size, OutputFile& out, DataResult& result) {
  const std::uint64_t clusterSize = clusterBytes();
  const std::uint64_t unitBytes = kCompressionUnitClusters * clusterSize;
  m_unit.resize(unitBytes);
  m_packed.resize(unitBytes);
  std::size_t next = 0;  // the first run that may still reach into the unit
  for (std::uint64_t unitVcn = 0; out.length() < size; unitVcn += kCompressionUnitClusters) {
    const std::uint64_t unitEnd = unitVcn + kCompressionUnitClusters;
    std::fill(m_packed.begin(), m_packed.end(), std::uint8_t{0});
    std::uint64_t allocated = 0;
    std::uint64_t covered = 0;
    std::uint64_t packedEnd = 0;  // clusters from the unit's start to the last allocated one
    while (next < m_extentRuns.size() && m_extentRuns[next].vcn + m_extentRuns[next].length <= unitVcn) ++next;
    for (std::size_t k = next; k < m_extentRuns.size() && m_extentRuns[k].vcn < unitEnd; ++k) {
      const ntfs::ExtentRun& run = m_extentRuns[k];
      const std::uint64_t from = std::max(run.vcn, unitVcn);
      const std::uint64_t to = std::min(run.length > unitEnd - run.vcn ? unitEnd : run.vcn + run.length, unitEnd);
      if (to <= from) continue;
      covered += to - from;
      if (run.lcn == ntfs::kSparseLcn) continue;
      const ntfs::ExtentRun part{from, to - from, run.lcn + (from - run.vcn)};
      if (!runOnDisk(part.lcn, part.length * (clusterSize / kSectorSize))) {
        result.outsideDisk = true;
        return;
      }
      if (!readClusterRange(part.lcn, part.length, m_packed.data() + (from - unitVcn) * clusterSize, result)) return;
      allocated += to - from;
      packedEnd = std::max(packedEnd, to - unitVcn);
    }
    const std::uint64_t n = std::min(unitBytes, size - out.length());
    // Clusters of the unit that no run names: it cannot be told whole.
    if (covered < kCompressionUnitClusters) result.missingExtents = true;
    if (allocated == 0) {
      if (!out.skip(n)) return;
      continue;
    }
    if (allocated == kCompressionUnitClusters) {
      if (!out.write(m_packed.data(), static_cast<std::size_t>(n))) return;
      continue;
    }
    const ntfs::Lznt1Result decoded =
        ntfs::decompressLznt1(std::span<const std::uint8_t>(m_packed.data(), packedEnd * clusterSize), m_unit);
    if (!decoded.ok) ++result.damagedUnits;
    if (!out.write(m_unit.data(), static_cast<std::size_t>(n))) return;
  }
}

}  // namespace vartena::recovery
