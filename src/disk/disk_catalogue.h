// The disk catalogue: one DiskRecord per disk number, identified afresh at every look.
// Fixed-width texts are cp1251 bytes, space-padded to their exact widths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/disk_provider.h"
#include "disk/disk_types.h"
#include "disk/le_bytes.h"
#include "texts/language.h"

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

constexpr std::size_t kKindTextWidth = 9;
constexpr std::size_t kConnectionTextWidth = 44;
constexpr std::size_t kSerialWidth = 20;
constexpr std::size_t kFirmwareWidth = 8;
constexpr std::size_t kModelWidth = 40;
constexpr std::size_t kCapacityTextWidth = 8;
constexpr std::size_t kWriteTextWidth = 9;
constexpr std::size_t kDiskRowWidth = 50;
constexpr std::size_t kShortRowWidth = 45;

struct DiskRecord {
  bool present = false;
  MediaKind mediaKind = MediaKind::Hard;
  std::string kindText;        // 9
  int connectionIndex = 3;     // index into the connection-text table
  std::string connectionText;  // 44
  std::string serial;          // 20
  std::string firmware;        // 8
  std::string model;           // 40
  DiskGeometry geometry;
  std::uint64_t sizeBytes = 0;  // the device's real size (the geometry's total may fall short of it)
  std::uint32_t capacityMb = 0;
  std::string capacityText;    // 8, "1234,123" form
  bool writeAllowed = false;
  std::string writeText;       // 9
  std::string diskRow;         // 50: kind 0-8, serial 9-28, capacity 30-37, write 41-49
  std::string shortRow;        // 45: kind 2-10, capacity 17-25
};

// Identifies disk n (absent when it cannot be opened or has no geometry). Never shows anything.
// Opens the disk for reading only and closes it before returning.
DiskRecord identifyDisk(DiskProvider& provider, DiskNumber n, texts::UiLanguage lang);

// The same identification of a device that is already open (path: what the provider calls it,
// for the serial of an image without an identity sidecar). A job that writes identifies the
// device it holds, never the number again.
DiskRecord identifyOpenDevice(SectorDevice& device, const std::string& path, texts::UiLanguage lang);

// The serial number as the user reads it: the 20 characters without their trailing spaces.
std::string trimmedSerial(const std::string& serial);

// The list headers of the disk-choice dialogs (cp1251).
std::string diskListHeader(texts::UiLanguage lang, bool withWriteState);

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

// Fills diskRow and shortRow from the record's texts (blank rows for an absent disk).
void buildDiskRows(DiskRecord& record);

}  // namespace vartena::disk
