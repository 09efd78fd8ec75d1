// The names of the GPT partition types the system knows, as an interpreted GPT entry shows them.
#pragma once

#include <cstdint>
#include <string>

#include "texts/language.h"

namespace vartena::disktexts {

constexpr std::size_t kGptTypeNameWidth = 30;

// The 30-character cp1251 name of a partition type chosen by the first 32 bits of its type GUID
// (little-endian), or an empty text when the type is not one the system names.
std::string gptTypeName(std::uint32_t typeFirst32, texts::UiLanguage lang);

}  // namespace vartena::disktexts
