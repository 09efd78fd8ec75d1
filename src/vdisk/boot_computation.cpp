/*
 * Works out where an NTFS volume and its MFT lie from one boot sector, and accepts the answer only
 * when a $MFT record is really read at the computed place. computeFromBoot decodes the sector,
 * checks the values, then tries the sector as the volume's first and, failing that, as the copy at
 * its end. Each outcome is told by the compliance value, and storeBoot carries the result into the
 * parameters, marking them consistent only when the MFT was found.
 */
#include "vdisk/boot_computation.h"

#include <array>
#include <optional>

#include "disk/boot_sector.h"
#include "disk/le_bytes.h"
#include "vdisk/record_reading.h"
#include "vdisk/volume_math.h"

namespace vartena::vdisk {
namespace {

constexpr std::size_t kBootReadBytes = 4096;
constexpr std::size_t kBytesPerSectorOffset = 0x0B;

BootValues valuesOf(disk::ByteSpan sector) {
  BootValues v;
  const disk::BootSectorInfo info = disk::decodeBootSector(sector, disk::SignatureCheck::Ignored);
  v.bytesPerSector = disk::le16(sector, kBytesPerSectorOffset);
  v.sectorsPerCluster = info.sectorsPerCluster;
  switch (info.kind) {
    case disk::BootKind::Ntfs:
      v.fsType = FsType::Ntfs;
      v.totalSectors = info.totalSectors;
      v.mftCluster = info.mftLcn;
      v.mftMirrCluster = info.mftMirrLcn;
      break;
    case disk::BootKind::Fat32:
      v.fsType = FsType::Fat32;
      v.fat = {info.sectorsPerCluster, info.reservedSectors, info.fatSectors, info.rootCluster};
      break;
    case disk::BootKind::Fat16:
      v.fsType = FsType::Fat16;
      // The fourth value depends on the file system: the number of root entries here, the root
      // directory's cluster for FAT32.
      v.fat = {info.sectorsPerCluster, info.reservedSectors, info.fatSectors, info.rootEntries};
      break;
    case disk::BootKind::None: break;
  }
  return v;
}

// The values of a volume this system can read: 512-byte sectors, a cluster of 1 to 128 sectors,
// an MFT past the boot sector and inside the volume.
bool saneNtfs(const BootValues& v) {
  // This test has to come first: it rules out a cluster size of 0 before the division below.
  if (v.bytesPerSector != disk::kSectorSize || !validSectorsPerCluster(v.sectorsPerCluster)) return false;
  if (v.totalSectors == 0 || v.mftCluster == 0) return false;
  // With 8000 sectors and 8 per cluster there are 1000 clusters, so 999 is the last MFT cluster
  // accepted.
  return v.mftCluster < v.totalSectors / v.sectorsPerCluster;
}

// Where start + MFT cluster x spc puts the MFT on the disk (nothing past its end), and whether the
// $MFT record lies there.
struct MftPlace {
  // Set as soon as the place is on the disk, even if no $MFT record is there; found tells the two
  // cases apart.
  std::optional<disk::Lba> lba;
  bool found = false;
};
MftPlace mftAt(disk::SectorDevice& device, disk::Lba start, const BootValues& v, std::uint64_t diskSectors) {
  MftPlace place;
  const auto lba = clusterLba(start, v.mftCluster, v.sectorsPerCluster);
  if (!lba || *lba >= diskSectors) return place;
  place.lba = lba;
  RecordBytes bytes{};
  ntfs::FileRecordInfo info;
  place.found = readRecord(device, *lba, bytes, info) == RecordRead::Decoded && isMftRecord(info);
  return place;
}

}  // namespace

BootComputation computeFromBoot(disk::SectorDevice& device, disk::Lba inputLba, std::uint64_t diskSectors) {
  BootComputation c;
  c.inputLba = clampToDisk(inputLba, diskSectors);
  c.volumeStart = c.inputLba;
  std::array<std::uint8_t, kBootReadBytes> bytes{};
  const disk::TransferResult r = device.read(c.inputLba, bytes);
  // A read cut short by the end of the disk is still good as long as it holds the first sector,
  // the only one decoded.
  if (!r.ok || r.bytes < disk::kSectorSize) {
    c.compliance = Compliance::Unreadable;
    return c;
  }
  c.values = valuesOf(disk::ByteSpan(bytes).first(disk::kSectorSize));
  switch (c.values.fsType) {
    case FsType::Fat32: c.compliance = Compliance::Fat32; return c;
    case FsType::Fat16: c.compliance = Compliance::Fat16; return c;
    // Compliance stays Empty when the sector is no known boot sector.
    case FsType::None: return c;
    case FsType::Ntfs: break;
  }
  if (!saneNtfs(c.values)) {
    c.compliance = Compliance::BadBootValues;
    return c;
  }
  const MftPlace atStart = mftAt(device, c.inputLba, c.values, diskSectors);
  c.mftPlaced = atStart.lba.has_value();
  c.mftStart = atStart.lba.value_or(0);
  if (atStart.found) {
    c.compliance = Compliance::Mft;
    return c;
  }
  // The copy of the boot sector lies in the volume's last sector: its sector count after the start.
  if (c.inputLba >= c.values.totalSectors) {
    // A volume from LBA 2048 with a count of 10000 has its copy at 12048, and 12048 - 10000 leads
    // back to 2048. The test above keeps the unsigned subtraction from wrapping.
    const disk::Lba start = c.inputLba - c.values.totalSectors;
    const MftPlace atCopy = mftAt(device, start, c.values, diskSectors);
    if (atCopy.found) {
      c.copyAtEnd = true;
      c.volumeStart = start;
      c.mftStart = *atCopy.lba;
      c.mftPlaced = true;
      c.compliance = Compliance::Mft;
      return c;
    }
  }
  // The start and MFT place from the first attempt are kept, so they can still be shown though
  // nothing was found there.
  c.compliance = Compliance::NoMft;
  return c;
}

void storeBoot(const BootComputation& c, VirtualDiskParams& params) {
  clearComputed(params);
  params.mode = ParamsSource::BootSector;
  params.bootLba = c.inputLba;
  params.fsType = c.values.fsType;
  // Without a known file system only the mode, the boot LBA and the type are stored.
  if (c.values.fsType == FsType::None) return;
  params.volumeStart = c.volumeStart;
  params.sectorsPerCluster = c.values.sectorsPerCluster;
  // The FAT forms keep this value; for NTFS it is narrowed further below.
  params.placed = validSectorsPerCluster(c.values.sectorsPerCluster);
  if (c.values.fsType == FsType::Fat32) params.fat32 = c.values.fat;
  if (c.values.fsType == FsType::Fat16) params.fat16 = c.values.fat;
  if (c.values.fsType != FsType::Ntfs) return;
  params.mftCluster = c.values.mftCluster;
  params.mftMirrCluster = c.values.mftMirrCluster;
  // The copy of the boot sector in the last sector is the volume's too.
  params.volumeSectors = c.values.totalSectors == ~std::uint64_t{0} ? c.values.totalSectors : c.values.totalSectors + 1;
  params.mftStart = c.mftStart;
  // mftStart is 0 when no place was computed, so mftLba is set only when there is one.
  if (c.mftPlaced) params.mftLba = c.mftStart;
  // A valid cluster size is not enough: an MFT cluster outside the volume, for example, also
  // withdraws placed.
  params.placed = params.placed && c.compliance != Compliance::BadBootValues;
  params.consistent = c.canRun();
}

}  // namespace vartena::vdisk
