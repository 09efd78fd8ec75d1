/*
 * Recognises FAT tables, file records, boot sectors and FAT directory sectors, counts them and
 * sends a line for each find to the reports. examine screens a sector by a few bytes and calls the
 * fuller tests. Chains of file records and directory tables span sectors: m_chains and
 * m_directories gather them and hand one back when later input ends it, so sectors have to come in
 * scan order and finish has to follow the last one. The tests share m_line and m_name, which the
 * next find overwrites.
 */
#include "diagnostics/sector_examiner.h"

#include <cstring>

#include "diagnostics/boot_sector_check.h"
#include "filters/filter.h"
#include "tree/fat_tree_record.h"
#include "tree/filetime.h"
#include "texts/cp1251.h"
#include "texts/diagnostic_texts.h"

namespace vartena::diagnostics {
namespace {

constexpr std::size_t kBootTextWidth = 25;
// Each run shown adds 20 characters (a dash, 11 for the cluster, a colon, 7 for the length), so
// ten runs lengthen the name by 200.
constexpr std::size_t kMftRunsShown = 10;

// Text longer than width is kept whole.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

// The directory-table texts, cp1251, in the order of DirTableKind.
const std::string& tableText(DirTableKind kind) {
  static const std::array<std::string, 3> kTexts = {texts::utf8ToCp1251(texts::kRootChildTableText),
                                                    texts::utf8ToCp1251(texts::kSubdirectoryTableText),
                                                    texts::utf8ToCp1251(texts::kFragmentTableText)};
  return kTexts[static_cast<std::size_t>(kind)];
}

}  // namespace

// m_disk points into the caller's tables, which therefore have to outlive this object; it is null
// without tables or with a disk number out of range. Members are initialised in the order of their
// declaration, not of this list, so m_disk has to be declared before m_fatTables, which takes it.
SectorExaminer::SectorExaminer(const ExaminerSettings& settings, ReportSet& reports, DiagnosticCounters& counters)
    : m_settings(settings),
      m_disk(settings.tables != nullptr && disk::validDiskNumber(settings.disk)
                 ? &settings.tables->disks[static_cast<std::size_t>(settings.disk)]
                 : nullptr),
      m_reports(reports),
      m_counters(counters),
      m_fatTables(m_disk),
      m_info(std::make_unique<ntfs::FileRecordInfo>()) {
  m_line.reserve(512);
  m_name.reserve(512);
}

ReportLine SectorExaminer::lineAt(disk::Lba lba) const {
  ReportLine line;
  line.lba = lba;
  line.diskNumber = m_settings.disk;
  if (m_settings.tables != nullptr) line.position = disk::logicalPositionOf(*m_settings.tables, m_settings.disk, lba);
  return line;
}

// The result refers to m_line and holds until the next render. The line's texts must not point
// into m_line, since it is cleared before they are copied.
const std::string& SectorExaminer::render(const ReportLine& line) {
  m_line.clear();
  appendReportLine(m_line, line, m_settings.language);
  return m_line;
}

// bytes starts at lba and must hold at least one sector. It should run on beyond it where it can,
// because fileRecordTest needs kFileRecordSize bytes and takes anything shorter for a gap.
void SectorExaminer::examine(disk::Lba lba, disk::ByteSpan bytes) {
  // The tests run for every sector of the disk: each first looks at the byte or word that rejects
  // nearly every sector, here, without a call.
  const disk::ByteSpan sector = bytes.first(disk::kSectorSize);
  const std::uint8_t* p = bytes.data();
  // The top four bits of a FAT32 entry are reserved, so the fourth byte may be 0x0F as well as
  // 0xFF.
  if (m_settings.searchFat && p[0] == 0xF8 && p[1] == 0xFF && p[2] == 0xFF && (p[3] & 0x0F) == 0x0F)
    fatTableTest(lba, sector);
  if (m_settings.searchNtfs) {
    if (p[0] == 'F' && p[1] == 'I' && p[2] == 'L' && p[3] == 'E') {
      fileRecordTest(lba, bytes);
    } else if (m_chains.open()) {
      // Whether this sector ends the chain is for gap() to decide; writeChain ignores an empty
      // answer.
      writeChain(m_chains.gap());
    }
  }
  // Boot sectors are looked for whatever the search settings. One that is recognised is not tried
  // as a directory sector and counts as an other sector for an open table.
  const bool boot = p[510] == 0x55 && p[511] == 0xAA && bootSectorTest(lba, sector);
  if (!m_settings.searchFat) return;
  // A directory sector has a first entry in use with valid case flags.
  const std::uint8_t caseFlags = p[0x0C];
  // Only bits 3 and 4 may be set: 0x10 passes, while 0x02 survives the mask and rejects the
  // sector.
  if (!boot && p[0] != 0 && (caseFlags & ~0x18u) == 0) {
    fatDirectoryTest(lba, sector);
  } else if (m_directories.isOpen()) {
    writeTable(m_directories.otherSector());
  }
}

void SectorExaminer::fatTableTest(disk::Lba lba, disk::ByteSpan sector) {
  if (!isFatTableStart(sector)) return;
  const FatTablePairing::Verdict verdict = m_fatTables.tableStart(lba, sector);
  add(m_counters.fatTableStarts);
  ReportLine line = lineAt(lba);
  line.type = verdict.second ? "FT2" : "FT1";
  // The size column carries the distance for a second table; for a first one it stays blank.
  if (verdict.second) line.size = verdict.distance;
  static const std::string kFirst = texts::utf8ToCp1251(texts::kFirstFatText);
  static const std::string kSecond = texts::utf8ToCp1251(texts::kSecondFatText);
  line.name = verdict.second ? kSecond : kFirst;
  const std::string& text = render(line);
  m_reports.maxi(text);
  m_reports.mini(text);
  m_reports.user(text);
}

// A chain of exactly the minimum length is written; a shorter one is dropped and not counted.
void SectorExaminer::writeChain(const std::optional<MftChain>& chain) {
  if (chain && chain->recordCount() >= m_settings.filter.minimumChainLength) m_reports.chain(*chain);
}

// Only renders: the line stays in m_line for fileRecordTest to send to the reports it chooses.
// m_info must hold the decoded record.
void SectorExaminer::writeFileRecordLine(disk::Lba lba, bool withRuns) {
  const ntfs::FileRecordInfo& info = *m_info;
  ReportLine line = lineAt(lba);
  line.own = info.recordNumber;
  line.parent = info.parentNumber;
  if (info.dataNonResident && info.runCount > 0) {
    // A first run without clusters (sparse) has no cluster to show.
    if (info.firstLcn != ntfs::kSparseLcn) line.firstCluster = info.firstLcn;
    line.runs = info.runCount;
  }
  if (info.realSize != 0) line.size = info.realSize;
  line.deleted = !info.inUse;
  // The line only views these buffers, so it has to be rendered before this method returns.
  char created[tree::kFileTimeTextSize];
  char modified[tree::kFileTimeTextSize];
  tree::formatFileTime(info.times[0], created);
  tree::formatFileTime(info.times[1], modified);
  line.created = {created, sizeof created};
  line.modified = {modified, sizeof modified};
  line.type = info.isDirectory ? "FRD" : "FRF";
  line.extension = info.extensionView();
  m_name.assign(info.longNameView());
  if (withRuns) {
    // The MFT's own fragments, so that they can be typed into a virtual disk.
    for (std::size_t r = 0; r < kMftRunsShown && r < info.runCount; ++r) {
      const ntfs::DataRun& run = info.runs[r];
      m_name += '-';
      // Eleven '?' stand for the cluster a sparse run lacks and keep the runs aligned.
      m_name += run.lcn == ntfs::kSparseLcn ? std::string(11, '?') : fitRight(run.lcn, 11);
      m_name += ':';
      m_name += fitRight(run.length, 7);
    }
  }
  line.name = m_name;
  render(line);
}

void SectorExaminer::fileRecordTest(disk::Lba lba, disk::ByteSpan bytes) {
  // Only a sector that starts with the signature is worth a copy and a decode.
  if (bytes.size() < ntfs::kFileRecordSize) {
    writeChain(m_chains.gap());
    return;
  }
  std::memcpy(m_record.data(), bytes.data(), m_record.size());
  ntfs::FileRecordInfo& info = *m_info;
  if (ntfs::decodeFileRecord(m_record, info) != 0) {
    // A record that cannot be decoded interrupts the chain just as a foreign sector does.
    writeChain(m_chains.gap());
    return;
  }
  // Records not in use are the MFT's too: they continue its chain and are reported as deleted.
  const bool deleted = !info.inUse;
  // What comes back is an earlier chain that this record does not continue. The call has to
  // precede the open() test below, which asks about the chain with this record taken in.
  writeChain(m_chains.record(lba, info.recordNumber));
  m_counters.fileRecords.count(deleted);
  (info.isDirectory ? m_counters.ntfsFolders : m_counters.ntfsFiles).count(deleted);

  const std::string_view name = info.longNameView();
  const bool isMft = name == "$MFT";
  const bool isAttrDef = name == "$AttrDef";
  // mkntfs leaves the $MFT record's own times at 0: such a record is no older copy, it is a
  // volume whose times were never set.
  const bool mftStart = isMft && (info.times[0] == 0 || info.times[0] >= kMftStartEpoch);
  writeFileRecordLine(lba, isMft);
  m_reports.maxi(m_line);
  // A $AttrDef record outside a chain is not counted and does not reach DEF or MINI, though USER
  // still gets it.
  if (isAttrDef && m_chains.open()) {
    add(m_counters.attrDefInChain);
    m_reports.def(lba);
    m_reports.mini(m_line);
  }
  if (mftStart) {
    add(m_counters.mftRecords);
    m_reports.mini(m_line);
  }
  // These records go to USER whatever the filter says, and the return keeps them from being
  // written there twice. A $MFT record with a time before kMftStartEpoch, other than 0, goes on to
  // the filter like a plain file.
  if (isAttrDef || mftStart) {
    m_reports.user(m_line);
    return;
  }
  const filters::FilterEntry entry{info.inUse, info.isDirectory, info.realSize, info.extensionView(), name};
  if (filters::filterAcceptsEntry(m_settings.filter, entry)) m_reports.user(m_line);
}

bool SectorExaminer::bootSectorTest(disk::Lba lba, disk::ByteSpan sector) {
  const BootSectorFound found = checkBootSector(sector, m_settings.searchFat);
  if (found.kind == BootKind::None) return false;
  add(m_counters.bootSectors);
  ReportLine line = lineAt(lba);
  line.size = found.totalSectors;
  line.firstCluster = found.hiddenSectors;
  // The NTFS text is the starting value; the two FAT cases replace it.
  const char* text = texts::kBootNtfsText;
  switch (found.kind) {
    case BootKind::Ntfs: line.type = "BMF"; break;
    case BootKind::Fat32:
      line.type = "F32";
      text = texts::kBootFat32Text;
      // Passes on the layout this boot sector gives, for the pairing of table starts that
      // fatTableTest asks for.
      m_fatTables.bootSector(lba, found.reservedSectors, found.fatSectors);
      break;
    case BootKind::Fat16:
      line.type = "F16";
      text = texts::kBootFat16Text;
      break;
    case BootKind::None: break;
  }
  // line.name is only a view, so the padded text needs m_name to keep it alive until render.
  m_name = padded(text, kBootTextWidth);
  line.name = m_name;
  const std::string& rendered = render(line);
  m_reports.maxi(rendered);
  m_reports.mini(rendered);
  m_reports.user(rendered);
  return true;
}

// A table is known in full only once it has ended, so its line follows those of its entries in
// MAXI but carries the sector where the table began.
void SectorExaminer::writeTable(const std::optional<FatDirectoryRun>& table) {
  if (!table) return;
  ReportLine line = lineAt(table->startLba);
  line.own = table->ownCluster;
  line.parent = table->parentCluster;
  line.size = table->sectors;
  add(m_counters.directoryTables.total);
  // A table of 3 sectors adds 1 to the tables and 3 to the sectors, in the total and again under
  // its kind.
  add(m_counters.directorySectors.total, table->sectors);
  switch (table->kind) {
    case DirTableKind::RootChild:
      line.type = "DIK";
      add(m_counters.directoryTables.rootChild);
      add(m_counters.directorySectors.rootChild, table->sectors);
      break;
    case DirTableKind::Subdirectory:
      line.type = "DIS";
      add(m_counters.directoryTables.subdirectory);
      add(m_counters.directorySectors.subdirectory, table->sectors);
      break;
    case DirTableKind::Fragment:
      line.type = "DIF";
      add(m_counters.directoryTables.fragment);
      add(m_counters.directorySectors.fragment, table->sectors);
      break;
  }
  line.name = tableText(table->kind);
  m_reports.maxi(render(line));
}

void SectorExaminer::fatDirectoryTest(disk::Lba lba, disk::ByteSpan sector) {
  if (!isFatDirectorySector(sector)) {
    // The sector passed the quick test in examine but not the full one, so an open table is told
    // of it as of any other.
    writeTable(m_directories.otherSector());
    return;
  }
  // A table that this sector brings to an end is written before the sector's own entries are
  // listed.
  writeTable(m_directories.directorySector(lba, sector));
  listEntries(lba, sector);
}

void SectorExaminer::listEntries(disk::Lba lba, disk::ByteSpan sector) {
  m_longName.clear();
  for (std::size_t i = 0; i < kDirEntriesPerSector; ++i) {
    const disk::ByteSpan e = sector.subspan(i * 32, 32);
    const std::uint8_t first = disk::le8(e, 0);
    // A zero first byte marks the end of the entries; whatever follows in the sector is not
    // listed.
    if (first == 0) break;
    const std::uint8_t attributes = disk::le8(e, 0x0B);
    if (attributes == kLongNameAttribute) {
      m_longName.take(e, lba, static_cast<std::uint16_t>(i * 32));
      continue;
    }
    const std::optional<std::u16string_view> longName = m_longName.nameFor(e);
    // Cleared before the skips below, so that the long name slots of a skipped entry cannot pass
    // to the next one.
    m_longName.clear();
    // The label bit alone means a volume label; with the directory bit also set, the entry goes on
    // and counts as a folder.
    if ((attributes & (kVolumeLabelAttribute | kDirectoryAttribute)) == kVolumeLabelAttribute) continue;
    if (first == '.' && (disk::le8(e, 1) == ' ' || disk::le8(e, 1) == '.')) continue;  // "." and ".."
    const bool deleted = first == kDeletedEntryMark;
    const bool folder = (attributes & kDirectoryAttribute) != 0;
    m_counters.fatEntries.count(deleted);
    (folder ? m_counters.fatFolders : m_counters.fatFiles).count(deleted);

    // The name as the directory walk gives it: the long name where its slots lie in this sector,
    // else the short one (a deleted entry's lost first character as "_").
    m_entryName.set(longName, e);
    const std::string_view name = m_entryName.local();
    const std::array<char, 3> ext{static_cast<char>(disk::le8(e, 8)), static_cast<char>(disk::le8(e, 9)),
                                  static_cast<char>(disk::le8(e, 10))};
    // The date goes before the time: 0x10 and 0x18 hold the dates, 0x0E and 0x16 the times.
    const std::array<char, 16> created = tree::formatFatTime(disk::le16(e, 0x10), disk::le16(e, 0x0E));
    const std::array<char, 16> modified = tree::formatFatTime(disk::le16(e, 0x18), disk::le16(e, 0x16));
    const std::uint32_t size = disk::le32(e, 0x1C);

    ReportLine line = lineAt(lba);
    line.firstCluster = entryCluster(e);
    if (!folder && size != 0) line.size = size;
    line.deleted = deleted;
    line.created = {created.data(), created.size()};
    line.modified = {modified.data(), modified.size()};
    line.type = folder ? "Dir" : "Fil";
    line.extension = {ext.data(), ext.size()};
    line.name = name;
    const std::string& rendered = render(line);
    m_reports.maxi(rendered);
    // The deleted/existing choice applies here too: unlike the FAT tree, this listing meets
    // deleted entries.
    const filters::FilterSettings& f = m_settings.filter;
    // This skips USER alone; the entry is already counted and in MAXI.
    if (deleted ? !f.searchDeleted : !f.searchExisting) continue;
    // The filter gets the extension of the name shown, which may be the long one, while the line's
    // column has the three bytes of the short entry.
    const std::array<char, 4> nameExtension = filters::extensionFieldOf(name);
    const filters::FilterEntry entry{!deleted, folder, size, {nameExtension.data(), 3}, name};
    if (filters::filterAcceptsFatEntry(f, entry)) m_reports.user(rendered);
  }
}

// Writes the chain and the table still open at the end of the scan, which no later sector can
// close. It has to run before the reports are closed.
void SectorExaminer::finish() {
  writeChain(m_chains.finish());
  writeTable(m_directories.finish());
}

}  // namespace vartena::diagnostics
