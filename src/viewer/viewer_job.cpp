/*
 * Reads disk sectors for the viewer and turns a chosen sector, cluster, MFT record or GPT copy
 * into a position. The start functions build a position from a disk or volume and end in
 * showPosition, which fills the view buffer through SectorReader. loadExtras comes after that and
 * adds what the view mode needs, working from the bytes just shown. SectorReader keeps one channel
 * open, so a request for another disk replaces it and drops the sectors held in memory.
 * ViewerState carries the position, the view and the record volume from one step to the next.
 */
#include "viewer/viewer_job.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "ntfs/attribute_walk.h"
#include "texts/viewer_texts.h"
#include "viewer/partition_table_view.h"
#include "viewer/gpt_copy_view.h"

namespace vartena::viewer {
namespace {

using operations::MessageKind;

// Shown has no row because it is no error. NotNtfs and BadMft stay separate statuses but give the
// user the same message.
const operations::StatusText<ViewStatus> kStatusTexts[] = {
    {ViewStatus::DiskNotOpened, MessageKind::Error, texts::kDiskNotOpenedMessage},
    {ViewStatus::NotNtfs, MessageKind::Error, texts::kNotNtfsDiskMessage},
    {ViewStatus::BadMft, MessageKind::Error, texts::kNotNtfsDiskMessage},
    {ViewStatus::NoDisconnectedPartition, MessageKind::Error, texts::kNoDisconnectedPartitionMessage},
    {ViewStatus::NoGptCopy, MessageKind::Error, texts::kNoGptCopyMessage},
};

constexpr int kReopenPauseMs = 3000;
// Entry size and count come from the disk, so this caps the buffer that viewGptCopy allocates for
// them.
constexpr std::uint32_t kMaxGptCopySectors = kGptCopyMaxBytes / disk::kSectorSize;

// Records of one volume read through its MFT map, for the extension records an attribute list names.
class MapRecordSource final : public ntfs::RecordSource {
 public:
  // Keeps references, so reader, volume and map must outlive the source.
  MapRecordSource(SectorReader& reader, const ViewedVolume& volume, const MftRunMap& map)
      : m_reader(reader), m_volume(volume), m_map(map) {}
  bool readRecord(std::uint64_t number, std::span<std::uint8_t> out) override {
    const auto lba = m_map.recordLba(number);
    // A record outside the mapped runs has no LBA and counts as unreadable.
    if (!lba || out.size() < ntfs::kFileRecordSize) return false;
    const auto r = m_reader.read(m_volume.disk, *lba, 2, out.first(ntfs::kFileRecordSize));
    return r.opened && !r.failed;
  }
  // Reads whole sectors: an attribute list's value ends anywhere in its last cluster.
  bool readClusters(std::uint64_t lcn, std::span<std::uint8_t> out) override {
    const std::uint64_t spc = m_volume.sectorsPerCluster;
    // Dividing instead of multiplying tests that start + lcn * spc stays within 64 bits before it
    // is computed; spc is tested first because it is the divisor.
    if (spc == 0 || lcn > (UINT64_MAX - m_volume.start) / spc || out.size() > kGptCopyMaxBytes) return false;
    // Rounds up: with 512-byte sectors, 700 bytes need (700 + 511) / 512 = 2 sectors, and the copy
    // below takes just the 700 bytes asked for.
    const auto sectors = static_cast<std::uint32_t>((out.size() + disk::kSectorSize - 1) / disk::kSectorSize);
    m_sectors.resize(std::size_t{sectors} * disk::kSectorSize);
    const auto r = m_reader.read(m_volume.disk, m_volume.start + lcn * spc, sectors, m_sectors);
    std::copy_n(m_sectors.begin(), out.size(), out.begin());
    return r.opened && !r.failed;
  }
  std::uint64_t clusterBytes() const override { return std::uint64_t{m_volume.sectorsPerCluster} * disk::kSectorSize; }

