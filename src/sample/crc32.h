// CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320) as GPT headers and entry arrays use it.
#pragma once

#include <cstdint>

#include "disk/le_bytes.h"

namespace vartena::sample {

std::uint32_t crc32(disk::ByteSpan bytes);

}  // namespace vartena::sample
