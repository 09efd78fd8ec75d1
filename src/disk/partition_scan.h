// Partition tables and logical disks: discovery over disks 0 to 7 and the drive letters given to
// recognised logical disks. Discovery never writes. The disk table's text is built from these
// tables in disktexts/.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "disk/disk_catalogue.h"
#include "disk/disk_provider.h"
#include "disk/le_bytes.h"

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
  std::string devicePath;    // the path behind the disk number ("" when none)
  bool blockDevice = false;  // the disk is a block device (its partitions may have device nodes)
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

// Where the Linux device nodes and mounts of volumes are looked up; parameters so that tests
// never depend on the machine they run on.
struct SystemRoots {
  std::string sysBlockDir = "/sys/block";
  std::string mountInfoPath = "/proc/self/mountinfo";
};

// The whole discovery: every disk 0 to 7 (discoverDisk), then the volume scan and the letters
// (scanVolumes). Never writes and never fails: an unreadable disk, a missing signature or a
// broken chain simply yields fewer slots.
PartitionTables discoverPartitions(DiskProvider& provider, const SystemRoots& roots = {});

// Identification and the partition table of one disk, without letters.
DiskPartitions discoverDisk(DiskProvider& provider, DiskNumber n);

// Decodes the file system of a partition's first sector into the slot (kind and parameters,
// endLba and sizeSectors from startLba). A sector without 0xAA55 at 510 is left unrecognised.
void decodeSlotFileSystem(LogicalDisk& slot, ByteSpan bootSector);

// True for the file systems the system works on (NTFS, FAT-32, FAT-16).
constexpr bool isRecognised(FsKind kind) {
  return kind == FsKind::Ntfs || kind == FsKind::Fat32 || kind == FsKind::Fat16;
}

}  // namespace vartena::disk
