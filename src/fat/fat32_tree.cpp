/*
 * Rebuilds the folder tree of a FAT-32 volume as records, a listing and a result file. prepare()
 * loads the FAT and lays down the root record; run() then uses up that state: walkTree() lets
 * FatDirectoryWalker hand it entries and turns them into records, and finishFat32Scan() links the
 * records and writes them. m_records and m_names grow in step, one name to a record at the same
 * index. When memory for the names runs out they are given up and the scan goes on without them.
 */
#include "fat/fat32_tree.h"

#include <algorithm>
#include <new>

#include "fat/fat_directory.h"
#include "filters/filter.h"
#include "texts/cp1251.h"
#include "tree/fat_tree_record.h"
#include "tree/result_file.h"
#include "tree/tree_link.h"

namespace vartena::fat {
namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
// The full names go to the table in stretches of this many records: a few megabytes at most,
// well within a stretch's 32-bit line ends whatever one damaged directory holds.
constexpr std::size_t kNamesPerStretch = 4096;

// Shared by the scan and finishFat32Scan(), so the sector numbers in the result header come from
// the same layout the walk reads by.
Fat32Layout layoutOf(const Fat32VolumeParams& v) {
  Fat32Layout l;
  l.volumeStart = v.volumeStart;
  l.sectorsPerCluster = v.sectorsPerCluster;
  l.reservedSectors = v.reservedSectors;
  l.sectorsPerFat = v.sectorsPerFat;
  l.rootCluster = v.rootCluster;
  l.volumeSectors = v.volumeSectors;
  l.fatCount = v.fatCount;
  return l;
}

Fat32ScanReport failure(Fat32ScanStatus status, std::string detail) {
  Fat32ScanReport r;
  r.status = status;
  r.detail = std::move(detail);
  return r;
}

}  // namespace

Fat32VolumeParams fat32VolumeParams(const disk::VolumeGeometry& volume) {
  Fat32VolumeParams p;
  p.disk = volume.disk;
  p.volumeStart = volume.startLba;
  p.sectorsPerCluster = volume.sectorsPerCluster;
  p.reservedSectors = volume.reservedSectors;
  p.sectorsPerFat = volume.fatSectors;
  p.rootCluster = volume.rootCluster;
  p.volumeSectors = volume.sectorCount;
  p.fatCount = volume.fatCount == 0 ? 2 : volume.fatCount;
  p.serial = volume.serial;
  return p;
}

// m_layout is built from m_volume, since the parameter has been moved from by then; m_volume must
// therefore stay declared before m_layout. The disks, filter and counters are held by reference
// and must outlive the scan.
Fat32TreeScan::Fat32TreeScan(disk::DiskProvider& disks, Fat32VolumeParams volume, const filters::FilterSettings& filter,
                             tree::ScanCounters& counters, tree::ScanOutput output)
    : m_disks(disks),
      m_volume(std::move(volume)),
      m_layout(layoutOf(m_volume)),
      m_filter(filter),
      m_counters(counters),
      m_output(std::move(output)) {}

Fat32TreeScan::~Fat32TreeScan() = default;

// Drops whatever an earlier scan left before doing anything that can fail, and sets m_prepared as
// its last act, so a failure on the way leaves run() refusing to start.
Fat32ScanReport Fat32TreeScan::prepare() {
  m_counters.reset();
  m_prepared = false;
  m_records.clear();
  m_names.clear();
  m_nameArena = tree::NameArena{};
  m_namesWhole = true;
  // Opens the stretch that takes the root's name below; takeNames() opens each later one.
  m_nameArena.begin();
  m_stretchNames = 0;
  if (m_layout.sectorsPerCluster == 0 || m_layout.sectorsPerFat == 0) {
    return failure(Fat32ScanStatus::BadVolume, "the volume has no sectors per cluster or per FAT");
  }
  auto device = m_disks.open(m_volume.disk, disk::OpenMode::Read);
  if (!device.ok()) return failure(Fat32ScanStatus::DiskUnavailable, device.error().message);
  m_device = std::move(device.value());

  auto fat = FatTable::load(*m_device, m_layout);
  if (!fat.ok()) {
    m_device.reset();
    return failure(Fat32ScanStatus::FatUnreadable, fat.error().message);
  }
  m_fat = std::move(fat.value());
  // This check has to wait for the loaded table, which knows the valid cluster numbers. With a
  // root outside it the walk would visit nothing.
  if (!m_fat.isCluster(m_volume.rootCluster)) {
    m_device.reset();
    return failure(Fat32ScanStatus::BadVolume, "the root cluster lies outside the volume");
  }

  // The root goes in first, as record 0 with name 0. It is not added to recordsProcessed, which
  // visit() raises for the entries it lists.
  const tree::FatTreeRecord root = tree::makeFatRootRecord(m_volume.rootCluster);
  m_records.push_back(root.bytes());
  addName(texts::cp1251ToUtf8(root.name()));
  Fat32ScanReport report;
  report.listingPath = tree::programFilePath(m_output.folder, tree::kListingFileName);
  m_listing = std::make_unique<tree::ListingFile>(report.listingPath, tree::fatListingHeaderLine());
  std::string line;
  tree::formatFatListingLine(root, root.name(), line);
  m_listing->appendRaw(line);
  m_prepared = true;
  return report;
}

