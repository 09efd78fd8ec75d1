// Fuzzes decodeBootSector over inputs of any length, with and without the 0xAA55 check.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/boot_sector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that a read past the span is caught.
  const std::vector<std::uint8_t> bytes(data, data + size);
  using vartena::disk::BootKind;
  const auto strict = vartena::disk::decodeBootSector(bytes);
  const auto loose = vartena::disk::decodeBootSector(bytes, vartena::disk::SignatureCheck::Ignored);
  if (size < 512 && (strict.kind != BootKind::None || loose.kind != BootKind::None)) __builtin_trap();
  if (strict.kind != BootKind::None && strict.kind != loose.kind) __builtin_trap();
  return 0;
}
