// The drive field of the diagnostics' disk choice: the first character typed names a physical
// disk (a digit 1 to 8) or a logical drive (a letter C to Z), which gives the disk to scan and
// the highest LBA a range may reach, unless the analysis folder lies on it. The dialog and the
// command line decide with the same function.
#pragma once

#include <cstdint>
#include <string>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "texts/language.h"

namespace vartena::diagnostics {

enum class DriveFieldVerdict {
  Empty,             // nothing typed, or a space: nothing happens
  PhysicalDisk,
  LogicalDrive,
  PhysicalConflict,  // the analysis folder lies on that physical disk
  LogicalConflict,   // the analysis folder lies on that logical drive
  WrongPhysical,     // 0, 9, a character below "0", or a disk that is absent
  WrongLogical,      // A, B, another character, or a letter without a volume
};

struct DriveFieldDecision {
  DriveFieldVerdict verdict = DriveFieldVerdict::Empty;
  disk::DiskNumber disk = -1;
  char driveLetter = 0;      // upper case, for a logical drive
  disk::Lba firstLba = 0;    // the range shown when the disk is chosen
  disk::Lba highestLba = 0;  // the last sector of the disk or of the volume
};

// code: the first byte of the field (cp1251). folder: the analysis folder; sysRoot: /sys live.
DriveFieldDecision decideDriveField(std::uint8_t code, const disk::PartitionTables& tables,
                                    disk::DiskProvider& provider, const std::string& folder,
                                    const std::string& sysRoot = "/sys");

// The message of a refused verdict (null for the others).
const texts::MessagePair* driveFieldMessage(DriveFieldVerdict verdict);

}  // namespace vartena::diagnostics
