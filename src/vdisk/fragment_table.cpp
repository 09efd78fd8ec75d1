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

  std::vector<ntfs::MftFragment> fragments =
      ntfs::buildMftFragments(record0, params.volumeStart, params.sectorsPerCluster, count);
  // The table ends at the first fragment at LBA 0 (no MFT lies in a disk's first sector).
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    if (fragments[i].lba == 0) {
      fragments.resize(i);
      break;
    }
  }
  if (fragments.empty()) return FragmentTableStatus::EmptyMft;
  std::uint64_t held = 0;
  for (const ntfs::MftFragment& f : fragments) held = std::max<std::uint64_t>(held, std::uint64_t{f.lastRecord} + 1);
  params.mftStart = *mftStart;
  params.mftRecordCount = count;
  params.recordsLeftOut = held < count ? count - held : 0;
  params.fragments = std::move(fragments);
  return FragmentTableStatus::Built;
}

}  // namespace vartena::vdisk
