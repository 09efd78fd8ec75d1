/*
 * Turns a typed character into a drive slot, looks the slot up in the partition tables and either
 * copies what the scan needs or refuses. It also supplies the texts for the refusal box.
 */
#include "filters/drive_choice.h"

#include "texts/filter_texts.h"

namespace vartena::filters {

std::optional<int> driveSlotOf(std::uint8_t code) {
  // The low five bits drop the letter's case: 'C' (0x43) and 'c' (0x63) both give 3, hence slot 0,
  // while 'A' gives -2 and is ignored.
  const int slot = (code & 31) - 3;
  if (slot < 0 || slot > 24) return std::nullopt;
  return slot;
}

DriveDecision decideDrive(std::uint8_t code, const disk::PartitionTables& tables, bool unformatMode) {
  const std::optional<int> slot = driveSlotOf(code);
  if (!slot) return {};
  DriveDecision refused{DriveVerdict::Refused, {}};
  // This bound must come before volumes is indexed, since driveSlotOf lets slot 24 through.
  if (*slot >= disk::kVolumeLetters) return refused;
  const disk::MountedVolume& volume = tables.volumes[static_cast<std::size_t>(*slot)];
  if (volume.diskNumber < 0) return refused;
  char mode = 0;
  if (volume.fsKind == disk::FsKind::Ntfs) {
    mode = 'N';
  } else if (volume.fsKind == disk::FsKind::Fat32 && !unformatMode) {
    mode = 'F';
  } else {
    return refused;
  }
  DriveChoice choice;
  choice.letter = static_cast<char>('C' + *slot);
  choice.mode = mode;
  choice.diskNumber = volume.diskNumber;
  choice.firstLba = volume.startLba;
  choice.sectorsPerCluster = volume.sectorsPerCluster;
  choice.serial = volume.serial;
  return {DriveVerdict::Accepted, choice};
}

std::string driveErrorTitle(texts::UiLanguage lang) { return texts::kDriveErrorTitle.in(lang); }

std::string driveErrorText(texts::UiLanguage lang, bool unformatMode) {
  std::string text = texts::kDriveErrorText.in(lang);
  if (!unformatMode) return text;
  const std::size_t at = text.find("NTFS");
  // Without "NTFS" in the text there is no place to cut, so it is returned whole.
  if (at == std::string::npos) return text;
  text.resize(at + 4);
  text.push_back('.');
  return text;
}

}  // namespace vartena::filters
