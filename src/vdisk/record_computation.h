// V_FR: the virtual disk from a FILE record of a file in the MFT's first fragment. The record's
// own number places the MFT's start (number x 2 sectors earlier); the sizes of its data give the
// cluster size where they agree on one; the $MFT record found there gives the MFT's cluster and
// with it the volume's start. Six diagnostic lines report each step, and the compliance field a
// short verdict.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "disk/sector_device.h"
#include "texts/language.h"
#include "vdisk/compliance.h"
#include "vdisk/virtual_disk_params.h"

namespace vartena::vdisk {

// What a diagnostic line says; the address lines carry their values.
enum class RecordLine {
  Blank,
  NotCorrect,        // 1: the record does not decode
  Correct,           // 1
  Folder,            // 2: the record is a folder's
  Outdated,          // 2: no own record number
  Resident,          // 2: the data lies in the record
  ClusterUnchecked,  // 2: the data's sizes give no cluster size
  MftBeforeDisk,     // 2: number x 2 sectors reach before the disk's start
  MftAddress,        // 2: the MFT start and the sectors per cluster
  NoMftHere,         // 3: no $MFT record at the MFT start
  BootAddress,       // 4: the volume start
  BootBeforeDisk,    // 4: the volume would start before the disk
};

inline constexpr std::size_t kRecordLines = 6;

struct RecordComputation {
  disk::Lba inputLba = 0;  // after clamping to the disk
  std::array<RecordLine, kRecordLines> lines{};
  std::uint32_t ownNumber = 0;
  std::uint32_t sectorsPerCluster = 0;
  bool mftPlaced = false;     // mftStart was computed
  disk::Lba mftStart = 0;     // "4. The starting address of the MFT"
  std::uint64_t mftCluster = 0;
  bool startPlaced = false;   // volumeStart was computed
  disk::Lba volumeStart = 0;  // "3. The beginning of the virtual disk (BOOT sector)"
  Compliance compliance = Compliance::Empty;
  bool canRun() const { return compliance == Compliance::Mft; }
};

RecordComputation computeFromRecord(disk::SectorDevice& device, disk::Lba inputLba, std::uint64_t diskSectors);

// The text of line `index` (0 to 5) in the language: the address lines with their values filled
// into the blanks (the LBA in grouped form); "" for a blank line.
std::string recordLineText(const RecordComputation& c, std::size_t index, texts::UiLanguage lang);

// Stores the computation into the parameters (mode 'R'); the fragment table is cleared.
void storeRecord(const RecordComputation& c, VirtualDiskParams& params);

}  // namespace vartena::vdisk
