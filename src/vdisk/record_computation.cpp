/*
 * Finds a virtual volume from the FILE record of an ordinary file, in two hops: from the record to
 * the MFT's start, then from the $MFT record there to the volume's start. computeFromRecord
 * returns at the first hop or test that fails, having set a diagnostic line and the verdict.
 * recordLineText renders those lines later from the stored codes and values, so the language can
 * be chosen at display time. storeRecord passes on what was found, even if only the first hop
 * succeeded.
 */
#include "vdisk/record_computation.h"

#include "disk/le_bytes.h"
#include "disk/number_text.h"
#include "texts/vdisk_texts.h"
#include "vdisk/record_reading.h"
#include "vdisk/volume_math.h"

namespace vartena::vdisk {
namespace {

// Records of the older format have their update-sequence array at 0x2A, where newer ones keep
// their own record number.
constexpr std::size_t kUpdateSequenceOffset = 0x04;
constexpr std::uint16_t kOldFormatUpdateSequence = 0x2A;

}  // namespace

RecordComputation computeFromRecord(disk::SectorDevice& device, disk::Lba inputLba, std::uint64_t diskSectors) {
  RecordComputation c;
  c.inputLba = clampToDisk(inputLba, diskSectors);
  RecordBytes bytes{};
  ntfs::FileRecordInfo info;
  const RecordRead read = readRecord(device, c.inputLba, bytes, info);
  if (read != RecordRead::Decoded) {
    c.lines[0] = RecordLine::NotCorrect;
    c.compliance = read == RecordRead::Unreadable ? Compliance::Unreadable : Compliance::NotFileRecord;
    return c;
  }
  if (info.isDirectory) {
    c.lines[1] = RecordLine::Folder;
    c.compliance = Compliance::Folder;
    return c;
  }
  c.lines[0] = RecordLine::Correct;
  // Has to precede the use of recordNumber: in the older layout the update-sequence array takes up
  // that place, and a number read from it would put the MFT's start at a wrong sector.
  if (disk::le16(bytes, kUpdateSequenceOffset) == kOldFormatUpdateSequence) {
    c.lines[1] = RecordLine::Outdated;
    c.compliance = Compliance::Outdated;
    return c;
  }
  // Resident data has no runs and so no clusters to derive a cluster size from.
  if (!info.dataNonResident) {
    c.lines[1] = RecordLine::Resident;
    c.compliance = Compliance::Resident;
    return c;
  }
  c.ownNumber = info.recordNumber;
  const auto spc = checkedSectorsPerCluster(info);
  if (!spc) {
    c.lines[1] = RecordLine::ClusterUnchecked;
    c.compliance = Compliance::ClusterUnchecked;
    return c;
  }
  c.sectorsPerCluster = *spc;
  // A record is 2 sectors, so record 35 at LBA 6293574 puts the MFT's start 70 sectors earlier, at
  // 6293504. This holds only in the MFT's first fragment, where the records lie side by side from
  // number 0.
  const auto mftStart = recordsBefore(c.inputLba, c.ownNumber);
  if (!mftStart) {
    c.lines[1] = RecordLine::MftBeforeDisk;
    c.compliance = Compliance::BeforeDiskStart;
    return c;
  }
  // Set before the $MFT record is read, so that storeRecord keeps the MFT's start and the cluster
  // size even when that read finds nothing usable.
  c.mftPlaced = true;
  c.mftStart = *mftStart;
  c.lines[1] = RecordLine::MftAddress;

  ntfs::FileRecordInfo mft;
  // Reuses the buffer, so the first record's bytes are gone after this call; what is needed from
  // them has to be taken before.
  const RecordRead mftRead = readRecord(device, c.mftStart, bytes, mft);
  if (mftRead != RecordRead::Decoded || !isMftRecord(mft)) {
    c.lines[2] = RecordLine::NoMftHere;
    // A record that decodes under another name gives NotFileRecord; a refused one gives NoMft, and
    // so does a failed read, which the first read reports as Unreadable.
    c.compliance = mftRead == RecordRead::Decoded ? Compliance::NotFileRecord : Compliance::NoMft;
    return c;
  }
  c.mftCluster = mft.firstLcn;
  // Combines two records: the first cluster is the $MFT's, the cluster size the file's. Cluster
  // 786432 at 8 sectors puts the start 6291456 sectors before the MFT.
  const auto start = startBefore(c.mftStart, c.mftCluster, c.sectorsPerCluster);
  if (!start) {
    c.lines[3] = RecordLine::BootBeforeDisk;
    c.compliance = Compliance::BeforeDiskStart;
    return c;
  }
  c.startPlaced = true;
  c.volumeStart = *start;
  c.lines[3] = RecordLine::BootAddress;
  // The only place that sets this verdict, so canRun implies that both the MFT and the volume
  // start were placed.
  c.compliance = Compliance::Mft;
  return c;
}

std::string recordLineText(const RecordComputation& c, std::size_t index, texts::UiLanguage lang) {
  if (index >= kRecordLines) return {};
  switch (c.lines[index]) {
    case RecordLine::Blank: return {};
    case RecordLine::NotCorrect: return texts::kFrLineNotCorrect.in(lang);
    case RecordLine::Correct: return texts::kFrLineCorrect.in(lang);
    case RecordLine::Folder: return texts::kFrLineFolder.in(lang);
    case RecordLine::Outdated: return texts::kFrLineOutdated.in(lang);
    case RecordLine::Resident: return texts::kFrLineResident.in(lang);
    case RecordLine::ClusterUnchecked: return texts::kFrLineClusterUnchecked.in(lang);
    case RecordLine::MftBeforeDisk: return texts::kFrLineMftBeforeDisk.in(lang);
    case RecordLine::MftAddress:
      // The first piece is made a std::string so that + joins text; two C strings cannot be added.
      return std::string(texts::kFrLineMftAddressLead.in(lang)) + " " + disk::formatGrouped13(c.mftStart) + " " +
             texts::kFrLineMftAddressMiddle.in(lang) + " " + std::to_string(c.sectorsPerCluster) + " " +
             texts::kFrLineMftAddressTail.in(lang);
    case RecordLine::NoMftHere: return texts::kFrLineNoMftHere.in(lang);
    case RecordLine::BootAddress:
      return std::string(texts::kFrLineBootAddressLead.in(lang)) + " " + disk::formatGrouped13(c.volumeStart);
    case RecordLine::BootBeforeDisk: return texts::kFrLineBootBeforeDisk.in(lang);
  }
  return {};
}

void storeRecord(const RecordComputation& c, VirtualDiskParams& params) {
  clearComputed(params);
  params.mode = ParamsSource::FileRecord;
  params.recordLba = c.inputLba;
  // Without an MFT start only the mode and the typed address are kept.
  if (!c.mftPlaced) return;
  params.fsType = FsType::Ntfs;
  params.sectorsPerCluster = c.sectorsPerCluster;
  params.mftStart = c.mftStart;
  // storeMft keeps its input address in this field, so the MFT found here takes that place as
  // well.
  params.mftLba = c.mftStart;
  params.mftCluster = c.mftCluster;
  params.volumeStart = c.volumeStart;
  params.placed = c.startPlaced;
  params.consistent = c.canRun();
}

}  // namespace vartena::vdisk
