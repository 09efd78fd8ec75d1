#include "disk/gpt.h"

namespace vartena::disk {

GptEntry gptEntry(ByteSpan firstSectors, int index) {
  GptEntry e;
  if (index < 0 || index >= kGptMaxEntries) return e;
  const std::size_t base = kGptEntriesOffset + kGptEntrySize * static_cast<std::size_t>(index);
  if (!inBounds(firstSectors, base, kGptEntrySize)) return e;
  const ByteSpan entry = firstSectors.subspan(base, kGptEntrySize);
  e.typeFirst32 = le32(entry, 0x00);
  e.firstLba = le64(entry, 0x20);
  e.lastLba = le64(entry, 0x28);
  e.nameBeginsBa = le16(entry, 0x38) == u'B' && le16(entry, 0x3A) == u'a';
  return e;
}

}  // namespace vartena::disk
