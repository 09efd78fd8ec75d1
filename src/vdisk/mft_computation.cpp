/*
 * Works back from the $MFT record's address to the start of its volume and stores the outcome in
 * the shared parameters. computeFromMft fills its result step by step and returns at the first
 * step that fails, so the fields set up to then remain valid. storeMft copies them, with flags
 * that say how far the computation came.
 */
#include "vdisk/mft_computation.h"

#include "vdisk/record_reading.h"
#include "vdisk/volume_math.h"

namespace vartena::vdisk {

MftComputation computeFromMft(disk::SectorDevice& device, disk::Lba inputLba, std::uint64_t diskSectors) {
  MftComputation c;
  c.inputLba = clampToDisk(inputLba, diskSectors);
  RecordBytes bytes{};
  ntfs::FileRecordInfo info;
  const RecordRead read = readRecord(device, c.inputLba, bytes, info);
  if (read == RecordRead::Unreadable) {
    c.compliance = Compliance::Unreadable;
    return c;
  }
  if (read != RecordRead::Decoded || !isMftRecord(info)) return c;
  c.isMft = true;
  // Provisional: the two failures below replace it, and canRun reads nothing else.
  c.compliance = Compliance::Mft;
  const auto spc = checkedSectorsPerCluster(info);
  if (!spc) {
    c.compliance = Compliance::ClusterUnchecked;
    return c;
  }
  c.sectorsPerCluster = *spc;
  c.mftCluster = info.firstLcn;
  // With the record at LBA 6293504, first cluster 786432 and 8 sectors per cluster, the start is
  // 6293504 - 6291456 = 2048.
  const auto start = startBefore(c.inputLba, c.mftCluster, c.sectorsPerCluster);
  if (!start) {
    c.compliance = Compliance::BeforeDiskStart;
    return c;
  }
  c.startPlaced = true;
  c.volumeStart = *start;
  return c;
}

void storeMft(const MftComputation& c, VirtualDiskParams& params) {
  // Has to come before the early return, which would otherwise leave an earlier computation's
  // values beside the new address.
  clearComputed(params);
  params.mode = ParamsSource::MftRecord;
  params.mftLba = c.inputLba;
  if (!c.isMft) return;
  params.fsType = FsType::Ntfs;
  params.mftStart = c.inputLba;
  params.sectorsPerCluster = c.sectorsPerCluster;
  params.mftCluster = c.mftCluster;
  params.volumeStart = c.volumeStart;
  // When the start could not be placed, volumeStart is stored as 0; this flag tells that from a
  // volume that really starts at sector 0.
  params.placed = c.startPlaced;
  params.consistent = c.canRun();
}

}  // namespace vartena::vdisk
