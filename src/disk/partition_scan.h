// Partition tables and logical disks: discovery over disks 0 to 7, the drive letters given to
// recognised logical disks, and the three-line disk table text per disk. Discovery never writes.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "disk/disk_catalogue.h"
#include "disk/disk_provider.h"

namespace vartena::disk {

enum class FsKind { None, Ntfs, Fat32, Fat16, Unrecognised };

constexpr int kSlotsPerDisk = 6;
constexpr int kVolumeLetters = 24;  // C to Z

struct LogicalDisk {
  Lba startLba = 0;
  bool wholeDisk = false;
  Lba endLba = 0;
  std::uint64_t sizeSectors = 0;
  std::array<std::uint8_t, 512> bootSector{};
  FsKind fsKind = FsKind::None;
  std::uint8_t sectorsPerCluster = 0;
  std::uint16_t reservedSectors = 0;
  std::uint32_t fatSectors = 0;
  std::uint32_t rootCluster = 0;
  std::uint16_t rootEntries = 0;
  std::uint64_t mftLcn = 0;
  std::uint64_t mftMirrLcn = 0;
  char driveLetter = 0;  // 'C'..'Z', 0 for none
};

struct DiskPartitions {
  DiskRecord record;
  std::array<LogicalDisk, kSlotsPerDisk> slots{};
  int slotCount = 0;
  std::string scheme = "    ";       // "MBR ", "GPT " or spaces
  std::string hiddenState = "    ";  // "OFF ", "BAK " or spaces
  std::array<std::string, 3> tableLines;  // 124 columns each, cp1251; blank for an absent disk
};

enum class VolumeKind { None, Removable, FixedWithSerial, FixedWithoutSerial };

struct MountedVolume {
  VolumeKind kind = VolumeKind::None;
  std::string serial;  // 20
  std::array<std::uint8_t, 512> bootSector{};
  DiskNumber diskNumber = -1;  // -1 when the letter has no volume
  int slot = -1;
  Lba startLba = 0;
  Lba endLba = 0;
  FsKind fsKind = FsKind::None;
  std::uint8_t sectorsPerCluster = 0;
  std::uint16_t reservedSectors = 0;
  std::uint32_t fatSectors = 0;
  std::uint32_t rootCluster = 0;
  std::uint16_t rootEntries = 0;
  std::uint64_t mftLcn = 0;
  std::uint64_t mftMirrLcn = 0;
  std::string deviceNode;  // Linux device node of the volume, where one exists
  std::string mountPoint;  // where it is mounted, where it is
};

struct PartitionTables {
  std::array<DiskPartitions, kMaxDisks> disks{};
  std::array<MountedVolume, kVolumeLetters> volumes{};

  const LogicalDisk* logicalDiskOf(DiskNumber n, int slot) const;
  // The volume of a drive letter (either case), or nullptr when the letter has none.
  const MountedVolume* volumeOf(char letter) const;
};

PartitionTables discoverPartitions(DiskProvider& provider, texts::UiLanguage lang);

}  // namespace vartena::disk