 private:
  SectorReader& m_reader;
  const ViewedVolume& m_volume;
  const MftRunMap& m_map;
  std::vector<std::uint8_t> m_sectors;
};

// found is overwritten at each attribute, so the result relies on the walk ending at the first
// match, which the lambda asks for by returning true.
bool hasAttributeList(disk::ByteSpan record) {
  bool found = false;
  ntfs::walkAttributes(record, [&](std::size_t, std::uint32_t type, disk::ByteSpan) {
    found = type == ntfs::kTypeAttributeList;
    return found;
  });
  return found;
}

// Numbers the runs by adding up their lengths: runs of 4 and 6 clusters start at VCN 0 and 4. This
// holds for a record whose runs begin at the start of the data.
std::vector<ntfs::ExtentRun> ownRuns(const ntfs::FileRecordInfo& info) {
  std::vector<ntfs::ExtentRun> runs;
  std::uint64_t vcn = 0;
  for (std::size_t i = 0; i < info.runCount; ++i) {
    runs.push_back({vcn, info.runs[i].length, info.runs[i].lcn});
    vcn += info.runs[i].length;
  }
  return runs;
}

// A volume of unknown size reaches to the disk's end.
ViewedVolume sized(ViewedVolume volume, SectorReader& reader) {
  // If the disk cannot be opened or ends at or before the volume's start, the size stays 0. Asking
  // for it may open the disk and so put a question to the user.
  if (volume.sectors != 0) return volume;
  if (auto total = reader.diskSectors(volume.disk); total && *total > volume.start) volume.sectors = *total - volume.start;
  return volume;
}

// The volume a FILE record at the position belongs to: the record scope's own volume, else the
// NTFS logical disk or the NTFS virtual disk that holds the position.
std::optional<ViewedVolume> recordVolumeOf(const ViewerState& state, const disk::PartitionTables& partitions) {
  const ViewerPosition& p = state.position;
  // recordVolume outlives the record view that set it, so it counts only while the scope is still
  // a record scope.
  if ((p.scope == NavScope::MftRecord || p.scope == NavScope::VirtualMftRecord) && state.recordVolume) return state.recordVolume;
  if (auto v = volumeAt(partitions, p.disk, p.lba); v && v->fsKind == disk::FsKind::Ntfs) return v;
  const auto& vd = state.virtualVolume;
  if (vd && vd->fsKind == disk::FsKind::Ntfs && vd->disk == p.disk && p.lba >= vd->start) return vd;
  return std::nullopt;
}

// Follows the attribute list of the shown FILE record into its extension records and stores the
// joined runs and sizes in the view. Returning early leaves the extras as showPosition reset them,
// with gathered false.
void gatherRecordExtras(ViewerState& state, SectorReader& reader, const ViewedVolume& volume) {
  RecordExtras& extras = state.view.record;
  // Decoding works on a copy, so the view buffer keeps the bytes as they were read.
  std::array<std::uint8_t, ntfs::kFileRecordSize> copy{};
  std::copy_n(state.view.bytes.begin(), copy.size(), copy.begin());
  auto info = std::make_unique<ntfs::FileRecordInfo>();
  const std::uint8_t code = ntfs::decodeFileRecord(copy, *info);
  // Other decode errors do not stop here; a record without a file name is the case the last line
  // of this function serves.
  if (code == ntfs::kErrNoSignature || code == ntfs::kErrUpdateSequence || !hasAttributeList(copy)) return;
  MftRunMap map;
  // In a record scope the position already carries the map. Elsewhere record 0 of the volume has
  // to be read to build it.
  if (state.position.scope == NavScope::MftRecord || state.position.scope == NavScope::VirtualMftRecord) {
    map = state.position.runMap;
  } else if (auto place = readMftPlace(reader, volume)) {
    map = std::move(place->map);
  }
  if (map.empty()) return;
  MapRecordSource source(reader, volume, map);
  // The record's own number as its header stores it; the position has a record number only in the
  // record scopes.
  const std::uint64_t base = disk::le32(copy, 0x2C);
  const ntfs::DataExtents extents = ntfs::collectDataExtents(copy, base, source);
  // Set even when some extension records could not be read; complete tells the two cases apart.
  extras.gathered = true;
  extras.runs = extents.runs;
  extras.haveSize = extents.haveSize;
  extras.realSize = extents.realSize;
  extras.allocatedSize = extents.allocatedSize;
  extras.complete = extents.complete;
  if (code == ntfs::kErrNoFileName) extras.haveNameRecord = ntfs::readNameRecord(copy, base, source, extras.nameRecord);
}

}  // namespace

std::span<const operations::StatusText<ViewStatus>> viewStatusTexts() { return kStatusTexts; }

SectorReader::SectorReader(ViewerContext& context) : m_context(context), m_channel(context.disks) {}

void SectorReader::pause(int milliseconds) {
  if (m_context.sleep) {
    m_context.sleep(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

// Emptying the held range makes the next read start a new transfer of the new length. The range of
// the last failed transfer is kept.
void SectorReader::setReadAhead(std::uint32_t sectors) {
  m_readAhead = sectors;
  m_aheadSectors = 0;
}

// Expects the caller to have cut lba and count to the disk, or m_sectors - lba would wrap. False
// means that nothing was delivered and the caller must read directly. With 64 sectors ahead, a
// read at 100 fetches 100 to 163; two sectors at 102 then come from memory, while two at 163 need
// a new transfer, since 63 + 2 > 64.
bool SectorReader::fromReadAhead(disk::Lba lba, std::uint32_t count, disk::MutableByteSpan buffer) {
  if (m_readAhead == 0 || count > m_readAhead) return false;
  const auto inside = [&] { return lba >= m_aheadLba && lba - m_aheadLba + count <= m_aheadSectors; };
  if (!inside()) {
    // After a failed transfer the positions it covered are read one by one: a failing disk is
    // not asked for the same sectors again and again.
    if (lba < m_aheadFailedEnd && lba + count > m_aheadFailedStart) return false;
    // The transfer overwrites m_ahead, so the old range must be void before it starts; a failure
    // then leaves nothing to serve.
    m_aheadSectors = 0;
    const std::uint64_t n = std::min<std::uint64_t>(m_readAhead, m_sectors - lba);
    m_ahead.resize(static_cast<std::size_t>(n) * disk::kSectorSize);
    m_channel.seekLba(lba);
    const disk::TransferResult r = m_channel.readSectors(m_ahead, static_cast<std::uint32_t>(n));
    // A short transfer counts as failed, since the held range must be filled completely.
    if (!r.ok || r.bytes != m_ahead.size()) {
      m_aheadFailedStart = lba;
      m_aheadFailedEnd = lba + n;
      return false;
    }
    m_aheadLba = lba;
    m_aheadSectors = n;
  }
  const std::size_t from = static_cast<std::size_t>(lba - m_aheadLba) * disk::kSectorSize;
  std::copy_n(m_ahead.begin() + static_cast<long>(from), std::size_t{count} * disk::kSectorSize, buffer.begin());
  return true;
}

// Makes the channel stand on the given disk and refreshes m_sectors. It repeats until the disk
// opens or the user declines; lba and the code serve the question.
bool SectorReader::ensureOpen(disk::DiskNumber disk, disk::Lba lba, int& systemCode) {
  if (m_channel.isOpen() && m_channel.disk() == disk) return true;
  // The held sectors belong to the disk that was open before.
  m_aheadSectors = 0;
  for (;;) {
    disk::Outcome opened = m_channel.open(disk, disk::OpenMode::Read);
    if (opened) {
      // Rounds up so that a partial last sector counts: with 512-byte sectors, 1025 bytes give 3.
      m_sectors = (m_channel.sizeBytes() + disk::kSectorSize - 1) / disk::kSectorSize;
      return true;
    }
    // Gives the question a nonzero code even when the channel reports none.
    systemCode = opened.error().systemCode != 0 ? opened.error().systemCode : ENODEV;
    pause(kReopenPauseMs);
    if (!m_context.questions.retryLostDisk(disk, lba, systemCode)) return false;
  }
}

std::optional<std::uint64_t> SectorReader::diskSectors(disk::DiskNumber disk) {
  int code = 0;
  if (!ensureOpen(disk, 0, code)) return std::nullopt;
  return m_sectors;
}

// Tries the read-ahead, then one plain transfer, then the recovery, which runs only after that
// transfer fails or comes up short. A disk that stays closed yields a zeroed buffer with failed
// set and opened false.
SectorReader::Outcome SectorReader::read(disk::DiskNumber disk, disk::Lba lba, std::uint32_t count,
                                         disk::MutableByteSpan buffer) {
  Outcome out;
  if (!ensureOpen(disk, lba, out.systemCode)) {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    out.failed = true;
    return out;
  }
  out.opened = true;
  out.diskSectors = m_sectors;
  count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(buffer.size() / disk::kSectorSize));
  // On a disk of 101 sectors, two sectors at LBA 100 give n = 1, and a start at 101 or beyond
  // gives 0, which also keeps the subtraction from wrapping.
  const auto n = lba >= m_sectors ? 0u : static_cast<std::uint32_t>(std::min<std::uint64_t>(count, m_sectors - lba));
  // What lies past the sectors read is zeros; the sectors themselves are zeroed only for a read
  // from the disk, whose failed sectors stay zero.
  const auto wanted = buffer.first(std::size_t{n} * disk::kSectorSize);
  std::fill(buffer.begin() + static_cast<long>(wanted.size()), buffer.end(), std::uint8_t{0});
  if (n == 0 || fromReadAhead(lba, n, buffer)) return out;
  std::fill(wanted.begin(), wanted.end(), std::uint8_t{0});
  m_channel.seekLba(lba);
  const disk::TransferResult first = m_channel.readSectors(buffer, n);
  if (first.ok && first.bytes == std::size_t{n} * disk::kSectorSize) return out;
  // Holds the first transfer's error, and stays set even if the recovery then reads everything.
  out.systemCode = first.systemCode != 0 ? first.systemCode : EIO;
  disk::ReadRecoveryHooks hooks = operations::recoveryHooksFor(m_context.questions);
  if (m_context.sleep) hooks.sleep = m_context.sleep;
  disk::RecoveringReader recovering(m_channel, m_context.errorLog, std::move(hooks));
  const auto unread = recovering.readWithRecovery(lba, n, buffer);
  // No count at all, or a count above zero, means that some sectors were not read.
  out.failed = !unread || *unread != 0;
  // The recovery can end with the channel closed. The next call then opens the disk again through
  // ensureOpen.
  if (!m_channel.isOpen()) out.opened = false;
  return out;
}

ViewStatus showPosition(ViewerState& state, SectorReader& reader) {
  ViewerPosition& p = state.position;
  p.chs = chsOfLba(p.lba);
  SectorView& v = state.view;
  const SectorReader::Outcome r = reader.read(p.disk, p.lba, 2, v.bytes);
  // Set for a failed read too: the buffer then holds zeros where nothing was read.
  v.loaded = true;
  v.disk = p.disk;
  v.lba = p.lba;
  v.diskSectors = r.diskSectors;
  v.readFailed = r.failed;
  // A disk that opened only on a retry leaves its code in the outcome, so the code is taken only
  // along with a failure.
  v.systemCode = r.failed ? r.systemCode : 0;
  // The extras describe the sectors shown before. loadExtras takes haveGptEntries and recordVolume
  // as signs that its work is done, so both must be cleared here.
  v.haveGptEntries = false;
  v.record = RecordExtras{};
  v.recordVolume.reset();
  // A physical position that was never given a range (the run's first view) ranges over its disk.
  if (p.scope == NavScope::Physical && p.rangeEnd <= p.rangeStart && r.opened) {
    p.rangeStart = 0;
    p.rangeEnd = r.diskSectors;
  }
  return r.opened ? ViewStatus::Shown : ViewStatus::DiskNotOpened;
}

ViewStatus showMftRecord(ViewerState& state, SectorReader& reader) {
  state.position = onRecord(state.position, state.position.record);
  return showPosition(state, reader);
}

ViewStatus navigateAndShow(ViewerState& state, SectorReader& reader, NavCommand command) {
  state.position = navigate(state.position, command);
  return showPosition(state, reader);
}

// Can be called repeatedly for one position: what was found is not read again, but a volume that
// was not found is looked for each time.
void loadExtras(ViewerState& state, SectorReader& reader, char viewMode) {
  SectorView& v = state.view;
  if (!v.loaded) return;
  if (viewMode == 'P' && !v.haveGptEntries && showsGptBlock(v.bytes)) {
    // The view holds two sectors, so the entries are read from the sector right after them.
    const auto r = reader.read(v.disk, v.lba + 2, 2, v.gptEntries);
    v.haveGptEntries = r.opened;
  }
  if (viewMode == 'M' && !v.recordVolume) {
    v.recordVolume = recordVolumeOf(state, reader.context().partitions);
    if (v.recordVolume) gatherRecordExtras(state, reader, *v.recordVolume);
  }
}

ViewStatus viewPhysical(ViewerState& state, SectorReader& reader, disk::DiskNumber disk, disk::Lba lba) {
  const auto total = reader.diskSectors(disk);
  if (!total) return ViewStatus::DiskNotOpened;
  ViewerPosition p;
  p.disk = disk;
  p.scope = NavScope::Physical;
  p.rangeStart = 0;
  p.rangeEnd = *total;
  // An empty disk has no last sector, and *total - 1 would wrap. On a disk of 1000 sectors, a
  // request for 5000 shows 999.
  p.lba = *total == 0 ? 0 : std::min<disk::Lba>(lba, *total - 1);
  state.position = p;
  return showPosition(state, reader);
}

ViewStatus viewVolume(ViewerState& state, SectorReader& reader, const ViewedVolume& given, NavScope scope,
                      std::uint64_t n) {
  // The size must be settled before end() gives the range its upper limit.
  const ViewedVolume volume = sized(given, reader);
  const bool clusters = scope == NavScope::LogicalCluster || scope == NavScope::PartitionCluster ||
                        scope == NavScope::VirtualCluster;
  ViewerPosition p;
  p.disk = volume.disk;
  p.scope = scope;
  p.rangeStart = volume.start;
  p.rangeEnd = volume.end();
  p.lba = lbaOfNumber(volume, clusters, n);
  state.position = p;
  return showPosition(state, reader);
}

std::optional<MftPlace> readMftPlace(SectorReader& reader, const ViewedVolume& volume) {
  // Without a cluster size neither the MFT's place nor its runs can be turned into sectors.
  if (volume.sectorsPerCluster == 0) return std::nullopt;
  std::array<std::uint8_t, ntfs::kFileRecordSize> record{};
  const auto r = reader.read(volume.disk, volume.mftLba(), 2, record);
  if (!r.opened) return std::nullopt;
  auto info = std::make_unique<ntfs::FileRecordInfo>();
  if (ntfs::decodeFileRecord(record, *info) != 0 || info->longNameView() != "$MFT" || !info->dataNonResident ||
      info->realSize < ntfs::kFileRecordSize) {
    return std::nullopt;
  }
  MftPlace place;
  place.map = buildMftRunMap(ownRuns(*info), volume.start, volume.sectorsPerCluster);
  std::uint64_t size = info->realSize;
  if (info->hasAttributeList && !place.map.empty()) {
    // The $MFT's own runs go on in extension records, which its first run holds.
    MapRecordSource source(reader, volume, place.map);
    // Base 0 because the record being completed is record 0.
    const ntfs::DataExtents extents = ntfs::collectDataExtents(record, 0, source);
    // source refers to place.map, so the extents must be complete before the map is replaced.
    if (!extents.runs.empty()) place.map = buildMftRunMap(extents.runs, volume.start, volume.sectorsPerCluster);
    if (extents.haveSize) size = extents.realSize;
  }
  if (place.map.empty() || size < ntfs::kFileRecordSize) return std::nullopt;
  // The lower of two limits: the data size and the mapped runs. With 1024-byte records, 1 MiB of
  // data gives 1048576 / 1024 - 1 = 1023. The size test above keeps the subtraction from wrapping.
  place.maxRecord = std::min(size / ntfs::kFileRecordSize - 1, place.map.lastRecord());
  return place;
}

// All refusals come before state is touched. Once the position is stored, a read that cannot open
// the disk still leaves the viewer on the new record.
ViewStatus viewMftRecords(ViewerState& state, SectorReader& reader, const ViewedVolume& given, NavScope scope,
                          std::uint64_t record) {
  if (given.fsKind != disk::FsKind::Ntfs) return ViewStatus::NotNtfs;
  const ViewedVolume volume = sized(given, reader);
  auto place = readMftPlace(reader, volume);
  if (!place) return ViewStatus::BadMft;
  ViewerPosition p;
  p.disk = volume.disk;
  p.scope = scope;
  p.rangeStart = volume.start;
  p.rangeEnd = volume.end();
  p.runMap = std::move(place->map);
  p.maxRecord = place->maxRecord;
  p.record = std::min(record, p.maxRecord);
  state.position = p;
  state.recordVolume = volume;
  // The position has no LBA yet; showMftRecord derives it from the record number and the map.
  return showMftRecord(state, reader);
}

ViewStatus viewGptCopy(ViewerState& state, SectorReader& reader, disk::DiskNumber disk) {
  const auto total = reader.diskSectors(disk);
  if (!total) return ViewStatus::DiskNotOpened;
  // Also keeps *total - 1 from wrapping on an empty disk.
  if (*total < 34) return ViewStatus::NoGptCopy;
  std::array<std::uint8_t, disk::kSectorSize> last{};
  if (!reader.read(disk, *total - 1, 1, last).opened) return ViewStatus::DiskNotOpened;
  const auto place = gptCopyPlace(last, *total);
  if (!place || place->sectors() > kMaxGptCopySectors) return ViewStatus::NoGptCopy;
  GptCopy copy;
  copy.disk = disk;
  copy.arrayLba = place->arrayLba;
  copy.entrySize = place->entrySize;
  copy.entryCount = place->entryCount;
  std::vector<std::uint8_t> sectors(std::size_t{place->sectors()} * disk::kSectorSize);
  if (!reader.read(disk, place->arrayLba, place->sectors(), sectors).opened) return ViewStatus::DiskNotOpened;
  // Whole sectors were read; this cuts the padding after the last entry. With 512-byte sectors, 3
  // entries of 128 bytes keep 384 bytes of one sector.
  sectors.resize(std::size_t{place->entryCount} * place->entrySize);
  copy.entries = std::move(sectors);
  copy.present = true;
  // Stored only after the array was read, so an earlier refusal keeps the previous copy.
  state.gptCopy = std::move(copy);
  ViewerPosition p;
  p.disk = disk;
  p.scope = NavScope::Physical;
  p.rangeStart = 0;
  p.rangeEnd = *total;
  p.lba = place->arrayLba;
  state.position = p;
  return showPosition(state, reader);
}

std::optional<ViewedVolume> disconnectedPartition(const disk::PartitionTables& tables, disk::DiskNumber disk,
                                                  int partition) {
  // Must come first, since the number indexes tables.disks below.
  if (!disk::validDiskNumber(disk)) return std::nullopt;
  const disk::DiskPartitions& d = tables.disks[static_cast<std::size_t>(disk)];
  // The comparison is exact, including the trailing space.
  if (d.hiddenState != "OFF ") return std::nullopt;
  // Partitions count from 1 here and slots from 0, so partition 1 is slot 0.
  const disk::LogicalDisk* slot = tables.logicalDiskOf(disk, partition - 1);
  if (slot == nullptr || !disk::isRecognised(slot->fsKind)) return std::nullopt;
  return volumeOfSlot(*slot, disk);
}

}  // namespace vartena::viewer