Fat32ScanReport Fat32TreeScan::run() {
  if (!m_prepared) {
    m_counters.markFinished();
    return failure(Fat32ScanStatus::BadVolume, "the scan was not prepared");
  }
  // One prepare() pays for one run(): a second call ends in the guard above instead of walking
  // with a device already released.
  m_prepared = false;
  Fat32ScanReport report;
  try {
    m_counters.setStage(tree::ScanStage::ExtractingMft);
    Fat32ScanReport walked;
    walkTree(walked);
    // Linking and writing the result need neither the disk nor the listing, so both are let go as
    // soon as the walk is over.
    m_device.reset();
    m_listing->close();

    m_counters.setStage(tree::ScanStage::CreatingTree);
    // The report returned here is a new one, so the listing path and the walk's own counts are
    // copied into it afterwards.
    report = finishFat32Scan(m_records, m_volume, m_counters, m_output, m_namesWhole ? &m_names : nullptr);
    report.listingPath = m_listing->path();
    report.directoriesWalked = walked.directoriesWalked;
    report.unreadableDirectorySectors = walked.unreadableDirectorySectors;
  } catch (const std::bad_alloc&) {
    // The worker thread ends with a message, never with an exception.
    m_device.reset();
    // Can be the second close(), when memory runs out only after the walk.
    m_listing->close();
    report = failure(Fat32ScanStatus::ResultNotWritten, "not enough memory for the tree of this volume");
  }
  m_records.clear();
  // clear() alone would keep the capacity, and the records of a large volume would stay in memory
  // as long as the scan object.
  m_records.shrink_to_fit();
  m_names.clear();
  m_counters.markFinished();
  return report;
}

