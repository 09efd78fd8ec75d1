#include "disk/gpt.h"

#include "texts/cp1251.h"
#include "texts/disk_texts.h"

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

std::string gptTypeName(std::uint32_t typeFirst32, texts::UiLanguage lang) {
  struct Named {
    std::uint32_t type;
    texts::TextPair name;
  };
  static constexpr Named kNames[] = {
      {0xDE94BBA4, texts::kGptRecoveryPartition},
      {0xEBD0A0A2, texts::kGptBasicDataPartition},
      {0xE3C9E316, texts::kGptMicrosoftReserved},
      {0xC12A7328, texts::kGptEfiSystemPartition},
  };
  for (const Named& n : kNames) {
    if (n.type != typeFirst32) continue;
    std::string text = texts::utf8ToCp1251(n.name.in(lang));
    text.resize(30, ' ');
    return text;
  }
  return {};
}

}  // namespace vartena::disk
