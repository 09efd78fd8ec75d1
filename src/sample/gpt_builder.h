// GUID partition tables for sample disks: protective MBR, header at LBA 1, entries from LBA 2,
// and the backup entries and header at the end of the disk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sample/image_bytes.h"

namespace vartena::sample {

using Guid = std::array<std::uint8_t, 16>;

// Parses "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7" into the on-disk byte order (the first three
// groups little-endian). An ill-formed text gives all zeros.
Guid guidFromText(std::string_view text);

inline const Guid kGuidBasicData = guidFromText("EBD0A0A2-B9E5-4433-87C0-68B6B72699C7");
inline const Guid kGuidMsReserved = guidFromText("E3C9E316-0B5C-4DB8-817D-F92DF00215AE");
inline const Guid kGuidEfiSystem = guidFromText("C12A7328-F81F-11D2-BA4B-00A0C93EC93B");
inline const Guid kGuidRecovery = guidFromText("DE94BBA4-06D1-4D40-A16A-BFD50179D6AC");

struct GptEntry {
  Guid typeGuid{};
  Guid uniqueGuid{};
  std::uint64_t firstLba = 0;
  std::uint64_t lastLba = 0;
  std::uint64_t attributes = 0;
  std::string name;  // UTF-8; stored as up to 36 UTF-16 units
};

struct GptLayout {
  Guid diskGuid = guidFromText("5641524E-4147-5054-8000-000000000001");
  std::vector<GptEntry> entries;  // written from entry 0 in this order
  std::uint32_t entryCount = 128;
  bool writeBackup = true;
};

// Writes the protective MBR (one 0xEE entry from LBA 1), the primary header and entry array
// with their CRC-32s, and (when asked) the backup array and header at the end of the disk.
[[nodiscard]] disk::Outcome writeGpt(ImageBytes& diskImage, const GptLayout& layout);

}  // namespace vartena::sample
