#include "vdisk/chain_import.h"

#include <array>
#include <optional>

#include "disk/boot_sector.h"
#include "disk/le_bytes.h"
#include "vdisk/record_reading.h"
#include "vdisk/virtual_disk_params.h"
#include "vdisk/volume_math.h"

namespace vartena::vdisk {
namespace {

constexpr std::size_t kBytesPerSectorOffset = 0x0B;
constexpr std::size_t kRecordSizeOffset = 0x40;
// Records of the older format have their update-sequence array at 0x2A, where newer ones keep
// their own record number.
constexpr std::size_t kUpdateSequenceOffset = 0x04;
constexpr std::uint16_t kOldFormatUpdateSequence = 0x2A;
constexpr disk::Lba kAttrDefOffset = 8;   // record 4, in sectors from record 0
constexpr disk::Lba kMftMirrOffset = 2;   // record 1

// A record read and decoded at lba (nothing past the disk's end is read).
struct Found {
  RecordRead read = RecordRead::Unreadable;
  ntfs::FileRecordInfo info;
  RecordBytes bytes{};
  bool named(std::string_view name) const { return read == RecordRead::Decoded && info.longNameView() == name; }
};

Found recordAt(disk::SectorDevice& device, disk::Lba lba, std::uint64_t diskSectors) {
  Found f;
  if (lba >= diskSectors || diskSectors - lba < 2) return f;
  f.read = readRecord(device, lba, f.bytes, f.info);
  return f;
}

// The rows of the $MFT's runs from the volume start (sparse runs hold no records).
std::vector<ChainRow> fragmentsOf(const ntfs::FileRecordInfo& mft, disk::Lba start, std::uint32_t spc,
                                  std::uint64_t diskSectors) {
  std::vector<ChainRow> rows;
  for (std::size_t i = 0; i < mft.runCount && i < mft.runs.size(); ++i) {
    const ntfs::DataRun& run = mft.runs[i];
    if (run.lcn == ntfs::kSparseLcn || run.length == 0) continue;
    const auto first = clusterLba(start, run.lcn, spc);
    if (!first || *first >= diskSectors) continue;
    const auto end = clusterLba(*first, run.length, spc);
    rows.push_back({true, *first, end && *end <= diskSectors ? *end : diskSectors});
  }
  return rows;
}

// The $MFT record found and the volume start it belongs to: the rows follow.
ChainImport imported(ChainImport c, const ntfs::FileRecordInfo& mft, disk::Lba mftLba, disk::Lba start,
                     std::uint32_t spc, std::uint64_t diskSectors) {
  c.virtualStart = start;
  c.sectorsPerCluster = spc;
  c.mftLba = mftLba;
  c.fragments = fragmentsOf(mft, start, spc, diskSectors);
  c.status = c.fragments.empty() ? ChainImportStatus::NoChain : ChainImportStatus::Imported;
  return c;
}

// The NTFS boot sector fields a volume this system reads must have.
struct BootFields {
  std::uint32_t spc = 0;
  std::uint64_t sectors = 0;
  std::uint64_t mftCluster = 0;
  std::uint64_t mirrCluster = 0;
};

std::optional<BootFields> ntfsBootFields(disk::ByteSpan sector) {
  const disk::BootSectorInfo info = disk::decodeBootSector(sector, disk::SignatureCheck::Ignored);
  if (info.kind != disk::BootKind::Ntfs) return std::nullopt;
  if (disk::le16(sector, kBytesPerSectorOffset) != disk::kSectorSize) return std::nullopt;
  BootFields f{info.sectorsPerCluster, info.totalSectors, info.mftLcn, info.mftMirrLcn};
  if (!validSectorsPerCluster(f.spc) || f.sectors == 0) return std::nullopt;
  // Records of 1024 bytes: 2^-(-10) as a negative byte, or a whole number of clusters.
  const auto recordSize = static_cast<std::int8_t>(sector[kRecordSizeOffset]);
  const bool record1024 = recordSize < 0 ? recordSize == -10 : std::uint64_t(recordSize) * f.spc * 512 == 1024;
  if (!record1024) return std::nullopt;
  const std::uint64_t clusters = f.sectors / f.spc;
  if (f.mftCluster == 0 || f.mftCluster >= clusters || f.mirrCluster == 0 || f.mirrCluster >= clusters)
    return std::nullopt;
  return f;
}

ChainImport fromBoot(disk::SectorDevice& device, ChainImport c, std::uint64_t diskSectors) {
  std::array<std::uint8_t, disk::kSectorSize> sector{};
  const disk::TransferResult r = device.read(c.inputLba, sector);
  if (!r.ok || r.bytes != sector.size()) {
    c.status = ChainImportStatus::Unreadable;
    return c;
  }
  const std::optional<BootFields> f = ntfsBootFields(sector);
  if (!f) {
    c.status = ChainImportStatus::NotBootSector;
    return c;
  }
  // The sector as the volume's first, then as the copy in its last: the $MFT record, or its copy
  // at the mirror, from there.
  std::optional<disk::Lba> starts[2] = {c.inputLba, std::nullopt};
  if (c.inputLba >= f->sectors) starts[1] = c.inputLba - f->sectors;
  bool unreadable = false;
  for (const std::optional<disk::Lba>& start : starts) {
    if (!start) continue;
    for (const std::uint64_t cluster : {f->mftCluster, f->mirrCluster}) {
      const auto lba = clusterLba(*start, cluster, f->spc);
      if (!lba) continue;
      const Found mft = recordAt(device, *lba, diskSectors);
      unreadable = unreadable || (mft.read == RecordRead::Unreadable && *lba < diskSectors);
      if (mft.read == RecordRead::Decoded && isMftRecord(mft.info))
        return imported(c, mft.info, *lba, *start, f->spc, diskSectors);
    }
  }
  c.status = unreadable ? ChainImportStatus::Unreadable : ChainImportStatus::NoChain;
  return c;
}

ChainImport fromMft(disk::SectorDevice& device, ChainImport c, std::uint64_t diskSectors) {
  const Found mft = recordAt(device, c.inputLba, diskSectors);
  if (mft.read == RecordRead::Unreadable) {
    c.status = ChainImportStatus::Unreadable;
    return c;
  }
  const auto spc = mft.read == RecordRead::Decoded && isMftRecord(mft.info) ? checkedSectorsPerCluster(mft.info)
                                                                            : std::nullopt;
  if (!spc) {
    c.status = ChainImportStatus::NotMft;
    return c;
  }
  // The sector is the MFT itself or its mirror. Record 1 ($MFTMirr) gives the mirror's cluster;
  // the volume start that one of the two places is the one from which the other copy's cluster
  // holds a $MFT record too.
  const Found mirr = recordAt(device, c.inputLba + kMftMirrOffset, diskSectors);
  const bool mirrKnown = mirr.named("$MFTMirr") && mirr.info.dataNonResident;
  const auto asMft = startBefore(c.inputLba, mft.info.firstLcn, *spc);
  const auto asMirror = mirrKnown ? startBefore(c.inputLba, mirr.info.firstLcn, *spc) : std::nullopt;
  const auto holdsMft = [&](std::optional<disk::Lba> start, std::uint64_t cluster) {
    if (!start) return false;
    const auto lba = clusterLba(*start, cluster, *spc);
    if (!lba) return false;
    const Found other = recordAt(device, *lba, diskSectors);
    return other.read == RecordRead::Decoded && isMftRecord(other.info);
  };
  if (mirrKnown && mirr.info.firstLcn != mft.info.firstLcn) {
    if (holdsMft(asMft, mirr.info.firstLcn)) return imported(c, mft.info, c.inputLba, *asMft, *spc, diskSectors);
    if (holdsMft(asMirror, mft.info.firstLcn)) return imported(c, mft.info, c.inputLba, *asMirror, *spc, diskSectors);
  }
  // One copy is damaged: $AttrDef as record 4 says the MFT itself (a mirror of a small cluster
  // holds records 0 to 3 only), else $MFTMirr as record 1 says the mirror.
  if (asMft && recordAt(device, c.inputLba + kAttrDefOffset, diskSectors).named("$AttrDef"))
    return imported(c, mft.info, c.inputLba, *asMft, *spc, diskSectors);
  if (asMirror) return imported(c, mft.info, c.inputLba, *asMirror, *spc, diskSectors);
  c.status = ChainImportStatus::NotMft;
  return c;
}

ChainImport fromRecord(disk::SectorDevice& device, ChainImport c, std::uint64_t diskSectors) {
  const Found file = recordAt(device, c.inputLba, diskSectors);
  if (file.read == RecordRead::Unreadable) {
    c.status = ChainImportStatus::Unreadable;
    return c;
  }
  if (file.read != RecordRead::Decoded || disk::le16(file.bytes, kUpdateSequenceOffset) == kOldFormatUpdateSequence) {
    c.status = ChainImportStatus::NotFileRecord;
    return c;
  }
  const auto mftStart = recordsBefore(c.inputLba, file.info.recordNumber);
  if (!mftStart) {
    c.status = ChainImportStatus::NotFileRecord;
    return c;
  }
  const Found mft = recordAt(device, *mftStart, diskSectors);
  if (mft.read == RecordRead::Unreadable) {
    c.status = ChainImportStatus::Unreadable;
    return c;
  }
  if (mft.read != RecordRead::Decoded || !isMftRecord(mft.info)) {
    c.status = ChainImportStatus::NoChain;
    return c;
  }
  // The $MFT's own sizes give the cluster; a file's data only where they do not.
  std::optional<std::uint32_t> spc = checkedSectorsPerCluster(mft.info);
  if (!spc) spc = checkedSectorsPerCluster(file.info);
  const auto start = spc ? startBefore(*mftStart, mft.info.firstLcn, *spc) : std::nullopt;
  if (!start) {
    c.status = ChainImportStatus::NoChain;
    return c;
  }
  return imported(c, mft.info, *mftStart, *start, *spc, diskSectors);
}

ChainImportStatus refusalOf(ChainImportKind kind) {
  switch (kind) {
    case ChainImportKind::BootSector: return ChainImportStatus::NotBootSector;
    case ChainImportKind::MftStart: return ChainImportStatus::NotMft;
    case ChainImportKind::FileRecord: break;
  }
  return ChainImportStatus::NotFileRecord;
}

}  // namespace

ChainImport importChains(disk::SectorDevice& device, ChainImportKind kind, disk::Lba inputLba,
                         std::uint64_t diskSectors) {
  ChainImport c;
  c.kind = kind;
  c.inputLba = clampToDisk(inputLba, diskSectors);
  // LBA 0 holds the partition table, never one of these structures of a lost volume.
  if (inputLba == 0 || diskSectors == 0) {
    c.status = refusalOf(kind);
    return c;
  }
  switch (kind) {
    case ChainImportKind::BootSector: return fromBoot(device, c, diskSectors);
    case ChainImportKind::MftStart: return fromMft(device, c, diskSectors);
    case ChainImportKind::FileRecord: break;
  }
  return fromRecord(device, c, diskSectors);
}

void storeImport(const ChainImport& import, ChainTable& table) {
  clearRows(table);
  if (import.status != ChainImportStatus::Imported) return;
  table.virtualStart = import.virtualStart;
  table.sectorsPerCluster = import.sectorsPerCluster;
  for (std::size_t i = 0; i < import.fragments.size(); ++i) {
    if (i < table.rows.size()) {
      table.rows[i] = import.fragments[i];
    } else {
      ++table.fragmentsLeftOut;
    }
  }
}

}  // namespace vartena::vdisk