// Walks in two phases over one stack, pending. visit() appends subfolders while a directory is
// being read, and walkAll() takes the next one from the back; deletedPhase switches both to the
// rules for deleted folders.
void Fat32TreeScan::walkTree(Fat32ScanReport& report) {
  // Shared with the walker, which marks directory clusters in it as it goes; visit() only tests
  // it.
  ClusterBitmap walkedClusters(m_fat.highestCluster());
  ClusterBitmap countedClusters(m_fat.highestCluster());
  // First clusters of the deleted folders listed so far. Kept apart from walkedClusters because a
  // folder is listed before its directory is read.
  ClusterBitmap deletedFolderClusters(m_fat.highestCluster());
  FatDirectoryWalker walker(*m_device, m_layout, m_fat, walkedClusters, &m_counters.sectorsRead);

  // Directories still to walk, the next one at the back; the deleted ones wait for the live.
  std::vector<std::uint32_t> pending{m_volume.rootCluster};
  std::vector<std::uint32_t> deletedPending;
  bool deletedPhase = false;
  std::string line;
  // Set by walkAll() before each directory and read by visit() as the parent key of the entries
  // found there.
  std::uint32_t parent = 0;

  const auto visit = [&](const FatDirEntry& e) {
    // Empty files are left out before any counter sees them. Directories are exempt, as FAT stores
    // size 0 for them.
    if (!e.isDirectory && e.size == 0) return;
    if (e.isDirectory && e.deleted) {
      // A deleted folder is worth a record only when its directory can still be read, and only
      // once per cluster: folders are known by their first cluster.
      const std::uint32_t c = e.firstCluster;
      // While live directories are still being walked, walkedClusters is incomplete and cannot
      // prove that c is unclaimed, so a FAT entry other than 0 also rules the folder out. In the
      // deleted phase the bitmap is enough.
      if (!m_fat.isCluster(c) || walkedClusters.test(c) || (!deletedPhase && m_fat.entry(c) != 0)) return;
      if (deletedFolderClusters.testAndSet(c)) return;
    }
    // Taken from bytes 8 to 10 of the short entry even when a long name exists: report.html stored
    // as REPORT~1.HTM gives "HTM".
    const std::string_view extension(reinterpret_cast<const char*>(e.shortEntry.data()) + 8, 3);
    // Folders skip the filter, because a selected file needs its parents in the tree. Files raise
    // the found counters before the filter and the selected ones after it, so a rejected file is
    // still counted as found but gets no record.
    if (e.isDirectory) {
      tree::bump(e.deleted ? m_counters.deletedFolders : m_counters.existingFolders);
    } else {
      tree::bump(e.deleted ? m_counters.deletedFound : m_counters.existingFound);
      tree::bump(e.deleted ? m_counters.deletedFoundBytes : m_counters.existingFoundBytes, std::uint64_t{e.size});
      filters::FilterEntry entry;
      entry.inUse = !e.deleted;
      entry.size = e.size;
      entry.extension = extension;
      entry.name = e.name;
      if (!filters::filterAcceptsFatEntry(m_filter, entry)) return;
      tree::bump(e.deleted ? m_counters.deletedSelected : m_counters.existingSelected);
      tree::bump(e.deleted ? m_counters.deletedSelectedBytes : m_counters.existingSelectedBytes, std::uint64_t{e.size});
    }
    tree::FatTreeRecord r;
    r.setSectorLba(e.sectorLba);
    r.setEntryOffset(e.offset);
    r.setExtension(extension);
    r.setSize(e.isDirectory ? 0 : e.size);
    r.setParentCluster(parent);
    // In both calls the date word comes first and the time word second.
    const auto created = tree::formatFatTime(disk::le16(e.shortEntry, 0x10), disk::le16(e.shortEntry, 0x0E));
    const auto modified = tree::formatFatTime(disk::le16(e.shortEntry, 0x18), disk::le16(e.shortEntry, 0x16));
    r.setCreated({created.data(), created.size()});
    r.setModified({modified.data(), modified.size()});
    r.setFolder(e.isDirectory);
    r.setDeleted(e.deleted);
    r.setFirstCluster(e.firstCluster);
    // A deleted entry's chain is freed: following the FAT from its first cluster would walk
    // whatever owns that cluster now.
    r.setFragments(e.deleted ? tree::kBrokenChainFragments : countFragments(m_fat, e.firstCluster, countedClusters));
    r.setName(e.name);
    tree::formatFatListingLine(r, e.name, line);
    m_listing->appendRaw(line);
    // The record and its name must be added together. If one were added without the other, the
    // sizes would differ and finishFat32Scan() would discard the names.
    m_records.push_back(r.bytes());
    addName(e.fullName);
    tree::bump(m_counters.recordsProcessed, std::uint64_t{1});
    if (!e.isDirectory) return;
    // A deleted folder met in a live directory waits in deletedPending; one met in the deleted
    // phase goes straight onto the stack.
    if (e.deleted) {
      (deletedPhase ? pending : deletedPending).push_back(e.firstCluster);
    } else if (!e.beyondGap) {
      // Subdirectories after a free entry of the chain are listed but not descended into.
      pending.push_back(e.firstCluster);
    }
  };

  const auto walkAll = [&] {
    while (!pending.empty()) {
      parent = pending.back();
      pending.pop_back();
      // Marks where this directory's children will begin. Subfolders A, B, C are pushed in that
      // order and reversed to C, B, A, so A is taken next and its own children are walked before
      // B.
      const std::size_t childrenStart = pending.size();
      if (deletedPhase ? walker.walkDeleted(parent, visit) : walker.walk(parent, visit)) ++report.directoriesWalked;
      // The first subdirectory in directory order is walked next.
      std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(childrenStart), pending.end());
    }
  };
  walkAll();
  deletedPhase = true;
  // pending is empty here, so nothing is lost. Reversing puts the deleted folder found first at
  // the back, where it is taken first.
  pending.assign(deletedPending.rbegin(), deletedPending.rend());
  walkAll();
  report.unreadableDirectorySectors = walker.unreadableSectors();
  // The last stretch is rarely full and must be taken before the arena is moved into m_names.
  takeNames();
  if (m_namesWhole) {
    try {
      m_names.adopt(std::move(m_nameArena));
    } catch (const std::bad_alloc&) {
      m_namesWhole = false;
    }
  }
  // A partial set would no longer match the records by index.
  if (!m_namesWhole) m_names.clear();
}

