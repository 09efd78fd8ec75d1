#include "vdisk/fragment_table.h"

#include "ntfs/mft_fragments.h"
#include "vdisk/record_reading.h"
#include "vdisk/volume_math.h"

namespace vartena::vdisk {

FragmentTableStatus buildFragmentTable(disk::SectorDevice& device, VirtualDiskParams& params) {
  params.mftRecordCount = 0;
  params.fragments.clear();
  params.recordsLeftOut = 0;
  if (!params.consistent || params.fsType != FsType::Ntfs || !validSectorsPerCluster(params.sectorsPerCluster))
    return FragmentTableStatus::NotConsistent;
  const auto mftStart = clusterLba(params.volumeStart, params.mftCluster, params.sectorsPerCluster);
  if (!mftStart) return FragmentTableStatus::NotConsistent;

  RecordBytes bytes{};
  ntfs::FileRecordInfo record0;
  if (readRecord(device, *mftStart, bytes, record0) != RecordRead::Decoded || !isMftRecord(record0) ||
      !record0.dataNonResident)
    return FragmentTableStatus::NoMft;
  if (record0.hasAttributeList) return FragmentTableStatus::AttributeListInMft;
  const std::uint64_t count = record0.allocatedSize / ntfs::kFileRecordSize;
  if (count == 0) return FragmentTableStatus::EmptyMft;

  // Every run, where the disk (and the volume, where its size is known) holds it.
  ntfs::MftBounds bounds;
  bounds.volumeStart = params.volumeStart;
  bounds.sectorsPerCluster = params.sectorsPerCluster;
  bounds.maxRecords = count;
  const disk::VolumeGeometry volume = volumeOf(params);
  bounds.endLba = params.geometry.totalSectors != 0 ? volume.endLba() : ~disk::Lba{0};
  ntfs::MftLayout layout = ntfs::layMftFragments(record0, bounds);
  // The table ends at the first fragment at LBA 0 (no MFT lies in a disk's first sector).
  for (std::size_t i = 0; i < layout.fragments.size(); ++i) {
    if (layout.fragments[i].lba == 0) {
      layout.fragments.resize(i);
      break;
    }
  }
  if (layout.fragments.empty()) return FragmentTableStatus::EmptyMft;
  params.mftStart = *mftStart;
  params.mftRecordCount = count;
  // Records the runs do not reach (a table cut at 32-bit record numbers included) or that lie past
  // the disk's end: the user is told how many were not looked at.
  params.recordsLeftOut = layout.records < count ? count - layout.records : 0;
  params.recordsLeftOut += layout.clipped;
  params.fragments = std::move(layout.fragments);
  return FragmentTableStatus::Built;
}

}  // namespace vartena::vdisk
