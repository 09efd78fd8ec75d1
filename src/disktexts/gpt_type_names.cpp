/*
 * Finds a partition type in a small fixed table by the first 32 bits of its GUID and returns its
 * name in the UI language, converted and padded.
 */
#include "disktexts/gpt_type_names.h"

#include "texts/cp1251.h"
#include "texts/disk_texts.h"

namespace vartena::disktexts {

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
    // Padding follows the conversion, so the width counts cp1251 bytes.
    text.resize(kGptTypeNameWidth, ' ');
    return text;
  }
  return {};
}

}  // namespace vartena::disktexts