// Running out of memory here costs the names, not the scan: the exception stops at this method and
// later calls return at once.
void Fat32TreeScan::addName(std::string_view utf8) {
  if (!m_namesWhole) return;
  try {
    m_nameArena.add(utf8);
  } catch (const std::bad_alloc&) {
    // The tree stands without its full names: the single-byte names stand in for them.
    m_namesWhole = false;
    return;
  }
  // With 10000 names, two stretches of 4096 are taken here and the remaining 1808 by the last call
  // in walkTree().
  if (++m_stretchNames == kNamesPerStretch) takeNames();
}

void Fat32TreeScan::takeNames() {
  if (!m_namesWhole) return;
  try {
    m_names.append(m_nameArena.stretch());
  } catch (const std::bad_alloc&) {
    m_namesWhole = false;
  }
  m_nameArena.begin();
  m_stretchNames = 0;
}

// Changes records in place: linking may append lost folders to them.
Fat32ScanReport finishFat32Scan(std::vector<tree::TreeRecordBytes>& records, const Fat32VolumeParams& volume,
                                tree::ScanCounters& counters, const tree::ScanOutput& output,
                                const tree::RecordNames* names) {
  Fat32ScanReport report;
  // Counted before linking, so appended lost folders are not included.
  report.recordsWritten = records.size();
  // Folders alone do not make a result; the records are then left unlinked.
  if (counters.selectedFiles() == 0) {
    report.status = Fat32ScanStatus::NoFileSelected;
    return report;
  }
  tree::ResultCompanion companion;
  // Must be compared before linkTree() can lengthen records. On a mismatch no names are passed,
  // rather than names shifted against their records.
  companion.names = names != nullptr && names->size() == records.size() ? names : nullptr;
  tree::LinkOptions options;
  options.form = tree::TreeForm::Fat;
  options.rootKey = volume.rootCluster;
  report.lostFolders = tree::linkTree(records, options).lostFolders;

  const Fat32Layout layout = layoutOf(volume);
  tree::ResultHeader header;
  header.mode = tree::TreeForm::Fat;
  tree::fillHeaderCounters(header, counters);
  header.serial = volume.serial;
  header.sectorsPerCluster = volume.sectorsPerCluster;
  header.volumeStart = volume.volumeStart;
  header.fatDataLba = static_cast<std::uint32_t>(layout.dataLba());
  header.fatFirstFatLba = static_cast<std::uint32_t>(layout.firstFatLba());
  header.fatSectorsPerFat = volume.sectorsPerFat;
  header.fatRootCluster = volume.rootCluster;

  report.resultPath = tree::programFilePath(output.folder, tree::kResultFileName);
  const disk::Outcome written = tree::writeResultFile(report.resultPath, header, records, nullptr, nullptr, &companion);
  if (!written.ok()) {
    report.status = Fat32ScanStatus::ResultNotWritten;
    report.detail = written.error().message;
    // Keeps the rule that a result path is reported only for a file that was written.
    report.resultPath.clear();
  }
  return report;
}

Fat32ScanReport scanFat32(disk::DiskProvider& disks, const Fat32VolumeParams& volume,
                          const filters::FilterSettings& filter, tree::ScanCounters& counters, const tree::ScanOutput& output) {
  Fat32TreeScan scan(disks, volume, filter, counters, output);
  Fat32ScanReport prepared = scan.prepare();
  if (prepared.status != Fat32ScanStatus::Done) {
    // prepare() does not mark the counters finished, so its failures are marked here; run() does
    // it for itself.
    counters.markFinished();
    return prepared;
  }
  return scan.run();
}

}  // namespace vartena::fat
