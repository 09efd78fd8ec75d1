// What the compliance field of a virtual-disk dialog says about the last computation.
#pragma once

#include "texts/language.h"

namespace vartena::vdisk {

enum class Compliance {
  Empty,          // nothing computed
  Mft,            // "MFT": consistent, the reconstruction can run
  NoMft,          // no $MFT record where the parameters put it
  Fat32,          // a FAT32 boot sector: shown, never reconstructed
  Fat16,
  NotFileRecord,  // V_FR: the record does not decode (or the record at the MFT start is no $MFT)
  Folder,         // V_FR: the record is a folder's
  Outdated,       // V_FR: a record of an older NTFS, without its own number
  Resident,       // V_FR: the file's data lies in its record
  BadBootValues,  // an NTFS boot sector whose values no volume of 512-byte sectors has
  ClusterUnchecked,  // the cluster size does not follow from the record's sizes
  BeforeDiskStart,   // the computed start would lie before the disk's first sector
  EmptyMft,          // the $MFT describes no record
  Unreadable,        // the sector could not be read
};

// The verdict in the language (empty for Empty).
const char* complianceText(Compliance compliance, texts::UiLanguage lang);

}  // namespace vartena::vdisk
