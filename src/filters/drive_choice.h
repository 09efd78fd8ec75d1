// The drive-letter decision of the filter dialog: which logical disk a typed character names and
// whether its file system can be scanned ('N' NTFS, 'F' FAT-32).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "disk/partition_scan.h"
#include "texts/language.h"

namespace vartena::filters {

// What the scan that follows the dialog needs of the chosen logical disk.
struct DriveChoice {
  char letter = 0;                 // 'C'..'Z'
  char mode = 0;                   // 'N' NTFS, 'F' FAT-32
  disk::DiskNumber diskNumber = -1;
  disk::Lba firstLba = 0;
  std::uint8_t sectorsPerCluster = 0;
  std::string serial;              // the physical disk's serial number
};

enum class DriveVerdict {
  Ignored,  // the character names no drive slot; nothing is shown
  Accepted,
  Refused,  // missing logical disk or a file system that cannot be scanned: the error box
};

struct DriveDecision {
  DriveVerdict verdict = DriveVerdict::Ignored;
  DriveChoice choice;  // filled when accepted
};

// The drive slot of a character code (the cp1251 byte typed first): code AND 31 minus 3, so C or c is
// slot 0 and Z or z slot 23. Slots outside 0 to 24 give nullopt.
std::optional<int> driveSlotOf(std::uint8_t code);

// Decides a typed character over the partition tables. In the unformat mode only NTFS is accepted.
// Slot 24 exists as a slot but never has a logical disk, so it is refused.
DriveDecision decideDrive(std::uint8_t code, const disk::PartitionTables& tables, bool unformatMode);

// The error box of a refused letter, in the given language; the unformat mode's text stops after
// "NTFS" with a full stop.
std::string driveErrorTitle(texts::UiLanguage lang);
std::string driveErrorText(texts::UiLanguage lang, bool unformatMode);

}  // namespace vartena::filters
