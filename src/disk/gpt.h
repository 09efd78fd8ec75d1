// GPT partition entries as partition discovery reads them: the 128-byte entries that follow the
// protective MBR in sectors 2 to 7, and the partition types whose volumes the system reads.
#pragma once

#include <array>
#include <cstdint>

#include "disk/disk_types.h"
#include "disk/le_bytes.h"

namespace vartena::disk {

constexpr std::size_t kGptEntrySize = 128;
constexpr std::size_t kGptEntriesOffset = 2 * kSectorSize;  // within the first 4096 bytes
constexpr int kGptMaxEntries = 24;                           // the entries lying in sectors 2 to 7

// A type GUID in its on-disk byte order (the first three groups little-endian).
using GptTypeGuid = std::array<std::uint8_t, 16>;

// EBD0A0A2-B9E5-4433-87C0-68B6B72699C7: Microsoft basic data (NTFS, FAT, exFAT volumes).
constexpr GptTypeGuid kGptTypeBasicData = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                           0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
// C12A7328-F81F-11D2-BA4B-00A0C93EC93B: EFI system partition (a FAT volume).
constexpr GptTypeGuid kGptTypeEfiSystem = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                           0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};

struct GptEntry {
  std::uint32_t typeFirst32 = 0;  // first four bytes of the type GUID, little-endian
  GptTypeGuid typeGuid{};         // 0x00
  Lba firstLba = 0;               // 0x20
  Lba lastLba = 0;                // 0x28
};

// Entry index (0 to 23) of the table read from the first eight sectors of a disk; an entry
// that does not lie wholly inside firstSectors reads as all zeros.
GptEntry gptEntry(ByteSpan firstSectors, int index);

// An entry not in use: its type GUID is all zeros.
bool isUnusedGptEntry(const GptEntry& entry);

// The types whose first sector discovery reads, whatever the entry's name: Microsoft basic data
// and EFI system. The file system is then decided from the boot sector itself.
bool holdsReadableVolume(const GptEntry& entry);

}  // namespace vartena::disk
