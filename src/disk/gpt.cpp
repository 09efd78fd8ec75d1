/*
 * Decodes partition entries out of a buffer the caller has already read, and classifies them by
 * type GUID. A bad index or a short buffer gives a default entry, which isUnusedGptEntry then
 * reports as unused.
 */
#include "disk/gpt.h"

#include <algorithm>

namespace vartena::disk {

GptEntry gptEntry(ByteSpan firstSectors, int index) {
  GptEntry e;
  if (index < 0 || index >= kGptMaxEntries) return e;
  // The last index, 23, gives 1024 + 128 × 23 = 3968, so that entry ends exactly at byte 4096.
  const std::size_t base = kGptEntriesOffset + kGptEntrySize * static_cast<std::size_t>(index);
  if (!inBounds(firstSectors, base, kGptEntrySize)) return e;
  const ByteSpan entry = firstSectors.subspan(base, kGptEntrySize);
  e.typeFirst32 = le32(entry, 0x00);
  std::copy_n(entry.begin(), e.typeGuid.size(), e.typeGuid.begin());
  e.firstLba = le64(entry, 0x20);
  e.lastLba = le64(entry, 0x28);
  return e;
}

bool isUnusedGptEntry(const GptEntry& entry) {
  return std::all_of(entry.typeGuid.begin(), entry.typeGuid.end(), [](std::uint8_t b) { return b == 0; });
}

bool holdsReadableVolume(const GptEntry& entry) {
  return entry.typeGuid == kGptTypeBasicData || entry.typeGuid == kGptTypeEfiSystem;
}

}  // namespace vartena::disk
