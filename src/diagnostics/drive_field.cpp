/*
 * Turns one typed byte into a verdict and, when it is accepted, into a disk and an LBA range.
 * Digits and letters take separate paths: a digit leads to the size of the opened disk, a letter
 * to the mounted volume and its geometry. Both ask checkAnalysisFolder before they work out a
 * range, so a conflict is reported ahead of a missing size.
 */
#include "diagnostics/drive_field.h"

#include "diagnostics/report_folder.h"
#include "disk/disk_channel.h"
#include "disk/volume_geometry.h"
#include "texts/diagnostic_texts.h"

namespace vartena::diagnostics {
namespace {

// A decision without a range: disk stays -1 and both LBAs 0, so callers must look at the verdict
// before using them.
DriveFieldDecision verdict(DriveFieldVerdict v) {
  DriveFieldDecision d;
  d.verdict = v;
  return d;
}

}  // namespace

DriveFieldDecision decideDriveField(std::uint8_t code, const disk::PartitionTables& tables,
                                    disk::DiskProvider& provider, const std::string& folder,
                                    const std::string& sysRoot) {
  if (code == 0 || code == ' ') return verdict(DriveFieldVerdict::Empty);
  if (code >= '1' && code <= '8') {
    // Disk numbers count from 0: '1' is disk 0 and '8' is disk 7.
    const disk::DiskNumber n = code - '1';
    if (checkAnalysisFolder(folder, provider, n, nullptr, sysRoot) == FolderVerdict::OnScannedDisk)
      return verdict(DriveFieldVerdict::PhysicalConflict);
    // The disk's own size, not the cylinders of its geometry: the sectors after the last whole
    // cylinder (where an NTFS volume keeps its backup boot sector) belong to the range too.
    disk::DiskChannel channel(provider);
    // A failed open and an empty disk both give 0, which must be refused before sectors - 1 wraps
    // round. A disk of 1,048,576 bytes has 2048 sectors and a highest LBA of 2047.
    const std::uint64_t sectors = channel.open(n, disk::OpenMode::Read) ? channel.sizeBytes() / disk::kSectorSize : 0;
    if (sectors == 0) return verdict(DriveFieldVerdict::WrongPhysical);
    DriveFieldDecision d;
    d.verdict = DriveFieldVerdict::PhysicalDisk;
    d.disk = n;
    d.highestLba = sectors - 1;
    return d;
  }
  // The digits 1 to 8 have returned by now, so this takes '0', '9' and the codes below '0'.
  if (code <= '9') return verdict(DriveFieldVerdict::WrongPhysical);
  // Bytes from 0x80 up fail the next test whether char is signed (negative, below 'C') or unsigned
  // (above 'Z').
  const char letter = code >= 'a' && code <= 'z' ? static_cast<char>(code - 'a' + 'A') : static_cast<char>(code);
  if (letter < 'C' || letter > 'Z') return verdict(DriveFieldVerdict::WrongLogical);
  const disk::MountedVolume* volume = tables.volumeOf(letter);
  // A volume can be mounted without lying on a numbered disk; it has no disk to scan.
  if (volume == nullptr || !disk::validDiskNumber(volume->diskNumber)) return verdict(DriveFieldVerdict::WrongLogical);
  switch (checkAnalysisFolder(folder, provider, volume->diskNumber, volume, sysRoot)) {
    case FolderVerdict::OnScannedVolume: return verdict(DriveFieldVerdict::LogicalConflict);
    case FolderVerdict::OnScannedDisk: return verdict(DriveFieldVerdict::PhysicalConflict);
    default: break;
  }
  const disk::VolumeGeometry geometry = disk::volumeGeometryOf(*volume);
  // Without this test an empty volume would get a highest LBA below its first.
  if (geometry.sectorCount == 0) return verdict(DriveFieldVerdict::WrongLogical);
  DriveFieldDecision d;
  d.verdict = DriveFieldVerdict::LogicalDrive;
  d.disk = volume->diskNumber;
  d.driveLetter = letter;
  d.firstLba = geometry.startLba;
  d.highestLba = geometry.endLba() - 1;
  return d;
}

const texts::MessagePair* driveFieldMessage(DriveFieldVerdict v) {
  switch (v) {
    case DriveFieldVerdict::PhysicalConflict: return &texts::kPhysicalConflictMessage;
    case DriveFieldVerdict::LogicalConflict: return &texts::kLogicalConflictMessage;
    case DriveFieldVerdict::WrongPhysical: return &texts::kWrongPhysicalDiskMessage;
    case DriveFieldVerdict::WrongLogical: return &texts::kWrongLogicalDriveMessage;
    default: return nullptr;
  }
}

}  // namespace vartena::diagnostics
