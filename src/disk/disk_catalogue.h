// The disk catalogue: one DiskRecord per disk number, identified afresh at every look. The record
// holds data only: the identity strings as the drive gives them (space-padded to their widths),
// the geometry and the capacity. Its texts in the UI language are built in disktexts/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/disk_provider.h"
#include "disk/disk_types.h"
#include "disk/le_bytes.h"

namespace vartena::disk {

enum class MediaKind { Hard, Flash };

// Indices of the connection texts (English only, 44 characters, four leading spaces).
constexpr int kConnectionDirect = 0;        // "Internal channel SATA/PATA"
constexpr int kConnectionExternalHard = 1;  // kept in the table, never set by identification
constexpr int kConnectionFlash = 2;
constexpr int kConnectionUnknownPort = 3;
constexpr int kConnectionFirstBridge = 4;   // 4 to 9: the bridge probes in their order
constexpr int kConnectionDiskImage = 10;    // an image file without an identity sidecar
constexpr int kConnectionCount = 11;

constexpr std::size_t kConnectionTextWidth = 44;
constexpr std::size_t kSerialWidth = 20;
constexpr std::size_t kFirmwareWidth = 8;
constexpr std::size_t kModelWidth = 40;
constexpr std::size_t kCapacityTextWidth = 8;

struct DiskRecord {
  bool present = false;
  MediaKind mediaKind = MediaKind::Hard;
  int connectionIndex = 3;     // index into the connection-text table
  std::string connectionText;  // 44
  std::string serial;          // 20
  std::string firmware;        // 8
  std::string model;           // 40
  DiskGeometry geometry;       // totalSectors: the disk's real size (or the drive's own 48-bit count)
  std::uint64_t sizeBytes = 0;  // the device's size in bytes, as the device reports it
  std::uint32_t capacityMb = 0;
  std::string capacityText;    // 8, "1234,123" form
  bool writeAllowed = false;
};

// Identifies disk n (absent when it cannot be opened or has no geometry). Never shows anything.
// Opens the disk for reading only and closes it before returning.
DiskRecord identifyDisk(DiskProvider& provider, DiskNumber n);

// The same identification of a device that is already open (path: what the provider calls it,
// for the serial of an image without an identity sidecar). A job that writes identifies the
// device it holds, never the number again.
DiskRecord identifyOpenDevice(SectorDevice& device, const std::string& path);

// The parts of identification, for callers that build or check records themselves.

// The 44-character connection text of an index (spaces for an index outside the table).
std::string connectionText(int index);

// An identity string of words [firstWord, firstWord + words) of an ATA IDENTIFY block: the two
// bytes of every word swapped (high byte first), NUL and other control bytes as spaces.
std::string identityString(ByteSpan identifyBlock, std::size_t firstWord, std::size_t words);

// The 32-bit value of the flash identifier: a fixed mixing of the capacity, stable across runs.
std::uint32_t flashIdentifierValue(std::uint32_t capacityMb);

// "1234,123": capacity in gigabytes with three decimals, up to three leading zeros as spaces
// (512 MB is "   0,512"). From 10,000 GB on, decimals are dropped from the right so that the
// text keeps its eight characters.
std::string formatCapacityText(std::uint32_t capacityMb);

// The write-permission mark: these 16 bytes at the start of the sector at byte offset
// 62 × bytes-per-sector.
inline constexpr char kWriteMarkText[] = "WRITING ENABLED ";
inline constexpr std::size_t kWriteMarkLength = 16;
inline constexpr Lba kWriteMarkSector = 62;
// The 512-byte LBA at which the mark sector begins on a disk with the given sector size.
constexpr Lba writeMarkLba(std::uint32_t bytesPerSector) {
  return kWriteMarkSector * (bytesPerSector != 0 ? bytesPerSector : kSectorSize) / kSectorSize;
}

// True when the sector begins with the 16 bytes "WRITING ENABLED " (trailing space included).
bool hasWriteMark(ByteSpan sector);

// The stable 20-character serial of an image file without an identity sidecar, from its path.
std::string imageSerial(std::string_view fullPath);

}  // namespace vartena::disk
