// The type codes of the NTFS attributes the scan, the decoder and the extraction read.
#pragma once

#include <cstdint>

namespace vartena::ntfs {

constexpr std::uint32_t kTypeStandardInformation = 0x10;
constexpr std::uint32_t kTypeAttributeList = 0x20;
constexpr std::uint32_t kTypeFileName = 0x30;
constexpr std::uint32_t kTypeData = 0x80;
constexpr std::uint32_t kTypeBitmap = 0xB0;
constexpr std::uint32_t kTypeEnd = 0xFFFFFFFF;  // ends a record's attributes and an attribute list

}  // namespace vartena::ntfs
