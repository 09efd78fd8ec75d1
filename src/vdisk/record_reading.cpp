/*
 * Reads and decodes one FILE record, keeping a failed read apart from a refused record, and
 * recognises the $MFT by its name.
 */
#include "vdisk/record_reading.h"

namespace vartena::vdisk {

RecordRead readRecord(disk::SectorDevice& device, disk::Lba lba, RecordBytes& bytes, ntfs::FileRecordInfo& info) {
  const disk::TransferResult r = device.read(lba, bytes);
  // A short read counts as failed, so a partly filled buffer never reaches the decoder.
  if (!r.ok || r.bytes != bytes.size()) return RecordRead::Unreadable;
  return ntfs::decodeFileRecord(bytes, info) == 0 ? RecordRead::Decoded : RecordRead::Rejected;
}

bool isMftRecord(const ntfs::FileRecordInfo& info) { return info.errorCode == 0 && info.longNameView() == "$MFT"; }

}  // namespace vartena::vdisk
